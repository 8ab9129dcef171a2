#pragma once
// Logic: vyr/records/ModuleDiagram.h, vyr/records/PropertyList.h, vyr/records/ModuleOpening.h
// The module window: one module definition as a block diagram, the
// property list of the selected block, its description and serial number,
// and the Configure and Program buttons. A child window of the main
// window, one for each open definition; it is the record window of kind
// "Module".
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Prompter.h"
#include "platform/vb/Value.h"
#include "vyr/core/Model.h"
#include "vyr/core/records/RecordWindow.h"
#include "vyr/records/ModuleDiagram.h"
#include "vyr/records/ModuleOpening.h"
#include "vyr/core/records/RecordWindows.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vyr {
class DiagPictures;
class StatusLabel;
namespace program {
struct ProgramEnv;
}

// The configuration wizard's entry points, as the module window calls them.
class ModuleWizard {
 public:
  virtual ~ModuleWizard() = default;
  // True after the New Module wizard was shown and closed.
  virtual bool WizSelection(platform::db::Recordset& results, const std::string& moduleId) = 0;
  virtual void WizVerify(platform::db::Recordset& results, const std::string& moduleId) = 0;
  // The window of a running WizVerify was closed: its run shows no page
  // to the user any more.
  virtual void EndVerify() {}
  // True after the Modify wizard, started at channelKey, was shown and closed.
  virtual bool WizModify(platform::db::Recordset& results, const std::string& moduleId,
                         const std::string& channelKey) = 0;
};

// The equation editor, as the module window calls it.
class EquationEditor {
 public:
  virtual ~EquationEditor() = default;
  // True when the user accepted the editor.
  virtual bool Edit(platform::db::Recordset& results, const std::string& moduleId) = 0;
};

// What a module window reaches: the program's model and main database, its
// message boxes and diagram pictures, the main window's record menu switch,
// the programmer and the parts that later come in (null while a program
// has none: the Configure actions that need them are disabled).
struct ModuleWindowEnv {
  const Model& model;
  platform::db::Database& mainDb;
  platform::ui::Prompter& prompter;
  platform::ui::ImageList& diags;
  DiagPictures& pictures;
  std::function<void(const std::string& description, bool isActivate)> updateClientMenu;
  program::ProgramEnv* programmer = nullptr;
  StatusLabel* statusLabel = nullptr;  // the older model's status note
  // The program's open windows, where the window registers; null: none.
  recordkeeping::RecordWindows* windows = nullptr;
  ModuleWizard* wizard = nullptr;
  EquationEditor* equation = nullptr;
  // Deletes the module's image record (its script header and rows) when a
  // window that loaded the module closes; null keeps every image.
  std::function<void(int32_t id)> dropImage{};
  // Deletes a new module's record when its New Module wizard chose no
  // standard; null keeps it.
  std::function<void(int32_t id)> discardModule{};
  // Copies the definition and opens the copy (the record catalogue).
  std::function<void(int32_t id, const std::string& description)> copyModuleDefinition{};
  // Prints the module's equation (its description and program list).
  std::function<void(platform::ui::Printer& printer, platform::db::Recordset& results, const std::string& moduleId,
                     std::string& header, vb::Integer& pageNo, vb::Integer& listTop)>
      printEquation{};
  // Prints the values of the module's user lookup tables, each on request.
  std::function<void(int32_t id, platform::ui::Printer& printer, std::string& header, vb::Integer& pageNo,
                     vb::Integer& listTop)>
      printLookupTables;
};

class VYR : public QWidget, public RecordWindow {
  Q_OBJECT
 public:
  explicit VYR(ModuleWindowEnv env, QWidget* parent = nullptr);
  ~VYR() override;

  // Loads module id; False (after a message) when its header rows cannot
  // be found or made, or when the window was closed while it opened. The
  // caller then unloads the window.
  bool OpenSaveRec(int32_t& id) override;
  bool UpdateScriptHeading() override;
  // Closes the window's child window (and leaves the registry at once).
  void Unload() override;

  // RecordWindow
  int32_t GetID() override;
  std::string RecordTag() const override { return "Module"; }
  std::string RecordCaption() const override;
  std::string txtDescription() const override;
  void Duplicate() override;
  void PrintWiz(platform::ui::Printer& printer) override;

  // The controls, by their names.
  std::array<QAbstractButton*, 11> cmdAng{};
  std::array<QLabel*, 6> Mem{};
  std::array<QLabel*, 2> ImageEnable{};
  QLineEdit* txtDescriptionBox = nullptr;
  QLabel* labModName = nullptr;
  std::array<QPushButton*, 2> cmdGeneral{};
  QListWidget* lstPropertities = nullptr;

  // What the diagram shows now.
  const records::Diagram& CurrentDiagram() const { return diagram_; }
  // The main window's activation of this child and its end.
  void Form_Activate();
  void Form_Deactivate();
  bool HeaderDirty() const { return headerDirty_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Build();
  bool UpdateTheGraphicies(bool toPrinter, platform::ui::Printer* printer, std::string& header, vb::Integer& pageNo,
                           vb::Integer& listTop);
  void PrintBlocks(platform::ui::Printer& printer, std::string& header, vb::Integer& pageNo, vb::Integer& listTop);
  void SelectListMakeSQL();
  void UpdateListBox(int block);
  // The property list's lines of a block; for the printer with trim texts whole.
  std::vector<std::string> BlockLines(int block, bool forPrinter);
  int SelectedBlock() const;
  void SelectBlock(int block);
  void ShowConfigureState();
  void Configure();
  void Program();
  void ShowSerialNo();
  void SetCaptionFromHeader();
  // Runs a handler; an error shows its text in a box titled with the handler.
  void Guarded(const char* title, const std::function<void()>& body);
  void CloseRecordsets();

  ModuleWindowEnv env_;
  std::string moduleIdText_;
  records::ModuleRows rows_;
  QButtonGroup* blocks_ = nullptr;
  int32_t serialNo_ = 0;
  bool headerDirty_ = false;
  bool nameFromStandard_ = false;
  bool unloaded_ = false;
  // While OpenSaveRec runs (its Verify yields to the event loop) a close is
  // kept for its end: the opening's wizard and writes work on rows_.
  bool opening_ = false;
  bool closeAsked_ = false;
  records::Diagram diagram_;
  std::array<std::string, records::kPictureBlocks> tags_;
  std::array<std::string, 2> enableTags_{"None", "None"};
  // Last, so that the window leaves the registry before anything else of it goes.
  std::unique_ptr<recordkeeping::RecordWindows::Registration> registration_;
};

}  // namespace vyr
