#pragma once
// Logic: vyr/core/link/Status.h, vyr/core/link/Link.h
// The program's main window: the multiple-document frame of the record
// windows and editors, the status bar the rest of the program writes to, the
// serial port with its link, and the menu bar. Its first activation opens the
// New/Open dialog or shows a handed-over file; closing it closes the port,
// saves its placement and runs the shut-down.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "platform/serial/Port.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QtPrompter.h"
#include "vyr/core/link/Link.h"
#include "vyr/core/link/LinkUi.h"
#include "vyr/core/Model.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/core/forms/ComProperties.h"
#include "vyr/core/forms/DebugText.h"
#include "vyr/core/forms/Splash.h"

class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;

namespace vyr {

class Session;
class VyrTermMenus;

class VyrTerm : public QMainWindow, public StatusBar, public LinkUi {
  Q_OBJECT
 public:
  // commandLine: the program's arguments as one text. The window's load
  // runs here.
  VyrTerm(Session& session, ProgramVersion version, std::string commandLine, QWidget* parent = nullptr);
  ~VyrTerm() override;

  // The link's operations, under their names.
  void OpenCloseComPort() { link_.OpenCloseComPort(); }
  bool SendReceiveData(std::string& data, const int16_t& expectedAddress) {
    return link_.SendReceiveData(data, expectedAddress);
  }
  std::string MakeLRC(const std::string& text) const { return link_.MakeLRC(text); }
  bool CanProgramVyr() { return link_.CanProgramVyr(); }
  bool CanReadComPort() { return link_.CanReadComPort(); }
  void CloseComPort() { link_.CloseComPort(); }
  void SetLabOffLineMessage() { link_.SetLabOffLineMessage(); }
  void ShowAccessReading(const std::string& payload) { link_.ShowAccessReading(payload); }

  Link& TheLink() { return link_; }
  platform::serial::Port& MSComm1() { return port_; }
  vyr::Status& TheStatus() { return status_; }
  vyr::Report& TheReport() { return report_; }
  platform::ui::ImageList& Diags() { return diags_; }
  QMdiArea* Mdi() const { return mdi_; }

  bool FirstActivation() const { return firstActivation_; }
  bool FileDialogOpen() const { return fileDialogOpen_; }
  void SetFileDialogOpen(bool on) { fileDialogOpen_ = on; }
  bool InterlocksOn() const { return link_.InterlocksOn(); }
  void SetInterlocksOn(bool on) { link_.SetInterlocksOn(on); }

  // The menus; the items of other parts of the program go into them.
  QMenu* FileMenu() const { return mnuStoreRead_; }
  QMenu* EditMenu() const { return menEdit_; }
  QMenu* ToolsMenu() const { return menTools_; }
  QMenu* WindowMenu() const { return menWindow_; }
  QMenu* HelpMenu() const { return menHelp_; }
  // The items of the menus, and the switch of the record-dependent ones.
  VyrTermMenus& Menus() { return *menus_; }
  void UpdateClientMenu(const std::string& description, bool isActivate);
  const Model& Profile() const { return model_; }
  Session& TheSession() { return session_; }
  ProgramVersion Version() const { return version_; }
  platform::ui::Prompter& ThePrompter() { return prompter_; }
  // The program's current printer, which File > Print chooses and every
  // printout prints on (made at its first use).
  platform::ui::Printer& ThePrinter();

  // The New/Open dialog (FileOpen), which the first activation shows.
  std::function<void()> fileOpen;
  // What this start did that the user must read whole (the data folder
  // given the shipped definitions): a box at the first activation, before
  // New/Open or a handed-over file.
  std::string startNotice;
  // A file handed over as "Import:" and its path, by the command line at the
  // first activation or by a second instance: the text goes to labStatus and
  // then to importHandOver, which the end-user programs set (the debug
  // programs only show it). Other status texts never reach it.
  void HandOver(const std::string& text);
  std::function<void(const std::string& text)> importHandOver;
  // The port settings dialog and the trace with its Tools menu items.
  vyr::ComPortDialog& ComPort() { return *comPort_; }
  vyr::TraceMenu& Trace() { return *trace_; }
  // The shut-down that the window's unload runs last.
  std::function<void()> closeDown;

  // StatusBar
  std::string LabOffLine() const override;
  void SetLabOffLine(const std::string& caption) override;
  std::string LabCom() const override;
  void SetLabCom(const std::string& caption) override;
  std::string labAssMod() const override;
  void SetlabAssMod(const std::string& caption) override;
  std::string labStatus() const override;
  void SetlabStatus(const std::string& caption) override;
  int16_t prgBar() const override;
  void SetprgBar(int16_t value) override;
  int16_t MousePointer() const override { return mousePointer_; }
  void SetMousePointer(int16_t pointer) override;

  // LinkUi
  void ShowMsg(const std::string& text) override;
  void ShowComPortDialog() override;
  bool ComDialogOpen() const override;
  void UnloadComDialog() override;
  std::string GetMessage(const std::string& key) override;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Load();
  void BuildStatusBar(QWidget* panel);
  void BuildMenus();
  void HandleFirstActivation();
  void FitProgressBar();
  void FitStatusLine();

  Session& session_;
  const Model& model_;
  ProgramVersion version_;
  std::string commandLine_;

  platform::serial::Port port_;
  vyr::Status status_;
  vyr::Report report_;
  Link link_;
  platform::ui::ImageList diags_;
  platform::ui::QtPrompter prompter_;
  std::unique_ptr<vyr::ComPortDialog> comPort_;
  std::unique_ptr<vyr::TraceMenu> trace_;
  VyrTermMenus* menus_ = nullptr;
  std::unique_ptr<platform::ui::Printer> printer_;

  QMdiArea* mdi_ = nullptr;
  QWidget* statusPanel_ = nullptr;
  QLabel* LabOffLine_ = nullptr;
  QLabel* LabCom_ = nullptr;
  QLabel* labAssMod_ = nullptr;
  QLabel* labStatus_ = nullptr;
  QProgressBar* prgBar_ = nullptr;
  QMenu* mnuStoreRead_ = nullptr;
  QMenu* menEdit_ = nullptr;
  QMenu* menTools_ = nullptr;
  QMenu* menWindow_ = nullptr;
  QMenu* menHelp_ = nullptr;

  bool firstActivation_ = true;
  bool fileDialogOpen_ = false;
  bool unloading_ = false;
  int16_t mousePointer_ = vbDefault;
};

// "TALDO Debug 1902 r6": the caption the window's load sets.
std::string MainCaption(const Model& model, ProgramVersion version);

}  // namespace vyr
