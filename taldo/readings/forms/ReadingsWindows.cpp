#include "taldo/readings/forms/ReadingsWindows.h"

#include "platform/vb/Runtime.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/core/forms/RecordMenuItems.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/program/Identity.h"
#include "vyr/program/forms/MainWindowProgrammer.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/RecordSubWindow.h"
#include "vyr/store/ScriptAccess.h"
#include "taldo/readings/ReadingsExport.h"
#include "taldo/readings/forms/Read.h"
#include "taldo/readings/forms/ReadingsHeader.h"

namespace vyr::taldo {

ReadingsWindows::ReadingsWindows(VyrTerm& main, Session& session, records::MainWindowRecords& records)
    : QObject(&main), main_(main), session_(session), records_(records) {
  records_.Windows().SetFactory("Read", [this]() -> RecordWindow* {
    Read* window = Make();
    return window ? &window->Log() : nullptr;
  });
  if (RecordMenuItems* items = main.Menus().records)
    items->operations.exportReadings = [this](int32_t id, const std::string& path) {
      OpenNewProcedures::ExportReadings(session_.MainDb(), main_.ThePrompter(), id, path,
                                        [this](bool busy) { main_.SetMousePointer(busy ? vbHourglass : vbDefault); });
    };
}

ReadingsEnv ReadingsWindows::Env() {
  ReadingsEnv env{.model = main_.Profile(),
                  .mainDb = session_.MainDb(),
                  .prompter = main_.ThePrompter(),
                  .report = main_.TheReport(),
                  .clock = SystemReadingsClock(),
                  .state = state_,
                  .windows = &records_.Windows()};
  env.module.canReadComPort = [this] { return main_.CanReadComPort(); };
  env.module.canProgramVyr = [this] { return main_.CanProgramVyr(); };
  // The programmer is looked up at the call: it may come after this.
  env.module.readSerialNumber = [this]() -> int32_t {
    auto* programmer = main_.findChild<program::MainWindowProgrammer*>();
    return programmer ? program::ReadSerialNumber(programmer->Env()) : -1;
  };
  env.module.readKey = [this](const std::string& key, std::string& text) {
    auto* programmer = main_.findChild<program::MainWindowProgrammer*>();
    if (!programmer) return false;
    vb::Value value;
    if (!modVyrScript::ReadVyrViaKey(programmer->Env().script, value, key)) return false;
    text = vb::CStr(value);
    return true;
  };
  env.headerDialog = [this](platform::db::Recordset& header, bool& readOnly) {
    return ReadingsHeader::Edit(&main_, main_.Profile(), session_.MainDb(), main_.ThePrompter(), header, readOnly);
  };
  env.updateClientMenu = [this](const std::string& caption, bool isActivate) {
    main_.UpdateClientMenu(caption, isActivate);
  };
  env.setStatus = [this](const std::string& text) { main_.SetlabStatus(text); };
  env.setMousePointer = [this](int16_t pointer) { main_.SetMousePointer(pointer); };
  return env;
}

Read* ReadingsWindows::Make() {
  auto* window = new Read(Env());
  records::ShowRecordSubWindow(main_, window,
                               Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint,
                               [window] { window->Form_Activate(); }, [window] { window->Form_Deactivate(); });
  return window;
}

void AttachReadings(VyrTerm& main, Session& session) {
  new ReadingsWindows(main, session, records::RecordsOf(main, session));  // owned by the window
}

}  // namespace vyr::taldo
