#pragma once
// Logic: vyr/editors/RangeEditor.h
// The range editor "Range", a child window of the main window: the Range
// rows behind a navigator with the current row's boxes, the detail rows of
// its type in a grid with cell buttons on Key and Value, the wiring diagram
// and multiplexer notes of those rows, Add Cmds, &Add, &Update, the five
// rename and copy commands and the diagrams printout. The logic is
// RangeEditor; this window shows its state.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"
#include "vyr/editors/RangeEditor.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace platform::ui {
class ImageList;
class Printer;
class RecordsetModel;
}  // namespace platform::ui

namespace vyr::editors {

struct RangeServices {
  const Model& model;
  platform::db::Database& db;
  platform::ui::Prompter& prompter;
  // The main window's diagram pictures (Image1 and the printout).
  platform::ui::ImageList* diags = nullptr;
  // The program's current printer (the one File > Print chooses); without
  // it "Print Graphicies" is off.
  std::function<platform::ui::Printer&()> printer{};
};

class Range : public QWidget {
  Q_OBJECT
 public:
  Range(RangeServices services, QWidget* parent = nullptr);
  ~Range() override;

  RangeEditor& Editor() { return *editor_; }
  // The designed size, which its child window opens with.
  QSize sizeHint() const override;
  void ShowTypeDetails(const std::string& type) { editor_->ShowTypeDetails(type); }
  void GotoType(const std::string& type) { editor_->GotoType(type); }

  QFrame* datPrimaryRS = nullptr;
  QLabel* datPrimaryCaption = nullptr;
  std::array<QLabel*, 6> lblLabels{};
  std::array<QLineEdit*, 5> txtFields{};
  QCheckBox* Access = nullptr;
  QPlainTextEdit* About = nullptr;
  std::array<QRadioButton*, 2> Option1{};
  QLabel* Image1 = nullptr;
  std::array<QLabel*, 2> ExtraInfo{};
  std::array<QLineEdit*, 4> AddCode{};
  std::array<QLineEdit*, 4> AddValue{};
  QPushButton* AddToGrid = nullptr;
  QPushButton* cmdPrint = nullptr;
  std::array<QPushButton*, 5> cmdFunct{};
  QPushButton* cmdAdd = nullptr;
  QPushButton* cmdUpdate = nullptr;
  QFrame* picButtons = nullptr;
  QTableView* grdDataGrid = nullptr;
  platform::ui::RecordsetModel* datSecondaryRS = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // Shows the editor's state; the grid is set anew when the details were.
  void ShowState();
  // The boxes' texts into the editor (what the bound controls hold).
  void TakeBoxes();
  void CellButton(const QModelIndex& index);
  void Print();

  RangeServices services_;
  std::unique_ptr<RangeEditor> editor_;
  platform::db::Recordset* shownDetails_ = nullptr;
  bool showing_ = false;
  bool unloaded_ = false;
};

// The range editor of the main window's area on type: the window open
// there, or a new one.
Range* ShowTypeDetails(QMdiArea* area, RangeServices services, const std::string& type);

}  // namespace vyr::editors
