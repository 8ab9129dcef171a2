// Saves pictures of the two trim windows of TaldoDebug connected to the
// simulated module: vyr_trim_windows_shot <constants.png> <memory.png>. Run
// it under a display (xvfb-run) for the pictures in docs/screenshots/.
#include <QLineEdit>
#include <cstdio>

#include "tests/support/Folders.h"
#include "tests/support/ShownPicture.h"
#include "tests/taldo/trim/forms/TrimProgram.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vyr_trim_windows_shot <constants.png> <memory.png>\n");
    return 2;
  }
  QApplication app(argc, argv);
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Data);
  trimtest::TrimProgram program(trimtest::TrimmedModule(1, 1, 0x1E));
  // Con_i unused: its label as a blank module holds it.
  program.peer.With([](sim::Module& m) { m.Write(static_cast<uint16_t>(trimtest::kElabA + 8 * 8), std::string(8, '\0')); });
  if (!program.Start()) return 1;
  auto* constants = program.Open<vyr::taldo::TrimMde>("Trim Constants");
  if (!constants) return 1;
  // One value typed that is no number: its name shows the error colours.
  constants->ConTxt[3]->setFocus();
  QTest::keyClicks(constants->ConTxt[3], QStringLiteral("x"));
  QTest::qWait(200);
  const bool first = vyr::test::ShownPicture(constants).save(QString::fromLocal8Bit(argv[1]));
  auto* memory = program.Open<vyr::taldo::TrimMem>("Trim Memory");
  if (!memory) return 1;
  QTest::qWait(200);
  const bool second = vyr::test::ShownPicture(memory).save(QString::fromLocal8Bit(argv[2]));
  return first && second ? 0 : 1;
}
