#include "vyr/records/forms/MainWindowRecords.h"

#include <QApplication>

#include "platform/ui/Text.h"

#include "vyr/core/session/Session.h"
#include "vyr/core/forms/RecordMenuItems.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/program/forms/MainWindowProgrammer.h"
#include "vyr/records/forms/MainWindowExchange.h"
#include "vyr/records/forms/ModuleWindows.h"

namespace vyr::records {

namespace {

// A shown window, other than the main window, without a Tag: the wizard,
// the lookup-table editor, a record's dialog. A record window or a named
// tool window carries its Tag.
bool UntaggedWindowShown(const QWidget& main) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == &main || !w->isVisible()) continue;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool && type != Qt::Sheet) continue;
    if (platform::ui::Tag(w).empty()) return true;
  }
  return false;
}

}  // namespace

MainWindowRecords::MainWindowRecords(VyrTerm& main, Session& session)
    : QObject(&main),
      main_(main),
      windows_(main.Profile(), main.ThePrompter()),
      env_{main.Profile(), session.MainDb(), main.ThePrompter(), windows_,
           [&main](int16_t pointer) { main.SetMousePointer(pointer); }} {
  if (RecordMenuItems* items = main.Menus().records)
    items->operations.deleteRecord = [this](const std::string& kind, int32_t id) {
      return recordkeeping::DeleteRecord(env_, kind, id);
    };
  // The link dies before this object (the window's members go before its
  // children), so the sink is never left dangling in it.
  main.TheLink().AddReadingSink(&windows_);
}

void MainWindowRecords::FileOpen() {
  try {
    records::FileOpen(catalogue_, &main_, env_);
  } catch (...) {
    const vb::RuntimeError e = vb::CurrentError();
    main_.ThePrompter().MsgBox(e.Description(), platform::ui::vbCritical);
  }
}

int32_t MainWindowRecords::ScriptOpen() { return records::ScriptOpen(&main_, env_); }

MainWindowRecords& RecordsOf(VyrTerm& main, Session& session) {
  if (auto* records = main.findChild<MainWindowRecords*>(QString(), Qt::FindDirectChildrenOnly)) return *records;
  return *new MainWindowRecords(main, session);  // owned by the window
}

void AttachRecords(VyrTerm& main, Session& session, ProgramVersion version) {
  MainWindowRecords& records = RecordsOf(main, session);
  main.fileOpen = [&records] { records.FileOpen(); };
  program::AttachProgrammer(main, session, version);
  AttachExchange(main, session, version);
  // The record windows' factories.
  AttachModuleWindows(main, session);
  if (auto* exchange = main.findChild<MainWindowExchange*>()) {
    recordkeeping::RecordWindows& windows = records.Windows();
    exchange->Env().openRecordWindow = [&windows](const std::string& kind, int32_t id) {
      windows.OpenRecordWindow(kind, id);
    };
    exchange->Env().emptyTagWindowOpen = [&windows, &main] {
      return windows.AnyWithEmptyTag() || UntaggedWindowShown(main);
    };
  }
}

}  // namespace vyr::records
