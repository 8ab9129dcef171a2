// Saves a picture of each value editor in a debug program:
// vyr_value_editors_shot <taldo|merin> <folder>, writing
// value-editor-<form in small letters>-<model>.png there. Run it under a display (xvfb-run)
// for the pictures in docs/screenshots/.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "tests/support/Folders.h"
#include "tests/support/ProgramUser.h"
#include "vyr/core/forms/MainWindowNotifier.h"
#include "vyr/debug/values/forms/ValueEditorForm.h"
#include "vyr/debug/values/forms/ValueEditors.h"

// Starts a debug program for the chosen model, opens the value editors one after another on sample
// values and saves a captioned picture of each. EditValue blocks while its dialog is open, so a
// timer armed beforehand takes the picture from inside the dialog's event loop and then rejects
// the dialog to let the loop continue. The exit code is 2 for a wrong call and 1 when the program
// does not start or a picture fails.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vyr_value_editors_shot <taldo|merin> <folder>\n");
    return 2;
  }
  vyr::test::IsolatedHome home;
  QApplication app(argc, argv);
  const std::string model = argv[1];
  const vyr::DeviceModel device = model == "taldo" ? vyr::DeviceModel::Taldo : vyr::DeviceModel::Merin;
  vyr::test::ModelProgram p(device, vyr::Edition::Debug);
  if (!p.StartWith()) return 1;
  vyr::MainWindowNotifier notifier(p.Main());
  vyr::debug::values::ValueEditorEnv env{&p.Main(), p.Main().Profile(), p.session.MainDb(), p.Main().ThePrompter(),
                                         notifier};
  struct Shot {
    int dt;
    const char* form;
    const char* value;
    const char* about;
  };
  const Shot shots[] = {
      {14, "WriteBinary", "4142434?", "Edit data at address;2BF0"},
      {20, "AnalogIn", "98", "Analog input flags and the a/d sampling rate."},
      {22, "DigitalIn", "25", "Pulse or digital input function and flags."},
      {24, "OutputConfig", "31", "Output source and output type, two characters."},
      {26, "RemoteControl", "91", "Remote switching of the relays and of the analog output."},
      {27, "RelayConfig", "26", "Relay source and relay operation, two characters."},
      {28, "DebValue", "7?", "Threshold voltage of a digital input."},
      {31, "MuxConfig", "1?", "Multiplexer code of an analog input, entered in hexadecimal."},
      {32, "SetupFlags", "15", "System set-up flags."},
  };
  bool saved = true;
  for (const Shot& s : shots) {
    const QString file = QString::fromLocal8Bit(argv[2]) + "/value-editor-" + QString(s.form).toLower() + "-" +
                         QString::fromStdString(model) + ".png";
    QTimer::singleShot(400, [&saved, file] {
      auto* w = qobject_cast<vyr::debug::values::ValueEditorForm*>(QApplication::activeModalWidget());
      if (!w) {
        saved = false;
        // Another dialog in the way is closed too, or EditValue would never return.
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      // The save stands first in the condition, so an earlier failure does not skip this picture.
      saved = vyr::test::CaptionedPicture(w).save(file) && saved;
      w->reject();
    });
    // EditValue takes the value as a string it can change, so each shot hands it a copy.
    std::string value = s.value;
    vyr::debug::values::EditValue(env, static_cast<vb::Byte>(s.dt), value, s.about);
  }
  return saved ? 0 : 1;
}
