#pragma once
// The information window: a long text and one "Ok" button.
#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace vyr {

class frmMsg : public QDialog {
  Q_OBJECT
 public:
  explicit frmMsg(QWidget* owner);

  QPlainTextEdit* MsgTxt = nullptr;
  QPushButton* Command1 = nullptr;
};

// Shows text in frmMsg, modal over owner; returns when the user presses "Ok".
void ShowMsg(QWidget* owner, const std::string& text);

}  // namespace vyr
