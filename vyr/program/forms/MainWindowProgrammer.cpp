#include "vyr/program/forms/MainWindowProgrammer.h"

#include <QApplication>
#include <QCoreApplication>

#include "vyr/core/session/Session.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/program/forms/frmSelectTrim.h"
#include "vyr/program/Identity.h"
#include "vyr/program/ReadBack.h"

namespace vyr::program {

MainWindowProgrammer::MainWindowProgrammer(VyrTerm& main, Session& session, ProgramVersion version)
    : QObject(&main),
      notifier_(main),
      script_{main.Profile(), session.MainDb(), session.MemMapRs(), main.TheLink(), main.TheStatus(),
              main.TheReport(), main.ThePrompter(), notifier_,
              [&main](int16_t& index, const std::vector<std::string>& options, const std::string& caption,
                      const std::string& message) {
                return vyr::Run(&main, main.Profile().device, index, options, caption, message);
              },
              {}, [] { QCoreApplication::processEvents(); }},
      env_{script_, state_, version, true, nullptr, {}, {}, {}, {}} {
  env_.diagnostics = main.Profile().programmingDiagnostics;
  // The module windows come with the records; until then a record read
  // back opens no window.
  env_.records = nullptr;
  env_.loadTrimDialog = TrimDialogLoaderFor(&main, main.Profile());
  env_.beep = [] { QApplication::beep(); };
  env_.setMousePointer = [&main](MousePointer p) { main.SetMousePointer(static_cast<int16_t>(p)); };
  env_.showMsg = [&main](const std::string& text) { main.ShowMsg(text); };

  main.Menus().SetProgrammer([this] { ReadVyrProgram(env_); },
                             [this] {
                               // In this order: serial number, software, access function.
                               VyrTermMenus::ModuleIdentity id;
                               id.serialNumber = ReadSerialNumber(env_);
                               id.software = ReadInternalSoftware(env_);
                               id.accessFunction = ReadAccessFunctionNo(env_);
                               return id;
                             });
}

void AttachProgrammer(VyrTerm& main, Session& session, ProgramVersion version) {
  new MainWindowProgrammer(main, session, version);  // owned by the window
}

}  // namespace vyr::program
