#include "vyr/enduser/HandOver.h"

#include "vyr/core/link/StatusBar.h"

namespace vyr::enduser {

namespace {

constexpr char kPrefix[] = "Import:";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
// A shorter text cannot name a file with its extension.
constexpr size_t kShortestText = 11;

}  // namespace

std::string ImportPathOf(const std::string& text) {
  if (text.size() < kShortestText || text.compare(0, kPrefixLength, kPrefix) != 0) return "";
  return text.substr(kPrefixLength);
}

void labStatus_Change(HandOverEnv& env, const std::string& text) {
  const std::string path = ImportPathOf(text);
  if (path.empty()) return;
  if (env.fileDialogOpen && env.fileDialogOpen()) {
    const std::string refusal = "Must close common dialouge first";
    if (env.showStatus) env.showStatus(refusal);
    env.prompter.MsgBox(refusal, platform::ui::vbOKOnly, env.programTitle);
    return;
  }
  // A minimised window is restored; otherwise an open New/Open dialog
  // gives way as if cancelled.
  if (env.mainMinimized && env.mainMinimized()) {
    if (env.restoreMain) env.restoreMain();
  } else if (env.cancelOpenDialog) {
    env.cancelOpenDialog();
  }
  if (env.importModuleDefinition) env.importModuleDefinition(path);
  if (env.setMousePointer) env.setMousePointer(vbDefault);
}

}  // namespace vyr::enduser
