// main() of the frame tests: a QApplication on the offscreen platform with a
// private runtime folder for the hand-over socket and a config folder of
// their own.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/Twips.h"
#include "tests/support/Folders.h"

int main(int argc, char** argv) {
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Config | vyr::test::IsolatedHome::Runtime);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The programs' default font, so that windows measure as they show.
  platform::ui::UseFormDefaultFont();
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
