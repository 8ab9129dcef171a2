#pragma once
// Logic: vyr/equation/VerifyEquation.h
// The window "Evaluate Equation Outputs" of both models: the inputs' and
// the equation outputs' units and ranges, the equation's constants, and the
// evaluation's messages. It shows what EquationEvaluation works out and
// hands each typed change to its checks. Shown modally by VerifyEquation,
// one window per showing.
#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "vyr/equation/VerifyEquation.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vyr {

// Shows the diagram picture of key in a control, its tag the key.
using ShowPicture = std::function<void(QWidget* control, const std::string& tag, const std::string& key)>;

class VyrEvaluate : public QDialog {
  Q_OBJECT
 public:
  VyrEvaluate(QWidget* owner, modEquShared::EquationEvaluation& evaluation, ShowPicture showPicture = {});

  std::array<QGroupBox*, 3> Frame1{};
  QGroupBox* Frame2 = nullptr;
  std::array<QLabel*, 10> ChLab{};
  std::array<QLineEdit*, 10> EngLabTxt{}, EngMinTxt{}, EngMaxTxt{};
  std::array<QLabel*, 4> ImgAng{};
  std::array<QLabel*, 10> ConName{}, ConLab{};
  std::array<QLineEdit*, 10> ConTxt{};
  std::array<QLabel*, 5> InstLab{};  // 0, 1, 3 and 4
  QPlainTextEdit* txtMsg = nullptr;
  std::array<QPushButton*, 2> cmdExit{};

  bool Loading = false;
  bool Result = false;

  // Fills the window from the evaluation, shows it modally and answers
  // whether OK closed it.
  bool Accept();
  void UpdateMemories();

  void SetStyle(QWidget* control, modEquShared::EvalStyle style);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Fill();
  void CheckMemValues(int row);
  void CheckMemEng(int row);
  void ConTxtChange(int index);
  void Apply(QWidget* control, const modEquShared::EvalCheck& check);

  modEquShared::EquationEvaluation& evaluation_;
  ShowPicture showPicture_;
};

// The window side of VerifyEquation: a VyrEvaluate over owner for each showing.
class VyrEvaluateWindow : public modEquShared::EvaluateWindow {
 public:
  VyrEvaluateWindow(QWidget* owner, ShowPicture showPicture = {})
      : owner_(owner), showPicture_(std::move(showPicture)) {}
  bool ShowEvaluate(modEquShared::EquationEvaluation& evaluation) override;

 private:
  QWidget* owner_;
  ShowPicture showPicture_;
};

}  // namespace vyr
