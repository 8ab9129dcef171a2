#pragma once
// The older model's one-line status note: a small borderless window near the
// top left of the screen that says what a long operation is doing, its text
// whole (the window widens to it).
#include <QWidget>
#include <memory>
#include <string>

class QLabel;

namespace vyr {

class frmLabel : public QWidget {
  Q_OBJECT
 public:
  frmLabel();
  QLabel* Label1 = nullptr;
  // Widens the window to its label's text.
  void FitText();
};

// The program's one frmLabel, loaded by the first ShowStatusLabel. The
// window that starts a long operation unloads it when the operation ends.
class StatusLabel {
 public:
  // Puts the text in the window and shows it with the focus; never fails.
  void ShowStatusLabel(const std::string& text);
  void Unload();
  frmLabel* Window() const { return window_.get(); }

 private:
  std::unique_ptr<frmLabel> window_;
};

}  // namespace vyr
