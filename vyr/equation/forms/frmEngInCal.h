#pragma once
// Logic: vyr/equation/EngInCal.h
// The dialog "Calibrate Input in Engineering Units" over the calibration's
// logic (vyr/equation/EngInCal.h): ten boxes with their captions, the help
// pane and OK/Cancel. Typing, focus and the mouse over a box run the
// logic's check; the window then shows what it worked out.
#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "vyr/equation/EngInCal.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vyr {

class frmEngInCal : public QDialog {
  Q_OBJECT
 public:
  frmEngInCal(QWidget* owner, modEquShared::EngInCal& cal);

  // Runs the dialog for a wizard page's range min/max and engineering
  // min/max; the new range min and max when it was closed with OK.
  // showStatusLabel: the program's status window (used where the model's
  // dialog shows its caption there; may be null).
  static std::optional<std::pair<std::string, std::string>> GetChange(
      QWidget* owner, const Model& model, std::function<std::string(const std::string&)> getMessage,
      UserNotifier& notifier, const std::array<std::string, 4>& page,
      const std::function<void(const std::string&)>& showStatusLabel);

  std::array<QLineEdit*, modEquShared::kCalBoxes> txtField{};
  std::array<QLabel*, modEquShared::kCalBoxes> labField{};
  QPlainTextEdit* txtHelper = nullptr;
  std::array<QPushButton*, 2> cmdFunct{};
  int16_t ButtonPressed = 1;

  // Shows the logic's texts, colours and OK state.
  void Redraw();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  modEquShared::EngInCal& cal_;
};

}  // namespace vyr
