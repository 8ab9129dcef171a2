#pragma once
// Eight check boxes that the caller labels and sets, with "OK" and "Cancel".
// The caller fills txtMsg, the caption and the boxes, calls MakeChoise, reads
// the boxes and then deletes the window (MakeChoise only hides it).
#include <QDialog>
#include <array>

#include "vyr/core/Model.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace vyr {

class frmToSend : public QDialog {
  Q_OBJECT
 public:
  frmToSend(QWidget* owner, DeviceModel model);

  // True when the user pressed "OK".
  bool MakeChoise();

  QPlainTextEdit* txtMsg = nullptr;
  std::array<QPushButton*, 2> cmdExit{};
  std::array<QCheckBox*, 8> chOutput{};
  bool Accepted = false;

 private:
  DeviceModel model_;
};

}  // namespace vyr
