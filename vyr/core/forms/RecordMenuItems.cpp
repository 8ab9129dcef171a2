#include "vyr/core/forms/RecordMenuItems.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/vb/Runtime.h"
#include "vyr/core/FileDialogs.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/forms/FileDialogsQt.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/dlgSelectPrinter.h"

namespace vyr {

namespace {

// The cancelled-dialog error that ends a print quietly.
constexpr int32_t kCancelled = 32755;

std::string ExportExtension(const std::string& tag) {
  if (tag == "Module") return "vyr";
  if (tag == "Script") return "vys";
  if (tag == "Read") return "txt";
  return "";
}

}  // namespace

RecordMenuItems::RecordMenuItems(VyrTerm& main, QAction* exportItem, QAction* printItem, QAction* copyItem,
                                 QAction* deleteItem)
    : QObject(&main), main_(main) {
  connect(exportItem, &QAction::triggered, this, [this] {
    main_.SetFileDialogOpen(true);
    Guarded([this] { Export(); });
    main_.SetFileDialogOpen(false);
  });
  connect(printItem, &QAction::triggered, this, [this] { Print(); });
  connect(copyItem, &QAction::triggered, this, [this] { Guarded([this] { Copy(); }); });
  connect(deleteItem, &QAction::triggered, this, [this] { Guarded([this] { Delete(); }); });
}

RecordMenuItems::~RecordMenuItems() = default;

QMdiSubWindow* RecordMenuItems::ActiveWindow() const {
  QMdiSubWindow* window = main_.Mdi()->activeSubWindow();
  if (window == nullptr) vb::Raise(91);
  return window;
}

RecordWindow& RecordMenuItems::Record(QMdiSubWindow* window) const {
  auto* record = dynamic_cast<RecordWindow*>(window->widget());
  if (record == nullptr) vb::Raise(438);
  return *record;
}

void RecordMenuItems::Guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    main_.ThePrompter().MsgBox(e.Description(), platform::ui::vbCritical);
  }
}

void RecordMenuItems::Export() {
  RecordWindow& record = Record(ActiveWindow());
  const int32_t id = record.GetID();
  std::string name;
  modVyr::CleanFileName(record.txtDescription() + vb::Str(vb::Value(id)), name);
  const std::string tag = record.RecordTag();
  QtFileDialogs dialogs(&main_, main_.ThePrompter());
  Status& status = main_.TheStatus();
  if (!modOpenSaveMin::ShowSaveDialog(dialogs, main_.Profile(), name, ExportExtension(tag))) {
    status.ShowStatus("Cancelled operation");
    return;
  }
  if (name.size() < 4) {
    status.ShowStatus("Invalid file name");
    return;
  }
  status.ShowStatus(name);
  const std::function<void(int32_t, const std::string&)>* run = nullptr;
  if (tag == "Module")
    run = &operations.exportModuleDefinition;
  else if (tag == "Script")
    run = &operations.exportScript;
  else if (tag == "Read")
    run = &operations.exportReadings;
  else
    return;
  if (!*run) vb::Raise(438);
  (*run)(id, name);
}

platform::ui::Printer& RecordMenuItems::CurrentPrinter() {
  return printer ? printer() : main_.ThePrinter();
}

void RecordMenuItems::Print() {
  try {
    QMdiSubWindow* window = ActiveWindow();
    platform::ui::Printer* device = &CurrentPrinter();
    device->UseDefault();
    if (!dlgSelectPrinter::SetPrinter(*device, &main_)) return;
    device->SetPrintQuality(300);
    device->Scale(210, 297);
    Record(window).PrintWiz(*device);
    device->EndDoc();
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    if (e.Number() == kCancelled) return;
    main_.ThePrompter().MsgBox(e.Description(), platform::ui::vbCritical);
  }
}

void RecordMenuItems::Copy() { Record(ActiveWindow()).Duplicate(); }

void RecordMenuItems::Delete() {
  QMdiSubWindow* window = ActiveWindow();
  RecordWindow& record = Record(window);
  const std::string kind = record.RecordTag();
  const int32_t id = record.GetID();
  if (!Message(&main_, main_.Profile().device, "Delete " + record.RecordCaption(), true)) return;
  if (!operations.deleteRecord) vb::Raise(438);
  // The window goes first: it must not save the record it shows afterwards.
  window->close();
  window->deleteLater();
  if (!operations.deleteRecord(kind, id)) main_.ThePrompter().MsgBox("Delete failed", platform::ui::vbCritical);
}

}  // namespace vyr
