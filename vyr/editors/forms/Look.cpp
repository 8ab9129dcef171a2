/*
 * Runs the lookup table dialog: a list of tables (primary_) walked with record arrows, the points
 * of the current table (PointsRs) in a grid, and a chart of those points. Each move through the
 * list ends in TableChange, which refills the fields, opens the points and redraws. Edits are held
 * in the fields until LeaveRow writes them, so it must run while the old row is still current.
 * Positioning, BuildingPoints and ChartBusy keep the form's own changes from being taken for the
 * user's. ViewAll, ViewUser and ViewSystem each set up one dialog and run it modally.
 */
#include "vyr/editors/Navigate.h"
#include "vyr/editors/forms/Look.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QValueAxis>
#include <cmath>

#include "platform/db/Errors.h"
#include "platform/ui/Frame.h"
#include "platform/ui/RecordsetModel.h"
#include "platform/ui/Text.h"
#include "platform/ui/BoundText.h"
#include "vyr/editors/forms/FormBits.h"
#include "vyr/editors/forms/NumberCells.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/forms/FormPosition.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/editors/forms/Ed.h"
#include "vyr/editors/forms/LookEnterPoints.h"
#include "vyr/editors/forms/RecordArrows.h"

namespace vyr::editors {

using platform::db::Recordset;
using platform::ui::FromQt;
using platform::ui::PlaceTwips;
using platform::ui::RecordsetModel;
using platform::ui::ToQt;
namespace ui = platform::ui;

namespace {

// Where the models' editors differ.
struct LookDesign {
  // In twips. Left and top are fixed; width and height are the smallest size, which resizeEvent
  // lets the chart outgrow but not go below.
  double chartLeft, chartTop, chartWidth, chartHeight;
};

const LookDesign& DesignOf(DeviceModel model) {
  static const LookDesign taldo{3840, 1800, 4575, 1455};
  static const LookDesign merin{4650, 1755, 3915, 1575};
  return ByModel(model, taldo, merin);
}

constexpr double kFormWidth = 8475, kFormHeight = 5400;
// There is no grid height here: it is worked out from the form's height, in BuildControls and
// again on each resize.
constexpr double kGridLeft = 60, kGridTop = 1620, kGridWidth = 3720;
// These must follow the order of the field list that TableChange hands to SetRecordset.
constexpr int kColE = 0, kColIn = 1, kColOut = 2, kColMark = 3;
constexpr int kNoBox = 32755;  // the error number that shows no box
// The largest finite single-precision number; LiveEdit draws nothing beyond it.
constexpr double kLargestSingle = 3.4028234663852886e38;

// The Out column's editor reports every keystroke; the Mark column's cells
// carry a button; a number cell takes only a whole number text.
class PointsDelegate : public NumberCells {
 public:
  // typed gets the row and the whole text so far, button gets the row; refused is handed on to
  // NumberCells.
  PointsDelegate(QObject* parent, std::function<void(int, const QString&)> typed, std::function<void(int)> button,
                 std::function<void()> refused)
      : NumberCells(parent, std::move(refused)), typed_(std::move(typed)), button_(std::move(button)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.column() == kColOut) {
      line->setObjectName(QStringLiteral("OutEditor"));
      const int row = index.row();
      // textEdited is silent when the delegate loads the cell's value into the editor, so only
      // real typing moves the chart's point. The row number is captured because a QModelIndex
      // should not be kept.
      connect(line, &QLineEdit::textEdited, line, [this, row](const QString& text) { typed_(row, text); });
    }
    return editor;
  }

  // A square at the cell's right end, shared by paint and editorEvent so that the clickable area
  // is the drawn one. QRect::right() is the last pixel inside, hence the + 1: a cell from x = 100,
  // 50 wide and 17 high, ends at 149, and the button covers 133 to 149.
  static QRect ButtonRect(const QRect& cell) {
    const int w = std::min(cell.height(), cell.width());
    return {cell.right() - w + 1, cell.top(), w, cell.height()};
  }

  // The button is only painted, over the cell's normal content; there is no widget in the cell, so
  // its clicks are caught in editorEvent.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != kColMark) return;
    QStyleOptionButton b;
    b.rect = ButtonRect(option.rect);
    b.text = QStringLiteral("...");
    b.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter);
  }

  // A release over the button runs the callback and is consumed. Elsewhere in the Mark cell, and
  // in the other columns, the event takes its usual course.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    if (index.column() == kColMark && event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (ButtonRect(option.rect).contains(mouse->position().toPoint())) {
        button_(index.row());
        return true;
      }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }

 private:
  std::function<void(int, const QString&)> typed_;
  std::function<void(int)> button_;
};


}  // namespace

// The frame holding the record arrows. It is a child of the form, so the look pointer its callback
// keeps stays valid as long as the arrows exist. TableChange writes the record number into
// caption.
class LookNavigator : public QFrame {
 public:
  LookNavigator(Look* look) : QFrame(look) {
    caption = BuildRecordArrows(this, "datPrimaryRS", [look](int i) { look->Navigate(i); }).caption;
  }
  QLabel* caption = nullptr;
};

Look::Look(QWidget* owner, LookServices services) : QDialog(owner), services_(std::move(services)) {
  setObjectName(QStringLiteral("Look"));
  setWindowTitle(QStringLiteral("Look Up Table"));
  BuildControls();
  RestoreFormPosition(this, services_.model, "Tables", false);
  // Both data controls stay hidden until a table list is shown.
  datPrimaryRS->hide();
  grdDataGrid->hide();
}

Look::~Look() = default;

void Look::BuildControls() {
  const LookDesign& d = DesignOf(services_.model.device);
  // The form is still hidden, so Qt holds the resize event back until it is shown; by then the
  // controls that resizeEvent places exist.
  resize(ui::TwipsToPixelsX(kFormWidth), ui::TwipsToPixelsY(kFormHeight));
  setSizeGripEnabled(true);

  lblLabels[4] = new QLabel(QStringLiteral("Cde:"), this);
  PlaceTwips(lblLabels[4], 60, 90, 480, 285);
  txtFields[0] = new QLineEdit(this);
  platform::ui::LimitTyping(txtFields[0], 15);
  txtFields[0]->setToolTip(QStringLiteral("Code used by VYR wizard to recal table."));
  txtFields[0]->setEnabled(false);
  PlaceTwips(txtFields[0], 540, 60, 1200, 315);
  lblLabels[3] = new QLabel(QStringLiteral("Description:"), this);
  // Wide enough for the caption in the narrowest of the desktop's fonts.
  PlaceTwips(lblLabels[3], 1800, 90, 1500, 285);
  txtFields[1] = new QLineEdit(this);
  platform::ui::LimitTyping(txtFields[1], 50);
  txtFields[1]->setToolTip(QStringLiteral("Description of table"));
  PlaceTwips(txtFields[1], 3300, 60, 4140, 315);
  chkSystem = new QCheckBox(QStringLiteral("Sys"), this);
  chkSystem->setObjectName(QStringLiteral("chkSystem"));
  chkSystem->setToolTip(QStringLiteral("System codes should not be changed."));
  chkSystem->setEnabled(false);
  PlaceTwips(chkSystem, 7560, 60, 800, 315);
  for (int i : {3, 4}) lblLabels[i]->setObjectName(Indexed("lblLabels", i));

  Frame1[0] = new QGroupBox(QStringLiteral("Input range: (min/max)"), this);
  Frame1[0]->setObjectName(Indexed("Frame1", 0));
  PlaceTwips(Frame1[0], 60, 420, kGridWidth, 720);
  txtFields[4] = new QLineEdit(Frame1[0]);
  txtFields[4]->setToolTip(QStringLiteral("Output Engineering units"));
  PlaceTwips(txtFields[4], 120, 300, 1200, 315);
  txtFields[5] = new QLineEdit(Frame1[0]);
  txtFields[5]->setToolTip(QStringLiteral("Input measurement units"));
  PlaceTwips(txtFields[5], 1380, 300, 1200, 315);
  cmdLin[2] = new QPushButton(QStringLiteral("Update"), Frame1[0]);
  PlaceTwips(cmdLin[2], 2640, 270, 960, 375);
  // Elements 2 and 3 are not built here, so the loop names its indices instead of counting.
  for (int i : {0, 1, 4, 5}) {
    txtFields[i]->setObjectName(Indexed("txtFields", i));
    if (i >= 4) {
      txtFields[i]->setAlignment(Qt::AlignRight);
      // textChanged also fires when FillBoundFields sets the text; RangeEdited tells that case by
      // the Positioning flag.
      connect(txtFields[i], &QLineEdit::textChanged, this, &Look::RangeEdited);
    }
  }

  // The order is tied to the connections below and to the indices that TableChange and SetUp
  // enable.
  const char* commands[] = {"&Delete", "Go to / &Add", "Copy to New", "Export"};
  for (int i = 0; i < 4; ++i) {
    cmdDelGoto[i] = new QPushButton(QString::fromLatin1(commands[i]), this);
    cmdDelGoto[i]->setObjectName(Indexed("cmdDelGoto", i));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field would
    // then press one of them.
    cmdDelGoto[i]->setAutoDefault(false);
    // Two columns by two rows: i = 3 lands at left 5700 + 1360 = 7060 and top 480 + 420 = 900.
    PlaceTwips(cmdDelGoto[i], 5700 + (i % 2) * 1360, 480 + (i / 2) * 420, 1300, 375);
  }
  connect(cmdDelGoto[0], &QPushButton::clicked, this, &Look::DeleteClicked);
  connect(cmdDelGoto[1], &QPushButton::clicked, this, &Look::GotoAdd);
  connect(cmdDelGoto[2], &QPushButton::clicked, this, &Look::CopyToNewClicked);
  connect(cmdDelGoto[3], &QPushButton::clicked, this, &Look::ExportClicked);

  frmFilter = new QGroupBox(QStringLiteral("Show"), this);
  frmFilter->setObjectName(QStringLiteral("frmFilter"));
  PlaceTwips(frmFilter, 3840, 420, 1800, 1280);
  const char* filters[] = {"All Tables", "User Tables", "System Tables"};
  for (int i = 0; i < 3; ++i) {
    optTableType[i] = new QRadioButton(QString::fromLatin1(filters[i]), frmFilter);
    optTableType[i]->setObjectName(Indexed("optTableType", i));
    PlaceTwips(optTableType[i], 90, 260 + i * 320, 1650, 300);
    // clicked comes from the user only; setChecked, here and in SetUp, does not emit it and so
    // does not open the list.
    connect(optTableType[i], &QRadioButton::clicked, this, [this] {
      if (Initialising) return;
      // The table asked for at the start must not be searched for again under the new filter,
      // where it may be absent and bring up the "not found" box.
      RequestedCde.clear();
      // Reopening the list leaves the row: its edits are written as by any
      // other move.
      LeaveRow();
      SelectPrimaryRecords();
    });
  }
  optTableType[0]->setChecked(true);

  cmdClose[0] = new QPushButton(QStringLiteral("&Ok"), this);
  cmdClose[1] = new QPushButton(QStringLiteral("&Cancel"), this);
  for (int i = 0; i < 2; ++i) {
    cmdClose[i]->setObjectName(Indexed("cmdClose", i));
    cmdClose[i]->setAutoDefault(false);
    PlaceTwips(cmdClose[i], 5700 + i * 1360, 1320, 1300, 375);
  }
  // SetUp turns this on for ViewUser alone, the one use that has a choice to cancel.
  cmdClose[1]->setEnabled(false);
  connect(cmdClose[0], &QPushButton::clicked, this, [this] {
    // ViewUser takes the shown code only when this is set and the dialog was accepted.
    closedByButton_ = true;
    accept();
  });
  connect(cmdClose[1], &QPushButton::clicked, this, [this] {
    closedByButton_ = true;
    RequestedCde = "Cancel";
    reject();
  });

  datPrimaryRS = new LookNavigator(this);
  PlaceTwips(datPrimaryRS, kGridLeft, 1200, kGridWidth, 375);

  grdDataGrid = new QTableView(this);
  grdDataGrid->setObjectName(QStringLiteral("grdDataGrid"));
  grdDataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  grdDataGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
  // For the opening size: 5400 - 1620 - 10 = 3770 twips, down to just above the form's lower edge.
  PlaceTwips(grdDataGrid, kGridLeft, kGridTop, kGridWidth, kFormHeight - kGridTop - 10);
  datSecondaryRS = new RecordsetModel(this);
  datSecondaryRS->setObjectName(QStringLiteral("datSecondaryRS"));
  datSecondaryRS->onError = [this](const vb::RuntimeError& e) {
    services_.prompter.MsgBox("Data error event hit err:" + e.Description());
  };
  // setModel gives the view a new selection model, so the connection to currentChanged further
  // down has to come after it.
  grdDataGrid->setModel(datSecondaryRS);
  auto* delegate = new PointsDelegate(
      this, [this](int row, const QString& text) { LiveEdit(row, text); }, [this](int row) { MarkButton(row); },
      [this] {
        namespace err = platform::db::err;
        // A refused text goes through the model's own handler, so it gets the same box as an error
        // from the data.
        datSecondaryRS->onError(vb::RuntimeError(err::ConversionError, err::Text(err::ConversionError)));
      });
  grdDataGrid->setItemDelegate(delegate);
  // However the cell's edit ends (stored, refused or escaped), the chart
  // shows what the table holds, not what was typed on the way.
  connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] { FillTheChart(); });
  grdDataGrid->verticalHeader()->setDefaultSectionSize(ui::TwipsToPixelsY(255));
  grdDataGrid->verticalHeader()->hide();
  connect(grdDataGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // The current index turns invalid when the model is emptied or reset; there is no row
            // to follow then.
            if (current.isValid()) GridRowChanged(current.row());
          });

  chart_ = new QChart();
  chart_->legend()->hide();
  chart_->setMargins(QMargins(2, 2, 2, 2));
  series_ = new QLineSeries(chart_);
  // Holds one point at most, the selected one. It is a series of its own, so it must be updated
  // whenever the line's point moves.
  selected_ = new QScatterSeries(chart_);
  selected_->setMarkerSize(8);
  chart_->addSeries(series_);
  chart_->addSeries(selected_);
  // A category axis lets Redraw put a label at a chosen row; with labels on the value, the text
  // stands at the row itself and not between two rows.
  axisX_ = new QCategoryAxis(chart_);
  axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axisY_ = new QValueAxis(chart_);
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  // The chart's theme names its own face: it too comes from the face map.
  for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(axisX_), static_cast<QAbstractAxis*>(axisY_)}) {
    QFont font = axis->labelsFont();
    font.setFamily(platform::ui::FormFace(font.family()));
    axis->setLabelsFont(font);
  }
  // Qt attaches a series only to axes the chart already has, so both addAxis calls come first.
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(series_), static_cast<QAbstractSeries*>(selected_)}) {
    s->attachAxis(axisX_);
    s->attachAxis(axisY_);
  }
  // A click can fall anywhere on the line between two points; rounding x gives the nearer row, 3.4
  // going to point 3 and 3.6 to point 4.
  connect(series_, &QLineSeries::clicked, this, [this](const QPointF& p) {
    ChartPointClicked(static_cast<int>(std::lround(p.x())));
  });
  // A new size of the plot may let the labels lie flat again, or not.
  connect(chart_, &QChart::plotAreaChanged, this, [this] { FitAxisLabels(); });
  MSChart1 = new QChartView(chart_, this);
  MSChart1->setObjectName(QStringLiteral("MSChart1"));
  MSChart1->setRenderHint(QPainter::Antialiasing);
  PlaceTwips(MSChart1, d.chartLeft, d.chartTop, d.chartWidth, d.chartHeight);

  Frame2[0] = new QGroupBox(QStringLiteral("Input  X axis"), this);
  Frame2[1] = new QGroupBox(QStringLiteral("Output Y axis"), this);
  // The nullptr ends the second frame's labels: it has a single column.
  const char* legends[][2] = {{"%", "Value"}, {"Value", nullptr}};
  for (int i = 0; i < 2; ++i) {
    Frame2[i]->setObjectName(Indexed("Frame2", i));
    for (int j = 0; j < 2 && legends[i][j]; ++j) PlaceTwips(new QLabel(QString::fromLatin1(legends[i][j]), Frame2[i]), 120 + j * 900, 270, 800, 255);
  }

  cmdLin[0] = new QPushButton(QStringLiteral("Clear all Marks"), this);
  cmdLin[1] = new QPushButton(QStringLiteral("Join Marks"), this);
  // Runs to three because cmdLin[2], the "Update" button, was already built inside Frame1[0].
  for (int i = 0; i < 3; ++i) {
    cmdLin[i]->setObjectName(Indexed("cmdLin", i));
    cmdLin[i]->setAutoDefault(false);
  }
  connect(cmdLin[0], &QPushButton::clicked, this, &Look::ClearMarksClicked);
  connect(cmdLin[1], &QPushButton::clicked, this, &Look::JoinClicked);
  connect(cmdLin[2], &QPushButton::clicked, this, &Look::UpdateClicked);
  connect(chkSystem, &QCheckBox::clicked, this, &Look::SysClicked);
}

TableFilter Look::Filter() const {
  if (optTableType[1]->isChecked()) return TableFilter::User;
  if (optTableType[2]->isChecked()) return TableFilter::System;
  return TableFilter::All;
}

void Look::Status(const std::string& text) const {
  if (services_.showStatus) services_.showStatus(text);
}

// Opens the list under the chosen filter, shows its first table, then serves RequestedCde: "Add
// Table" goes straight to the add dialog, another code is looked up, and an empty one leaves the
// first table showing.
void Look::SelectPrimaryRecords() {
  datPrimaryRS->show();
  try {
    primary_ = OpenTableList(Env(), Filter());
  } catch (const vb::RuntimeError& e) {
    services_.prompter.MsgBox("Data error event hit err:" + e.Description());
    // When the opening throws, primary_ still holds the earlier list; dropping it keeps rows of
    // another filter from staying on the form.
    primary_.reset();
  }
  if (primary_ && !primary_->Eof()) primary_->MoveFirst();
  // Needed even if another table is looked up next: FindTable calls LeaveRow, which writes
  // whatever the fields hold, so they must first show the row that is current.
  TableChange();
  if (RequestedCde == "Add Table") {
    GotoAdd();
  } else if (!RequestedCde.empty()) {
    if (!FindTable("Cde = " + SqlText(RequestedCde)))
      services_.prompter.MsgBox(RequestedCde + " was not found in LookHeader");
    FillTheChart();
  } else {
    FillTheChart();
  }
  // From now on a click on a filter button reopens the list.
  Initialising = false;
}

// Moves to the first table that meets the criterion, or stays where it was when there is none.
// Pass leaveRow = false after a Requery: the fields then still show the earlier table, and writing
// them would change whichever row is current now.
bool Look::FindTable(const std::string& criterion, bool leaveRow) {
  if (!primary_ || primary_->RecordCount() == 0) return false;
  if (leaveRow) LeaveRow();
  // -1 stands for "no current row", in which case there is no place to go back to.
  const platform::db::Bookmark here = primary_->HasCurrent() ? primary_->GetBookmark() : -1;
  primary_->FindFirst(criterion);
  const bool found = !primary_->NoMatch();
  if (!found && here >= 0) primary_->SetBookmark(here);
  // Runs after a miss too, since LeaveRow has set Positioning and TableChange is where it is
  // cleared.
  TableChange();
  return found;
}

// Shows the current row, or blanks when there is none. Positioning must be set beforehand, or the
// two range fields would count as edited by the user.
void Look::FillBoundFields() {
  const bool current = primary_ && primary_->HasCurrent();
  auto text = [&](const char* field) { return current ? ToQt(modVyr::VarToStr(primary_->Get(field))) : QString(); };
  platform::ui::SetBoundText(txtFields[0], text("Cde"));
  platform::ui::SetBoundText(txtFields[1], text("Description"));
  txtFields[4]->setText(text("InMin"));
  txtFields[5]->setText(text("InMax"));
  bool sys = false;
  if (current) {
    const vb::Value v = primary_->Get("System");
    // Null is tested before the conversion and counts as not locked.
    sys = !v.IsNull() && vb::CBool(v);
  }
  chkSystem->setChecked(sys);
}

// Writes the fields to the current row, and only when one of them differs from what is stored, so
// that merely moving through the list updates nothing.
void Look::WriteBoundFields() {
  if (!primary_ || !primary_->HasCurrent()) return;
  try {
    const vb::Value sys = primary_->Get("System");
    const bool wasSystem = !sys.IsNull() && vb::CBool(sys);
    const std::string description = FromQt(txtFields[1]->text());
    const std::string inMin = FromQt(txtFields[4]->text()), inMax = FromQt(txtFields[5]->text());
    // RangeEdited turns "&Ok" off until the new range is applied, so a disabled button marks a
    // range that was typed but not applied. Such a range is left out, while description and lock
    // are still written.
    const bool rangeKept = cmdClose[0]->isEnabled();
    const bool changed = description != modVyr::VarToStr(primary_->Get("Description")) ||
                         chkSystem->isChecked() != wasSystem ||
                         (rangeKept && (inMin != modVyr::VarToStr(primary_->Get("InMin")) ||
                                        inMax != modVyr::VarToStr(primary_->Get("InMax"))));
    if (!changed) return;
    primary_->Edit();
    primary_->Set("Description", description.empty() ? vb::Value::Null() : vb::Value(description));
    // A lock changed in SysClicked is stored here, when the row is left.
    primary_->Set("System", vb::Value(chkSystem->isChecked()));
    if (rangeKept) {
      primary_->Set("InMin", vb::Value(inMin));
      primary_->Set("InMax", vb::Value(inMax));
    }
    primary_->Update();
  } catch (const vb::RuntimeError& e) {
    // An edit left open would still be pending at the next move, so it is given up before the box
    // is shown.
    if (primary_->GetEditMode() != platform::db::EditMode::None) primary_->CancelUpdate();
    services_.prompter.MsgBox("Data error event hit err:" + e.Description());
  }
}

// Leaves Positioning set on purpose: the caller goes on to TableChange, which refills the fields
// and then clears it, or is closing the form.
void Look::LeaveRow() {
  Positioning = true;
  WriteBoundFields();
}

void Look::Navigate(int move) {
  if (!primary_ || primary_->RecordCount() == 0) return;
  // Must come before the move; afterwards the fields would be written into the row moved to.
  LeaveRow();
  MoveAsNavigator(*primary_, move);
  TableChange();
}

// Brings the whole form in line with the current row of primary_. Call it after each move, requery
// or deletion; with no current row it empties the grid, the chart and the fields.
void Look::TableChange() {
  Positioning = true;
  FillBoundFields();
  // The System flag locks the table: the fields, the grid and most commands follow it.
  Locked = chkSystem->isChecked();
  cmdDelGoto[0]->setEnabled(!Locked);
  cmdDelGoto[1]->setEnabled(!Locked);
  datSecondaryRS->SetAllowUpdate(!Locked);
  cmdLin[2]->setEnabled(false);
  txtFields[1]->setEnabled(!Locked);
  txtFields[4]->setEnabled(!Locked);
  txtFields[5]->setEnabled(!Locked);
  txtFields[0]->setEnabled(false);
  cmdLin[0]->setEnabled(!Locked);
  cmdLin[1]->setEnabled(!Locked);
  if (!primary_ || !primary_->HasCurrent()) {
    PointsRs.reset();
    datSecondaryRS->SetRecordset(nullptr);
    datPrimaryRS->caption->setText(QStringLiteral("Rec: "));
    FillTheChart();
    Positioning = false;
    // A range typed but not applied went with the old row, so "&Ok" is available again.
    cmdClose[0]->setEnabled(true);
    return;
  }
  // Opened into a local first, so PointsRs is replaced only once the new points are there.
  std::unique_ptr<Recordset> points;
  if (!OpenPoints(Env(), vb::CLng(primary_->Get("Look")), points)) return;
  PointsRs = std::move(points);
  // The model gets a plain pointer while PointsRs stays the owner, so whenever PointsRs is
  // replaced or reset the model must be told as well.
  datSecondaryRS->SetRecordset(PointsRs.get(), {{"E", "E", true},
                                                {"In", "In", true},
                                                {"Out", "Out", false},
                                                {"Mark", "Mark", true, true}});
  const double widths[] = {500, 1150, 1150, 650};
  for (int c = 0; c < 4; ++c) grdDataGrid->setColumnWidth(c, ui::TwipsToPixelsX(widths[c], this));
  grdDataGrid->show();
  // Stays true from the first table shown; until then FillTheChart draws nothing.
  pointsShown_ = true;
  datSecondaryRS->SetAllowUpdate(!Locked);
  // AbsolutePosition counts from 0, so the first table reads "Rec: 1".
  datPrimaryRS->caption->setText(QStringLiteral("Rec: %1").arg(primary_->AbsolutePosition() + 1));
  FillTheChart();
  Positioning = false;
  cmdClose[0]->setEnabled(true);
}

// A range typed by the user has to be applied with "Update" before "&Ok" works again; moving to
// another table gives it up.
void Look::RangeEdited() {
  if (Positioning || Locked) return;
  cmdLin[2]->setEnabled(true);
  cmdClose[0]->setEnabled(false);
}

void Look::UpdateClicked() {
  cmdLin[2]->setEnabled(false);
  if (!PointsRs) return;
  try {
    // A refused range stays typed, to be corrected; "&Ok" stays off, so
    // leaving the row drops it.
    if (UpdateInputs(Env(), *PointsRs, FromQt(txtFields[4]->text()), FromQt(txtFields[5]->text())) ==
        RangeUpdate::BadRange) {
      cmdLin[2]->setEnabled(true);
      return;
    }
  } catch (const vb::RuntimeError& e) {
    services_.prompter.MsgBox(e.Description(), ui::vbCritical, kLookTitle);
  }
  // This also makes WriteBoundFields count the typed range as kept, so InMin and InMax are stored
  // when the row is left.
  cmdClose[0]->setEnabled(true);
  // The inputs are the x axis: the chart shows the table as it now stands.
  datSecondaryRS->Refresh();
  FillTheChart();
}

void Look::SysClicked() {
  // The click has toggled the box; its state follows the code alone.
  chkSystem->setChecked(Locked);
  // FldOne runs a dialog with its own event loop; the flag stops a second click from opening
  // another one meanwhile.
  if (Positioning || InSysClick) return;
  InSysClick = true;
  std::string typed;
  const bool accepted =
      FldOne(this, modVyr::GetMessage(services_.model, services_.db, "LookLock"), typed, "Password", 8,
             Locked ? "Unlock table details" : "Lock table details", "*");
  // Only a matching code flips the lock; a cancelled or wrong entry leaves the box as it was.
  if (accepted && LockCodeMatches(services_.model, typed)) Locked = !Locked;
  chkSystem->setChecked(Locked);
  InSysClick = false;
}

// The frame around the add, copy and delete commands: wait cursor, error box and a refresh of the
// grid at the end. Qt stacks override cursors, so a body that shows a box restores the cursor
// before it and sets it again afterwards.
void Look::TableCommand(const std::function<void()>& body) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    body();
  } catch (const vb::RuntimeError& e) {
    if (e.Number() != kNoBox) services_.prompter.MsgBox(e.Description(), ui::vbCritical, kLookTitle);
  }
  // Cleared here as well, for bodies that threw or returned early while it was set.
  BuildingPoints = false;
  QApplication::restoreOverrideCursor();
  datSecondaryRS->Refresh();
}

void Look::GotoAdd() {
  TableCommand([this] {
    std::string code = primary_ && primary_->HasCurrent() ? modVyr::VarToStr(primary_->Get("Cde")) : "";
    std::string description = "New table ? ";
    const AddTableSources sources = OpenAddTableSources(Env(), Filter());
    QApplication::restoreOverrideCursor();
    const bool ok = OK(this, services_.model, services_.db, *sources.existing, *sources.entered, code, description);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!ok) {
      // SetUp reads this to learn that an immediate "Add Table" was cancelled, and the dialog is
      // then not shown.
      RequestedCde = "Cancel";
      return;
    }
    // This word in description means that a table already in the list was picked; code then names
    // it and nothing is created.
    if (description == "Existing") {
      FindTable("Cde = " + SqlText(code));
      return;
    }
    int32_t number = 0;
    // While set, a change of the grid's row leaves the chart's selection alone.
    BuildingPoints = true;
    if (!CreateFromPoints(Env(), ReadEnteredPoints(services_.db), description, number)) return;
    BuildingPoints = false;
    // The edits go to the old row before Requery loses the place; the search below therefore must
    // not write again.
    LeaveRow();
    primary_->Requery();
    if (!FindTable("Look = " + SqlNumber(number), false))
      services_.prompter.MsgBox("Did not find correct index, please try again.", ui::vbCritical, kLookTitle);
  });
}

void Look::CopyToNewClicked() {
  TableCommand([this] {
    if (!primary_ || !primary_->HasCurrent()) return;
    // Stores the typed edits first, so that the copy is made from what the form shows.
    LeaveRow();
    int32_t number = 0;
    BuildingPoints = true;
    if (!CopyToNew(Env(), vb::CLng(primary_->Get("Look")), number)) return;
    BuildingPoints = false;
    primary_->Requery();
    if (!FindTable("Look = " + SqlNumber(number), false))
      services_.prompter.MsgBox("Did not find correct header.", ui::vbCritical, kLookTitle);
  });
}

// Deletes the table unless DeleteRefusal returns a text, which is then shown. LeaveRow is not
// called: the edits belong to the row that goes.
void Look::DeleteClicked() {
  TableCommand([this] {
    if (!primary_ || !primary_->HasCurrent()) return;
    const std::string refusal = DeleteRefusal(Env(), modVyr::VarToStr(primary_->Get("Cde")));
    if (!refusal.empty()) {
      QApplication::restoreOverrideCursor();
      services_.prompter.MsgBox(refusal, ui::vbInformation | ui::vbOKOnly);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      return;
    }
    const int32_t position = primary_->AbsolutePosition();
    DeleteTable(Env(), vb::CLng(primary_->Get("Look")));
    PointsRs.reset();
    datSecondaryRS->SetRecordset(nullptr);
    primary_->Requery();
    const int32_t count = primary_->RecordCount();
    // Lands on the table that moved up into the gap, or on the new last one: deleting position 4
    // of five leaves four rows, and min(4, 3) gives 3.
    if (count > 0) primary_->SetAbsolutePosition(std::min(position, count - 1));
    TableChange();
  });
}

void Look::ExportClicked() {
  if (!primary_ || !primary_->HasCurrent()) return;
  // Built from the description as it stands in the field, stored or not.
  std::string name = ExportFileName(FromQt(txtFields[1]->text()));
  // Having no dialog service counts as a cancel.
  if (!services_.fileDialogs || !modOpenSaveMin::ShowSaveDialog(*services_.fileDialogs, services_.model, name, "vyt")) {
    Status("Cancelled operation");
    return;
  }
  const std::string path = ExportPath(name);
  if (path.empty()) {
    Status("Invalid file name");
    return;
  }
  Status(path);
  if (services_.exportTable) services_.exportTable(modVyr::VarToStr(primary_->Get("Cde")), path);
}

void Look::ClearMarksClicked() {
  if (!PointsRs) return;
  try {
    ClearAllMarks(*PointsRs);
  } catch (const vb::RuntimeError& e) {
    services_.prompter.MsgBox(e.Description());
  }
  // Done after an error too, so the grid shows what the table holds.
  datSecondaryRS->Refresh();
}

void Look::JoinTheMarks() {
  // The qualifier is needed: inside the class the plain name finds this member, not the free
  // function.
  if (PointsRs) editors::JoinTheMarks(Env(), *PointsRs);
}

void Look::JoinClicked() {
  try {
    JoinTheMarks();
  } catch (const vb::RuntimeError& e) {
    services_.prompter.MsgBox(e.Description());
  }
  FillTheChart();
  datSecondaryRS->Refresh();
}

void Look::MarkButton(int row) {
  // MoveTo makes the clicked row the current record, which is the one ToggleMark works on.
  if (!PointsRs || Locked || !datSecondaryRS->MoveTo(row)) return;
  try {
    ToggleMark(*PointsRs);
  } catch (const vb::RuntimeError& e) {
    services_.prompter.MsgBox(e.Description());
  }
  const QModelIndex cell = datSecondaryRS->index(row, kColMark);
  emit datSecondaryRS->dataChanged(cell, cell);
}

// Reads all points afresh into the labels and the line; element i of both belongs to row i + 1. An
// edit being drawn live is replaced by the stored value.
void Look::FillTheChart() {
  ChartBusy = true;
  if (!pointsShown_) {
    ChartBusy = false;
    return;
  }
  chartLabels_.clear();
  QList<QPointF> points;
  if (PointsRs && PointsRs->RecordCount() > 0) {
    // A clone has its own position, so the reading does not move the record that the grid and the
    // edits stand on.
    auto reader = PointsRs->Clone();
    int row = 1;
    for (reader->MoveFirst(); !reader->Eof(); reader->MoveNext(), ++row) {
      const vb::Value in = reader->Get("In");
      // A blank takes the place of the minus sign: 5 becomes " 5" and -5 stays "-5".
      chartLabels_.push_back(in.IsNull() ? "" : (vb::CDbl(in) < 0 ? vb::CStr(in) : " " + vb::CStr(in)));
      const vb::Value out = reader->Get("Out");
      // x is the row counted from 1, not the input; an empty output is drawn as 0.
      points.append(QPointF(row, out.IsNull() ? 0.0 : vb::CDbl(out)));
    }
  } else {
    chartLabels_.push_back("");  // one empty row
  }
  series_->replace(points);
  Redraw();
  ChartBusy = false;
}

void Look::Redraw() {
  // categoriesLabels returns a copy, so labels can be removed during the loop. Old ones must go
  // first, as the axis takes new labels only in rising order.
  for (const QString& label : axisX_->categoriesLabels()) axisX_->remove(label);
  const int rows = static_cast<int>(chartLabels_.size());
  // At least 1 to 2, because an axis for a single row would have no length.
  axisX_->setRange(1, std::max(rows, 2));
  // Every tenth row is labelled with its input. The axis takes each label
  // once: a repeated input gets zero-width blanks until it is new (not one a
  // row, which made the labels too wide for their place and cut them).
  QStringList labels;
  // With 25 rows the labels stand at rows 1, 11 and 21.
  for (int row = 1; row <= rows; row += 10) {
    QString label = ToQt(chartLabels_[row - 1]);
    while (labels.contains(label)) label += QChar(0x200B);
    labels << label;
    axisX_->append(label, row);
  }
  FitAxisLabels();
  double lo = 0, hi = 1;
  const QList<QPointF> pts = series_->points();
  if (!pts.isEmpty()) {
    lo = hi = pts.front().y();
    for (const QPointF& p : pts) {
      lo = std::min(lo, p.y());
      hi = std::max(hi, p.y());
    }
    // A flat curve would give an axis without height: outputs that are all 5 are shown on 5 to 6.
    if (hi - lo < 1e-9) hi = lo + 1;
  }
  axisY_->setRange(lo, hi);
  // The marker still has its old place; this moves it to the new point, or removes it if that
  // point is gone.
  SelectChartPoint(selectedPoint_);
}

void Look::FitAxisLabels() {
  // The chart gives each input label an even share of the plot's width and
  // draws a wider one cut ("..." for 100 at the window's own size); labels
  // that do not fit their share stand upright, where each needs only the
  // height of a line.
  const QStringList labels = axisX_->categoriesLabels();
  if (labels.isEmpty()) return;
  const QFontMetrics metrics(axisX_->labelsFont());
  int widest = 0;
  for (const QString& label : labels) widest = std::max(widest, metrics.horizontalAdvance(label));
  // Before the first layout the plot has no width yet, so the view's width stands in.
  const qreal plot = chart_->plotArea().width() > 0 ? chart_->plotArea().width() : MSChart1->width();
  constexpr qreal kPadding = 6;  // the chart's padding either side of a label, and a pixel to spare
  // With a plot 300 wide and three labels, the limit is 300 / 4 - 6 = 69 pixels: a label of 70
  // turns them all upright.
  const qreal angle = widest > plot / (labels.size() + 1) - kPadding ? -90 : 0;
  if (axisX_->labelsAngle() != angle) axisX_->setLabelsAngle(static_cast<int>(angle));
  // The last label stands on the plot's right edge, half of it beyond: the
  // chart keeps room for that half.
  const int half = (angle == 0 ? metrics.horizontalAdvance(labels.last()) : metrics.height()) / 2 + 3;
  QMargins margins = chart_->margins();
  // A new margin changes the plot area, which calls this method again through plotAreaChanged;
  // setting it only when it differs brings that to an end.
  if (margins.right() != half) {
    margins.setRight(half);
    chart_->setMargins(margins);
  }
}

// The outputs as drawn, including a value still being typed in the grid.
std::vector<double> Look::ChartValues() const {
  std::vector<double> values;
  for (const QPointF& p : series_->points()) values.push_back(p.y());
  return values;
}

// Takes a point counted from 1 and maps it from the series through chart and scene into the view;
// an unknown point gives (0, 0).
QPoint Look::ChartPointPosition(int p) const {
  const QList<QPointF> pts = series_->points();
  if (p < 1 || p > pts.size()) return {};
  const QPointF inChart = chart_->mapToPosition(pts[p - 1], series_);
  return MSChart1->mapFromScene(chart_->mapToScene(inChart));
}

// Keeps p even when no such point exists, so Redraw can mark it once the points are back.
void Look::SelectChartPoint(int p) {
  selectedPoint_ = p;
  const QList<QPointF> pts = series_->points();
  if (p >= 1 && p <= pts.size()) selected_->replace(QList<QPointF>{pts[p - 1]});
  else selected_->clear();
}

void Look::GridRowChanged(int row) {
  // The move comes first in the test, so the current record follows the grid even while points are
  // being built.
  if (!datSecondaryRS->MoveTo(row) || BuildingPoints) return;
  ChartBusy = true;
  try {
    // E counts from 0 and chart points from 1, so E = 0 marks point 1. If E cannot be read, the
    // marker stays where it was.
    SelectChartPoint(vb::CInt(PointsRs->Get("E")) + 1);
  } catch (const vb::RuntimeError&) {
  }
  ChartBusy = false;
}

// The way back from GridRowChanged: chart point p is the record with E = p - 1.
void Look::ChartPointClicked(int p) {
  if (ChartBusy || !PointsRs) return;
  ChartBusy = true;
  PointsRs->FindFirst("E =" + std::to_string(p - 1));
  if (!PointsRs->NoMatch()) {
    const int row = PointsRs->AbsolutePosition();
    grdDataGrid->setCurrentIndex(datSecondaryRS->index(row, kColOut));
    // Also needed here: when the cell was already current, the grid sends no currentChanged and
    // GridRowChanged does not run.
    SelectChartPoint(p);
  }
  ChartBusy = false;
}

// Moves only the drawn point while an output is typed; the table is not touched, and FillTheChart
// puts the stored values back when the editor closes.
void Look::LiveEdit(int row, const QString& text) {
  const std::string typed = FromQt(text);
  // The row serves as the point's index if the E cell does not convert to a number.
  int e = row;
  try {
    e = vb::CInt(vb::Value(FromQt(datSecondaryRS->data(datSecondaryRS->index(row, kColE), Qt::DisplayRole).toString())));
  } catch (const vb::RuntimeError&) {
  }
  QList<QPointF> pts = series_->points();
  if (e < 0 || e >= pts.size()) return;
  // What the cell will refuse ("2,5", 1e39) is not drawn: the point stays
  // where the table has it.
  const bool drawable = vb::IsTypedNumber(typed) && std::fabs(vb::Val(typed)) <= kLargestSingle;
  double y = drawable ? vb::Val(typed) : StoredOut(row);
  if (!drawable) QApplication::beep();
  series_->replace(e, QPointF(pts[e].x(), y));
  // The marker is a separate series and would otherwise stay at the old height.
  if (selectedPoint_ == e + 1) SelectChartPoint(selectedPoint_);
}

// An empty or non-numeric cell gives 0, the same as in FillTheChart.
double Look::StoredOut(int row) const {
  const QVariant out = datSecondaryRS->data(datSecondaryRS->index(row, kColOut), Qt::EditRole);
  bool ok = false;
  const double y = out.toDouble(&ok);
  return ok ? y : 0.0;
}

void Look::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const LookDesign& d = DesignOf(services_.model.device);
  const double innerW = ui::PixelsToTwipsX(width(), this), innerH = ui::PixelsToTwipsY(height(), this);
  // The grid keeps its width and runs down to the bottom; the chart fills
  // the rest, above the strip of axis legends and mark buttons.
  constexpr double strip = 1100;
  if (innerH - kGridTop > 10) PlaceTwips(grdDataGrid, kGridLeft, kGridTop, kGridWidth, innerH - kGridTop - 10);
  // At the form's own width of 8475, the first design gets 8475 - 3840 - 60 = 4575, just its
  // smallest width; the second would get 3765 and is held at 3915.
  const double chartW = std::max(innerW - d.chartLeft - 60, d.chartWidth);
  const double chartH = std::max(innerH - d.chartTop - 10 - strip, d.chartHeight);
  PlaceTwips(MSChart1, d.chartLeft, d.chartTop, chartW, chartH);
  // With the first design at a height of 5400 the chart is 2490 high, so the strip starts at 1800
  // + 2490 + 60 = 4350 and its buttons end at 5385.
  const double stripTop = d.chartTop + chartH + 60;
  for (int i = 0; i < 2; ++i) {
    PlaceTwips(Frame2[i], d.chartLeft + i * 2300, stripTop, 2240, 600);
    PlaceTwips(cmdLin[i], d.chartLeft + i * 1860, stripTop + 660, 1800, 375);
  }
}

// accept, reject and the window's close button all come through here, so the current row's edits
// are written on "&Cancel" too. The position is saved while the form is still on screen.
void Look::done(int result) {
  LeaveRow();
  SaveFormPosition(this, services_.model, "Tables");
  QDialog::done(result);
}

namespace {

enum class ViewKind { All, User, System };

// Sets the form up for one of the three uses; false when an immediate
// "Add Table" was cancelled (the form is then not shown).
bool SetUp(Look& look, ViewKind kind, const std::string& code) {
  const int option = kind == ViewKind::All ? 0 : kind == ViewKind::User ? 1 : 2;
  look.optTableType[option]->setChecked(true);
  look.frmFilter->setEnabled(kind == ViewKind::All);
  look.chkSystem->setEnabled(kind == ViewKind::All);
  look.cmdClose[1]->setEnabled(kind == ViewKind::User);
  look.cmdDelGoto[2]->setEnabled(kind != ViewKind::System);
  // Must be set before SelectPrimaryRecords, which acts on it and may change it to "Cancel".
  look.RequestedCde = kind == ViewKind::All ? std::string() : code;
  look.SelectPrimaryRecords();
  return !(code == "Add Table" && look.RequestedCde == "Cancel");
}

}  // namespace

void ViewAll(QWidget* owner, LookServices services) {
  Look look(owner, std::move(services));
  // The result can be ignored: with an empty code SetUp does not return false.
  SetUp(look, ViewKind::All, "");
  look.exec();
  if (owner) owner->activateWindow();
}

// Returns the code of the table showing when "&Ok" was pressed; any other ending gives back the
// code passed in. The last parameter is not used.
std::string ViewUser(QWidget* owner, LookServices services, const std::string& code, const std::string&) {
  Look look(owner, std::move(services));
  if (!SetUp(look, ViewKind::User, code)) return code;
  const bool ok = look.exec() == QDialog::Accepted && look.ClosedByButton();
  return ok ? FromQt(look.txtFields[0]->text()) : code;
}

// Opens the form at the given system table and returns nothing, so moving to another table has no
// effect on the caller's code.
void ViewSystem(QWidget* owner, LookServices services, const std::string& code, const std::string&) {
  Look look(owner, std::move(services));
  SetUp(look, ViewKind::System, code);
  look.exec();
}

}  // namespace vyr::editors
