#pragma once
// What the link asks of the windows around it: the information window, the
// port settings dialog and the texts of table About. The main window
// implements it; tests script it. Message boxes go through
// platform::ui::Prompter.
#include <string>

namespace vyr {

class LinkUi {
 public:
  virtual ~LinkUi() = default;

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
