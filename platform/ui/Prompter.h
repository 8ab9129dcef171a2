#pragma once
// Message box and input box in the old runtime's conventions. Logic asks the
// user through this interface only, so that it runs headless in tests; the
// windows hand it a QtPrompter. No Qt header here on purpose.
#include <string>
#include <vector>

namespace platform::ui {

// Button sets (the low three bits of the style).
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
// Icons.
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
// Which button Enter presses at first.
constexpr int vbDefaultButton1 = 0;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;

// Replies.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

// The replies of the buttons a style shows, left to right. An unknown button
// set shows OK alone, as the old box did.
std::vector<int> BoxButtons(int style);
// The reply of the button that Enter presses (a default button beyond the
// last one falls back to the first).
int DefaultReply(int style);
// The reply Escape and the close button give; 0 when the box offers no way
// out but its buttons (Abort/Retry/Ignore, Yes/No).
int EscapeReply(int style);
// Text of a reply for messages of tests and traces ("Yes", "Cancel", ...).
std::string ReplyName(int reply);

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Texts are Windows-1252 bytes. An empty title gives the program's title.
  virtual int MsgBox(const std::string& prompt, int style = vbOKOnly, const std::string& title = "") = 0;
  // The text entered; the empty text when the user cancels.
  virtual std::string InputBox(const std::string& prompt, const std::string& title = "",
                               const std::string& defaultText = "") = 0;
};

}  // namespace platform::ui
