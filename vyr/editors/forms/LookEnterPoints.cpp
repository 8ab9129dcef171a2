#include "vyr/editors/forms/LookEnterPoints.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/QtPrompter.h"
#include "platform/ui/RecordsetModel.h"
#include "platform/ui/Text.h"
#include "platform/ui/BoundText.h"
#include "vyr/editors/forms/FormBits.h"
#include "vyr/editors/forms/NumberCells.h"
#include "platform/ui/Twips.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr::editors {

using platform::ui::FromQt;
using platform::ui::OldFont;
using platform::ui::PlaceTwips;
using platform::ui::ToQt;
using platform::ui::ToQtLines;

namespace {

// Where the models' forms differ.
struct EnterPointsDesign {
  double width, gridWidth, helpLeft, helpWidth, optionLeft, optionWidth, buttonLeft;
  const char* createCaption;
  bool boldOptions;
};

const EnterPointsDesign& DesignOf(DeviceModel model) {
  static const EnterPointsDesign taldo{10755, 4980, 5055, 5655, 6105, 2745, 9255, "&Create Table From Points", true};
  static const EnterPointsDesign merin{9480,  3705, 3780, 5655, 4830, 2745, 7980,
                                       "&Create table from selected points", false};
  return ByModel(model, taldo, merin);
}

constexpr double kHeight = 4560;

}  // namespace

LookEnterPoints::LookEnterPoints(QWidget* owner, const Model& model, platform::db::Database& db,
                                 platform::db::Recordset& existing, platform::db::Recordset& points)
    : QDialog(owner), model_(model), db_(db), existing_(existing), points_(points) {
  const EnterPointsDesign& d = DesignOf(model.device);
  setObjectName(QStringLiteral("LookEnterPoints"));
  setWindowTitle(QStringLiteral("Enter Points for New Table"));
  platform::ui::SetFixedDialogFrame(this, false);
  platform::ui::FixSizeTwips(this, d.width, kHeight);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  PlaceTwips(DBGrid1, 60, 60, d.gridWidth, kHeight - 120);
  Data1 = new platform::ui::RecordsetModel(this);
  Data1->setObjectName(QStringLiteral("Data1"));
  DBGrid1->setModel(Data1);
  // A point that is no number, or none the column holds, is refused with a
  // word, and the focus goes back into its cell.
  Data1->onError = [this](const vb::RuntimeError& e) { RefusePoint(DBGrid1->currentIndex(), e.Description()); };
  DBGrid1->setItemDelegate(new NumberCells(this, [this](const QModelIndex& cell, const std::string& why) {
    RefusePoint(cell, why);
  }));
  connect(Data1, &platform::ui::RecordsetModel::RowInserted, this, [this] { CheckCreateData(); });

  const char* captions[] = {"&Select Existing Table", d.createCaption};
  for (int i = 0; i < 2; ++i) {
    optView[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
    optView[i]->setObjectName(QStringLiteral("optView(%1)").arg(i));
    if (d.boldOptions) optView[i]->setFont(OldFont("MS Sans Serif", 9.75, true));
    PlaceTwips(optView[i], d.optionLeft, 120 + i * 360, d.optionWidth, 315);
    connect(optView[i], &QRadioButton::clicked, this, [this, i] { ChooseMode(i); });
  }
  optView[0]->setChecked(true);

  txtHelp = platform::ui::NewTextBox(this, "txtHelp", true, d.helpLeft, 900, d.helpWidth, 1500);

  labDescription = new QLabel(this);
  labDescription->setObjectName(QStringLiteral("labDescription"));
  labDescription->setAlignment(Qt::AlignCenter);
  labDescription->setFont(OldFont("MS Sans Serif", 8.25, true));
  QFont f = labDescription->font();
  f.setItalic(true);
  labDescription->setFont(f);
  PlaceTwips(labDescription, d.helpLeft, 2520, d.helpWidth, 285);
  txtDescription = new QLineEdit(this);
  txtDescription->setObjectName(QStringLiteral("txtDescription"));
  platform::ui::LimitTyping(txtDescription, 50);
  txtDescription->setToolTip(
      QStringLiteral("Only used to select the correct table manually, not used by the VYR wizard."));
  PlaceTwips(txtDescription, d.helpLeft, 2880, d.helpWidth, 315);
  connect(txtDescription, &QLineEdit::textChanged, this, [this] { CheckCreateData(); });

  const char* buttons[] = {"Ok", "Cancel", "Re-Sort"};
  const double tops[] = {120, 540, 3420};
  const double lefts[] = {d.buttonLeft, d.buttonLeft, d.helpLeft};
  for (int i = 0; i < 3; ++i) {
    Command1[i] = new QPushButton(QString::fromLatin1(buttons[i]), this);
    Command1[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
    Command1[i]->setAutoDefault(false);
    PlaceTwips(Command1[i], lefts[i], tops[i], 1095, 375);
    connect(Command1[i], &QPushButton::clicked, this, [this, i] { Pressed(i); });
  }
}

bool LookEnterPoints::CheckCreateData() {
  const bool create = optView[1]->isChecked();
  const char* verdict = "Description used to identify the table.";
  bool ok = true;
  if (create && Data1->RecordCount() < 2) {
    verdict = "There must be at least 2 rows entered.";
    ok = false;
  } else if (create && txtDescription->text().isEmpty()) {
    verdict = "The description cannot be zero length.";
    ok = false;
  }
  labDescription->setText(QString::fromLatin1(verdict));
  ShowRed(labDescription, !ok);
  Command1[0]->setEnabled(ok);
  return ok;
}

void LookEnterPoints::RefusePoint(const QModelIndex& cell, const std::string& why) {
  // After the editor has closed: the box, then the cell current again.
  QTimer::singleShot(0, this, [this, cell = QPersistentModelIndex(cell), why] {
    platform::ui::QtPrompter(this, "Enter Points for New Table").MsgBox(why, platform::ui::vbExclamation, "");
    if (cell.isValid()) DBGrid1->setCurrentIndex(cell);
    DBGrid1->setFocus();
  });
}

void LookEnterPoints::ChooseMode(int index) {
  optView[index]->setChecked(true);
  const bool create = index == 1;
  if (create) {
    Command1[0]->setEnabled(true);
    Data1->SetRecordset(&points_);
    Data1->SetAllowAddNew(true);
    Data1->SetAllowUpdate(true);
    txtHelp->setPlainText(ToQtLines(modVyr::GetMessage(model_, db_, "LookAdd")));
  } else {
    Data1->SetAllowAddNew(false);
    Data1->SetAllowUpdate(false);
    Data1->SetRecordset(&existing_);
    Command1[0]->setEnabled(Data1->RecordCount() > 0);
    txtHelp->setPlainText(ToQtLines(modVyr::GetMessage(model_, db_, "LookSelect")));
    int row = 0;
    try {
      if (Data1->RecordCount() > 0) {
        existing_.FindFirst("Cde =" + SqlText(code_));
        row = existing_.NoMatch() ? 0 : existing_.AbsolutePosition();
      }
    } catch (const vb::RuntimeError&) {
      row = 0;  // no such table: the first stays current
    }
    if (Data1->RecordCount() > 0) DBGrid1->selectRow(row);
  }
  for (QWidget* w : {static_cast<QWidget*>(labDescription), static_cast<QWidget*>(txtDescription),
                     static_cast<QWidget*>(Command1[2])}) {
    w->setVisible(create);
    w->setEnabled(create);
  }
  SetColumnWidths();
}

void LookEnterPoints::SetColumnWidths() {
  const int cde = Data1->ColumnOf("Cde"), description = Data1->ColumnOf("Description");
  if (cde >= 0) DBGrid1->setColumnWidth(cde, platform::ui::TwipsToPixelsX(1000, this));
  if (description >= 0) DBGrid1->setColumnWidth(description, platform::ui::TwipsToPixelsX(3000, this));
}

std::string LookEnterPoints::CurrentCode() {
  const QModelIndex current = DBGrid1->currentIndex();
  const int row = current.isValid() ? current.row() : 0;
  if (Data1->Recordset() != &existing_ || !Data1->MoveTo(row)) return {};
  return modVyr::VarToStr(existing_.Get("Cde"));
}

void LookEnterPoints::Pressed(int index) {
  lastButton_ = index;
  switch (index) {
    case 0:
      if (CheckCreateData()) accept();
      break;
    case 1:
      reject();
      break;
    case 2:
      points_.Requery();
      Data1->Refresh();
      break;
  }
}

bool OK(QWidget* owner, const Model& model, platform::db::Database& db, platform::db::Recordset& existing,
        platform::db::Recordset& points, std::string& code, std::string& description) {
  LookEnterPoints dialog(owner, model, db, existing, points);
  platform::ui::SetBoundText(dialog.txtDescription, ToQt(description));
  dialog.SetCode(code);
  dialog.ChooseMode(0);
  platform::ui::CentreOnScreen(&dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  if (dialog.optView[0]->isChecked()) {
    code = dialog.CurrentCode();
    description = "Existing";
  } else {
    code = "Tab";
    description = FromQt(dialog.txtDescription->text());
  }
  return true;
}

}  // namespace vyr::editors
