#pragma once
// Logic: vyr/equation/EquEditor.h
// The equation editor window "Special Function Equation Editor": the
// program list, the keypad, the stack and memory displays, the item editor,
// the simulation options and the step mode over one EquEditor. Every
// handler hands the event to the model and then shows the model again
// (Sync); the window itself keeps no state of the equation.
#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <array>
#include <functional>
#include <string>

#include "vyr/equation/EquEditor.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vyr {

// The key pictures of the keypad, drawn when the window is built: the
// imgList keys ";", "D", "=", "G", "X", "B", "!", the arithmetic faces
// "face*", "face/", "face+", "face-" and the INV box's "inv". With an ink,
// all in that colour (a disabled key's look).
QPixmap EquationKeyPicture(const std::string& key, const QColor& ink = QColor());

class Equation : public QDialog {
  Q_OBJECT
 public:
  // externalEditor: opens frmPasteEqu on cmdsList (the list is read back after).
  Equation(QWidget* owner, modEquShared::EquEditor& editor,
           std::function<void(QWidget* owner, QListWidget* list)> externalEditor);

  std::array<QPlainTextEdit*, 3> txtEquation{};
  std::array<QLabel*, 4> Label1{};
  QGroupBox* Frame2 = nullptr;
  std::array<QRadioButton*, 2> optHelp{};
  QGroupBox* Frame3 = nullptr;
  std::array<QLabel*, 2> labRange{};
  std::array<QLineEdit*, 2> txtRange{};
  QLabel* labEdit = nullptr;
  QLineEdit* txtEdit = nullptr;
  QPushButton* cmdLookUp = nullptr;
  QGroupBox* Frame4 = nullptr;
  std::array<QPushButton*, 2> optMode{};
  QCheckBox* chkEauto = nullptr;
  std::array<QGroupBox*, 3> Frame1{};
  std::array<QRadioButton*, 3> OptBranch{};
  std::array<QCheckBox*, 8> chkControl{};
  QPushButton* SimHK = nullptr;
  QLabel* SimCHK = nullptr;
  std::array<QPushButton*, modEquShared::kEditorKeys> cmdCommands{};
  QPushButton* chkINV = nullptr;
  QGroupBox* frmEval = nullptr;
  std::array<QCheckBox*, 2> chkEval{};
  QLineEdit* txtEval = nullptr;
  QPushButton* cmdTimerWarning = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdCopyPaste = nullptr;
  QPushButton* cmdDelete = nullptr;
  std::array<QPushButton*, 2> cmdStep{};
  QListWidget* cmdsList = nullptr;
  QGroupBox* FrmStepVar = nullptr;
  std::array<QLabel*, modEquShared::kMemInBoxes> labMem{};
  std::array<QLineEdit*, modEquShared::kMemInBoxes> txtMemIn{};
  std::array<QCheckBox*, modEquShared::kMemInBoxes> Inthk{};
  std::array<QLabel*, modEquShared::kConBoxes> labCon{};
  std::array<QLineEdit*, modEquShared::kConBoxes> txtCon{};
  std::array<QCheckBox*, modEquShared::kConBoxes> InCon{};

  // Shows the model in every control.
  void Sync();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  void BuildKeypad();
  void BuildStepVariables();
  void SyncList();
  void SyncItem();
  // The description box changed: typing keeps to its limit, then the model takes the text.
  void DescriptionChanged();
  void KeepDescriptionLimit();
  // Runs a handler on the model unless the window is filling itself.
  void Handle(const std::function<void()>& body);
  void Hover(QWidget* control, std::function<std::string()> key);

  modEquShared::EquEditor& editor_;
  std::function<void(QWidget*, QListWidget*)> externalEditor_;
  std::vector<std::pair<QWidget*, std::function<std::string()>>> hovers_;
  bool loading_ = false;
};

}  // namespace vyr
