#pragma once
// Logic: vyr/editors/StandardsEditor.h
// The wizard menu and steps editor "Standards", a child window of the main
// window: the menu chosen by OptMain, its groups (Menu1) and the current
// group's items (Menu2) with their bound boxes and "+"/"-", the current
// item's steps in a grid and the range types of the current step, whose
// double click opens the range editor. The logic is StandardsEditor.
#include <QWidget>
#include <array>
#include <memory>

#include "vyr/editors/StandardsEditor.h"
#include "vyr/editors/forms/Range.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace platform::ui {
class RecordsetModel;
}

namespace vyr::editors {

class Standards : public QWidget {
  Q_OBJECT
 public:
  // area: where the range editor opens; services: what it opens with.
  Standards(RangeServices services, QMdiArea* area, QWidget* parent = nullptr);
  ~Standards() override;

  StandardsEditor& Editor() { return *editor_; }

  QGroupBox* frmMen1 = nullptr;
  std::array<QRadioButton*, 7> OptMain{};
  QListWidget* lstMenu1 = nullptr;
  std::array<QLineEdit*, 3> txtMen1{};  // Mgrp, Typ, Description
  QPlainTextEdit* txtMen1Helper = nullptr;  // txtMen1(3)
  std::array<QLabel*, 2> labMen1{};
  std::array<QPushButton*, 2> cmdMen1{};
  QGroupBox* frmMenu2 = nullptr;
  QListWidget* lstMenu2 = nullptr;
  std::array<QLineEdit*, 5> txtMen2{};  // Mgrp, Itm, Description, (Helper), Std
  QPlainTextEdit* txtMen2Helper = nullptr;  // txtMen2(3)
  std::array<QLabel*, 4> labMen2{};
  std::array<QPushButton*, 2> cmdMen2{};
  QGroupBox* frmStepList = nullptr;
  QTableView* DBGrid1 = nullptr;
  platform::ui::RecordsetModel* datSS = nullptr;
  QListWidget* StepList = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ShowState();
  void TakeBoxes();
  void ResizeGridColums();

  RangeServices services_;
  QMdiArea* area_;
  std::unique_ptr<StandardsEditor> editor_;
  platform::db::Recordset* shownSteps_ = nullptr;
  bool showing_ = false;
};

// The editor of the main window's area: the window open there, or a new one.
Standards* ShowStandards(QMdiArea* area, RangeServices services);
// Shows sub whole in area: the area's window grows where the area is too
// small for it (up to its screen's edge), and sub lies at the area's corner.
void HoldWhole(QMdiArea* area, QMdiSubWindow* sub);

}  // namespace vyr::editors
