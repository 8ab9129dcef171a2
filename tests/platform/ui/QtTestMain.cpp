// main() of the window tests: a QApplication on the offscreen platform, the
// per-user config and data folders in a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/Twips.h"
#include "tests/support/Folders.h"

int main(int argc, char** argv) {
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Data | vyr::test::IsolatedHome::Config);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The programs' default font, so that windows measure as they show.
  platform::ui::UseFormDefaultFont();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
