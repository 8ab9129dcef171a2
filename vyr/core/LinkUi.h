#pragma once
// What the link asks of the windows around it: the information window, the
// port settings dialog and the texts of table About. The main window
// implements it; tests script it.
#include <cstdint>
#include <string>

namespace vyr {

// Message box buttons, icons and answers in the old conventions.
namespace msgbox {
inline constexpr int16_t vbOKOnly = 0;
inline constexpr int16_t vbOKCancel = 1;
inline constexpr int16_t vbAbortRetryIgnore = 2;
inline constexpr int16_t vbYesNoCancel = 3;
inline constexpr int16_t vbYesNo = 4;
inline constexpr int16_t vbRetryCancel = 5;
inline constexpr int16_t vbCritical = 16;
inline constexpr int16_t vbQuestion = 32;
inline constexpr int16_t vbExclamation = 48;
inline constexpr int16_t vbInformation = 64;

inline constexpr int16_t vbOK = 1;
inline constexpr int16_t vbCancel = 2;
inline constexpr int16_t vbAbort = 3;
inline constexpr int16_t vbRetry = 4;
inline constexpr int16_t vbIgnore = 5;
inline constexpr int16_t vbYes = 6;
inline constexpr int16_t vbNo = 7;
}  // namespace msgbox

class LinkUi {
 public:
  virtual ~LinkUi() = default;

  // A message box; returns the answer (vbOK, vbCancel, ...). An empty title
  // means the program's own.
  virtual int16_t MsgBox(const std::string& prompt, int16_t buttons, const std::string& title) = 0;
  // The information window frmMsg.
  virtual void ShowMsg(const std::string& text) = 0;
  // The port settings dialog: opens it, or adds the "ProgRead" hint when it
  // is already open.
  virtual void ShowComPortDialog() = 0;
  // True while the port settings dialog is loaded.
  virtual bool ComDialogOpen() const = 0;
  virtual void UnloadComDialog() = 0;
  // The text of a message key of table About.
  virtual std::string GetMessage(const std::string& key) = 0;
};

}  // namespace vyr
