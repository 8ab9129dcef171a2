#include "vyr/enduser/forms/MainWindowHandOver.h"

#include <QApplication>
#include <QPushButton>

#include "vyr/core/forms/VyrTerm.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/enduser/HandOver.h"
#include "vyr/records/forms/OpenVyr.h"

namespace vyr::enduser {

namespace {

// The loaded New/Open dialog, the last made first; null when none is.
records::OpenVyr* LoadedOpenDialog() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (auto* dialog = qobject_cast<records::OpenVyr*>(*it); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

}  // namespace

void AttachHandOver(VyrTerm& main) {
  if (!main.Profile().importsHandOver) return;
  main.importHandOver = [&main](const std::string& text) {
    HandOverEnv env{.prompter = main.ThePrompter(),
                    .programTitle = main.Profile().programTitle,
                    .fileDialogOpen = [&main] { return main.FileDialogOpen(); },
                    .showStatus = [&main](const std::string& t) { main.TheStatus().ShowStatus(t); },
                    .mainMinimized = [&main] { return main.isMinimized(); },
                    .restoreMain = [&main] { main.showNormal(); },
                    .cancelOpenDialog =
                        [] {
                          records::OpenVyr* dialog = LoadedOpenDialog();
                          if (!dialog) return false;
                          dialog->cmds[1]->click();
                          return true;
                        },
                    .importModuleDefinition =
                        [&main](const std::string& path) {
                          if (main.Menus().importModuleDefinition) main.Menus().importModuleDefinition(path);
                        },
                    .setMousePointer = [&main](int16_t pointer) { main.SetMousePointer(pointer); }};
    labStatus_Change(env, text);
  };
}

}  // namespace vyr::enduser
