#include "platform/ui/Prompter.h"

namespace platform::ui {

std::vector<int> BoxButtons(int style) {
  switch (style & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
  }
}

int DefaultReply(int style) {
  const std::vector<int> buttons = BoxButtons(style);
  const size_t index = static_cast<size_t>((style >> 8) & 3);
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int EscapeReply(int style) {
  for (int reply : BoxButtons(style)) {
    if (reply == vbCancel) return vbCancel;
  }
  const std::vector<int> buttons = BoxButtons(style);
  return buttons.size() == 1 ? buttons.front() : 0;
}

std::string ReplyName(int reply) {
  switch (reply) {
    case vbOK: return "OK";
    case vbCancel: return "Cancel";
    case vbAbort: return "Abort";
    case vbRetry: return "Retry";
    case vbIgnore: return "Ignore";
    case vbYes: return "Yes";
    case vbNo: return "No";
    default: return "reply " + std::to_string(reply);
  }
}

}  // namespace platform::ui
