#pragma once
// Logic: vyr/core/MenuLogic.h
// The main window's menus: File, Edit, Tools, Window and Help, and
// UpdateClientMenu, which switches the record-dependent items as record
// windows come and go.
//
// The record windows, their exchange files and the module programmer's reads
// are set from outside through the operations below; while one is not set,
// the item that needs it stays disabled.
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMdiSubWindow;

namespace vyr {

class VyrTerm;
class RecordMenuItems;

class VyrTermMenus : public QObject {
  Q_OBJECT
 public:
  // Fills the main window's (empty) menus.
  explicit VyrTermMenus(VyrTerm& main);

  // isActivate True: Export (captioned "Export " and description), Print,
  // Copy and Delete enabled; False: the four disabled, Export's caption kept.
  void UpdateClientMenu(const std::string& description, bool isActivate);

  // True while a module exchange runs: a request awaits its reply or the
  // programmer is busy. Items that talk to the module start nothing then.
  bool ModuleBusy() const;

  // Who the connected module is, for the About text.
  struct ModuleIdentity {
    int32_t serialNumber = -1;
    std::string software;  // "Internal S/W:", a tab and the version text
    int16_t accessFunction = -1;
  };
  // The module programmer's read-back and identity reads. Setting them
  // enables "Read Program From VYR" and gives the About text its block on
  // the connected module.
  void SetProgrammer(std::function<void()> readVyrProgram, std::function<ModuleIdentity()> readIdentity);
  // The About text: title and version, the connected module (when the
  // module may be programmed and nothing else talks to it), the "About"
  // message.
  std::string AboutText();

  // File items 0..7, Edit items by the model's list, the Tools items after
  // the trace's, the four Window arrangements, the Help item.
  std::vector<QAction*> mnuStoreRead;
  std::vector<QAction*> menEdit;
  QAction* MenToolsComPort = nullptr;
  QAction* MenToolsInterlock = nullptr;
  std::array<QAction*, 4> MenWinTile{};
  QAction* menDraw = nullptr;

  // The importers of the exchange files (script, module definition, table);
  // ImportTable answers True and the new table's code when it made one, and
  // the lookup-table editor then opens on it through viewUser.
  std::function<void(const std::string& path)> importScript;
  std::function<void(const std::string& path)> importModuleDefinition;
  std::function<bool(const std::string& path, std::string& cde)> importTable;
  std::function<void(const std::string& cde)> viewUser;
  // Export, Print, Copy and Delete on the active record window; the
  // records give it their export files and deletion (records->operations).
  RecordMenuItems* records = nullptr;

 private:
  void BuildFile();
  void BuildEdit();
  void BuildTools();
  void BuildWindow();
  void BuildHelp();
  void Import();
  void ReadProgram();
  void EditItem(const std::function<void()>& body);
  void ListChildWindows();
  void Tile(bool rows);
  void ArrangeIcons();

  VyrTerm& main_;
  std::vector<QAction*> windowList_;
  std::function<void()> readVyrProgram_;
  std::function<ModuleIdentity()> readIdentity_;
};

}  // namespace vyr
