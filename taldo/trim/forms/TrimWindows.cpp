#include "taldo/trim/forms/TrimWindows.h"

#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QTimer>

#include "platform/ui/TitleWidth.h"
#include "platform/vb/RuntimeError.h"
#include "taldo/trim/forms/TrimMde.h"
#include "taldo/trim/forms/TrimMem.h"
#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/program/Identity.h"
#include "vyr/program/forms/MainWindowProgrammer.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::taldo {

namespace {

// A tool window is no dialog, which Qt would centre on its owner itself.
void CentreOn(QWidget* window, const QWidget& owner) {
  // Its fixed size is set by its layout, once the layout has run.
  window->ensurePolished();
  if (window->layout()) window->layout()->activate();
  const QRect frame = owner.frameGeometry();
  window->move(frame.center() - QPoint(window->width() / 2, window->height() / 2));
}

template <typename Window>
Window* Show(QPointer<Window>& held, VyrTerm& main, TrimModule module, bool centred) {
  if (!held) {
    held = new Window(&main, std::move(module));
    platform::ui::KeepTitleWhole(held);
    // Placed before it is shown, so the window manager takes the place,
    // and again once it has settled at its final size.
    if (centred) CentreOn(held, main);
    held->show();
    if (centred)
      QTimer::singleShot(0, held, [w = QPointer<QWidget>(held), &main] {
        if (w) CentreOn(w, main);
      });
  }
  held->show();
  held->raise();
  held->activateWindow();
  return held;
}

}  // namespace

TrimWindows::TrimWindows(VyrTerm& main) : QObject(&main), main_(main) {}

TrimModule TrimWindows::Module() {
  VyrTerm& main = main_;
  // The programmer is looked up at each call: it may be attached later.
  auto programmer = [&main]() -> program::ProgramEnv* {
    auto* p = main.findChild<program::MainWindowProgrammer*>();
    return p ? &p->Env() : nullptr;
  };
  TrimModule m{.model = main.Profile(), .prompter = main.ThePrompter()};
  m.canReadComPort = [&main] { return main.CanReadComPort(); };
  m.canProgramVyr = [&main] { return main.CanProgramVyr(); };
  m.portOpen = [&main] { return main.MSComm1().PortOpen(); };
  m.readSerialNumber = [programmer]() -> int32_t {
    program::ProgramEnv* env = programmer();
    return env ? program::ReadSerialNumber(*env) : -1;
  };
  m.readKey = [programmer](const std::string& key, vb::Value& value) {
    program::ProgramEnv* env = programmer();
    return env && modVyrScript::ReadVyrViaKey(env->script, value, key);
  };
  m.writeKey = [programmer](const vb::Value& value, const std::string& key) {
    program::ProgramEnv* env = programmer();
    return env && modVyrScript::WriteVyrViaKey(env->script, value, key);
  };
  m.sendReceiveData = [&main](std::string& data, int16_t expected) { return main.SendReceiveData(data, expected); };
  m.report = [&main](ReportKind kind, const std::string& text) { main.TheReport().ReportMessage(kind, text); };
  m.portWasClosed = [&main] { return main.TheLink().PortWasClosed(); };
  m.setPortWasClosed = [&main](bool on) { main.TheLink().SetPortWasClosed(on); };
  m.portClosings = [&main] { return main.TheLink().PortClosings(); };
  m.updateClientMenu = [&main](const std::string& description, bool isActivate) {
    main.UpdateClientMenu(description, isActivate);
  };
  m.focusMainWindow = [&main] { main.activateWindow(); };
  m.doEvents = [] { QCoreApplication::processEvents(); };
  return m;
}

TrimMde* TrimWindows::ShowTrimConstants() { return Show(constants_, main_, Module(), false); }

TrimMem* TrimWindows::ShowTrimMemory() { return Show(memory_, main_, Module(), true); }

void AttachTrimWindows(VyrTerm& main, Session&) {
  if (!main.Profile().hasTrimWindows) return;
  auto* windows = new TrimWindows(main);  // owned by the window
  for (QAction* item : main.Menus().menEdit) {
    void (*show)(TrimWindows*) = nullptr;
    if (item->text() == QLatin1String("Trim Constants")) show = [](TrimWindows* w) { w->ShowTrimConstants(); };
    else if (item->text() == QLatin1String("Trim Memory")) show = [](TrimWindows* w) { w->ShowTrimMemory(); };
    if (!show) continue;
    item->setEnabled(true);
    QObject::connect(item, &QAction::triggered, windows, [windows, show, &main] {
      try {
        show(windows);
      } catch (const vb::RuntimeError& e) {
        main.ThePrompter().MsgBox(e.Description(), platform::ui::vbCritical);
      }
    });
  }
}

}  // namespace vyr::taldo
