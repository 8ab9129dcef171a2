#include "vyr/editors/forms/Standards.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableView>

#include "platform/ui/ListTabStops.h"
#include "platform/ui/Reach.h"
#include "platform/ui/RecordsetModel.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "platform/ui/BoundText.h"
#include "vyr/editors/forms/FormBits.h"
#include "vyr/editors/forms/GridDelete.h"

namespace vyr::editors {

using platform::ui::FromQt;
using platform::ui::PlaceTwips;
using platform::ui::RecordsetModel;
using platform::ui::ToQt;
namespace ui = platform::ui;

namespace {

constexpr double kFormWidth = 11460, kFormHeight = 6600;

QLabel* Caption(QWidget* parent, const char* text, const char* name, int index, double x, double y, double w) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(Indexed(name, index));
  PlaceTwips(label, x, y + 30, w, 255);
  return label;
}

QLineEdit* Box(QWidget* parent, const char* name, int index, int length, double x, double y, double w) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(Indexed(name, index));
  platform::ui::LimitTyping(box, length);
  PlaceTwips(box, x, y, w, 315);
  return box;
}

QPushButton* Button(QWidget* parent, const char* text, const char* name, int index, double x, double y) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  b->setObjectName(Indexed(name, index));
  b->setAutoDefault(false);
  PlaceTwips(b, x, y, 360, 315);
  return b;
}

void ShowLines(QListWidget* list, const std::vector<std::string>& lines, int selected) {
  const QSignalBlocker block(list);
  list->clear();
  for (const std::string& line : lines) list->addItem(ToQt(line));
  list->setCurrentRow(selected);
}

void SetRed(QWidget* w, bool red) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QApplication::palette().color(QPalette::ButtonText));
  w->setPalette(p);
}

}  // namespace

Standards::Standards(RangeServices services, QMdiArea* area, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), area_(area) {
  setObjectName(QStringLiteral("Standards"));
  setWindowTitle(QStringLiteral("Standards"));
  setProperty("Tag", QStringLiteral("Standards"));
  setAttribute(Qt::WA_DeleteOnClose);
  editor_ = std::make_unique<StandardsEditor>(services_.model, services_.db, services_.prompter);
  editor_->onChanged = [this] { ShowState(); };
  editor_->hourglass = [](bool busy) {
    if (busy) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  };
  BuildControls();
  setFixedSize(ui::TwipsToPixelsX(kFormWidth), ui::TwipsToPixelsY(kFormHeight));
  editor_->Load();
}

Standards::~Standards() = default;

void Standards::BuildControls() {
  frmMen1 = new QGroupBox(QStringLiteral("Menu1"), this);
  frmMen1->setObjectName(QStringLiteral("frmMen1"));
  PlaceTwips(frmMen1, 60, 60, 3600, 6420);
  for (int i = 0; i < 7; ++i) {
    auto*& opt = OptMain[static_cast<size_t>(i)];
    opt = new QRadioButton(QString::fromLatin1(kStandardsMenus[static_cast<size_t>(i)]), frmMen1);
    opt->setObjectName(Indexed("OptMain", i));
    PlaceTwips(opt, i < 4 ? 120 : 1860, 270 + (i % 4) * 300, 1680, 300);
    connect(opt, &QRadioButton::clicked, this, [this, i] {
      TakeBoxes();
      editor_->ChooseMenu(i);
    });
  }
  OptMain[0]->setChecked(true);
  lstMenu1 = new QListWidget(frmMen1);
  lstMenu1->setObjectName(QStringLiteral("lstMenu1"));
  PlaceTwips(lstMenu1, 120, 1500, 3360, 2040);
  connect(lstMenu1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (showing_) return;
    TakeBoxes();
    editor_->Menu1Clicked(row);
  });
  labMen1[0] = Caption(frmMen1, "Mgrp", "labMen1", 0, 120, 3630, 600);
  txtMen1[0] = Box(frmMen1, "txtMen1", 0, 3, 720, 3630, 600);
  labMen1[1] = Caption(frmMen1, "Typ", "labMen1", 1, 1440, 3630, 540);
  txtMen1[1] = Box(frmMen1, "txtMen1", 1, 3, 1980, 3630, 600);
  cmdMen1[0] = Button(frmMen1, "+", "cmdMen1", 0, 2700, 3630);
  cmdMen1[1] = Button(frmMen1, "-", "cmdMen1", 1, 3120, 3630);
  txtMen1[2] = Box(frmMen1, "txtMen1", 2, 20, 120, 4020, 3360);
  QFont bold = txtMen1[2]->font();
  bold.setBold(true);
  txtMen1[2]->setFont(bold);
  txtMen1Helper = new QPlainTextEdit(frmMen1);
  txtMen1Helper->setObjectName(Indexed("txtMen1", 3));
  PlaceTwips(txtMen1Helper, 120, 4410, 3360, 1920);

  frmMenu2 = new QGroupBox(QStringLiteral("Menu2"), this);
  frmMenu2->setObjectName(QStringLiteral("frmMenu2"));
  PlaceTwips(frmMenu2, 3720, 60, 3600, 6420);
  lstMenu2 = new QListWidget(frmMenu2);
  lstMenu2->setObjectName(QStringLiteral("lstMenu2"));
  PlaceTwips(lstMenu2, 120, 270, 3360, 2040);
  connect(lstMenu2, &QListWidget::currentRowChanged, this, [this](int row) {
    if (showing_) return;
    TakeBoxes();
    editor_->Menu2Clicked(row);
  });
  labMen2[3] = Caption(frmMenu2, "Mgrp", "labMen2", 3, 120, 2400, 600);
  txtMen2[0] = Box(frmMenu2, "txtMen2", 0, 3, 720, 2400, 600);
  labMen2[2] = Caption(frmMenu2, "Itm", "labMen2", 2, 1440, 2400, 540);
  txtMen2[1] = Box(frmMenu2, "txtMen2", 1, 0, 1980, 2400, 600);
  cmdMen2[0] = Button(frmMenu2, "+", "cmdMen2", 0, 2700, 2400);
  cmdMen2[1] = Button(frmMenu2, "-", "cmdMen2", 1, 3120, 2400);
  labMen2[0] = Caption(frmMenu2, "Std", "labMen2", 0, 120, 2790, 600);
  txtMen2[4] = Box(frmMenu2, "txtMen2", 4, 8, 720, 2790, 1260);
  txtMen2[2] = Box(frmMenu2, "txtMen2", 2, 20, 120, 3180, 3360);
  txtMen2[2]->setFont(bold);
  txtMen2Helper = new QPlainTextEdit(frmMenu2);
  txtMen2Helper->setObjectName(Indexed("txtMen2", 3));
  PlaceTwips(txtMen2Helper, 120, 3570, 3360, 2760);

  for (int part = 0; part < 2; ++part) {
    QPushButton* plus = part == 0 ? cmdMen1[0] : cmdMen2[0];
    QPushButton* minus = part == 0 ? cmdMen1[1] : cmdMen2[1];
    connect(plus, &QPushButton::clicked, this, [this, part] {
      TakeBoxes();
      editor_->Plus(part);
    });
    connect(minus, &QPushButton::clicked, this, [this, part] {
      TakeBoxes();
      editor_->Minus(part);
    });
  }

  frmStepList = new QGroupBox(this);
  frmStepList->setObjectName(QStringLiteral("frmStepList"));
  PlaceTwips(frmStepList, 7380, 60, 4020, 6420);
  DBGrid1 = new QTableView(frmStepList);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  DBGrid1->verticalHeader()->setDefaultSectionSize(ui::TwipsToPixelsY(255));
  DBGrid1->installEventFilter(this);
  SelectRowsByNumber(DBGrid1);
  PlaceTwips(DBGrid1, 120, 270, 3780, 3000);
  datSS = new RecordsetModel(this);
  datSS->setObjectName(QStringLiteral("datSS"));
  datSS->SetAllowAddNew(true);
  datSS->SetAllowDelete(true);
  datSS->onError = [this](const vb::RuntimeError& e) {
    services_.prompter.MsgBox(e.Description());
    BackToTheCell(DBGrid1);
  };
  DBGrid1->setModel(datSS);
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            if (showing_ || !current.isValid() || current.row() == previous.row()) return;
            editor_->StepBecameCurrent(current.row());
          });
  StepList = new QListWidget(frmStepList);
  StepList->setObjectName(QStringLiteral("StepList"));
  PlaceTwips(StepList, 120, 3360, 3780, 2970);
  connect(StepList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const std::string type = editor_->StepListType(StepList->row(item));
    if (area_) ShowTypeDetails(area_, services_, type);
  });
}

void Standards::TakeBoxes() {
  for (size_t i = 0; i < 3; ++i) editor_->txtMen1[i] = FromQt(txtMen1[i]->text());
  editor_->txtMen1[3] = FromQt(txtMen1Helper->toPlainText());
  for (size_t i : {0, 1, 2, 4}) editor_->txtMen2[i] = FromQt(txtMen2[i]->text());
  editor_->txtMen2[3] = FromQt(txtMen2Helper->toPlainText());
}

void Standards::ShowState() {
  if (showing_) return;
  showing_ = true;
  for (size_t i = 0; i < 3; ++i) platform::ui::SetBoundText(txtMen1[i], ToQt(editor_->txtMen1[i]));
  txtMen1Helper->setPlainText(ToQt(editor_->txtMen1[3]));
  for (size_t i : {0, 1, 2, 4}) platform::ui::SetBoundText(txtMen2[i], ToQt(editor_->txtMen2[i]));
  txtMen2Helper->setPlainText(ToQt(editor_->txtMen2[3]));
  ShowLines(lstMenu1, editor_->Menu1Lines(), editor_->Menu1Selected());
  ShowLines(lstMenu2, editor_->Menu2Lines(), editor_->Menu2Selected());
  ShowLines(StepList, editor_->StepLines(), -1);
  ui::SetListTabStops(lstMenu1, 10);
  ui::SetListTabStops(lstMenu2, 10);
  ui::SetListTabStops(StepList, 13);
  ShowRed(labMen1[0], editor_->Menu1NotFound());
  ShowRed(labMen2[0], editor_->Menu2NotFound());
  SetRed(frmMenu2, editor_->Menu2Empty());
  frmStepList->setTitle(ToQt(editor_->StepFrameCaption()));
  if (editor_->Steps() != shownSteps_) {
    shownSteps_ = editor_->Steps();
    datSS->SetRecordset(shownSteps_);
    ResizeGridColums();
    if (shownSteps_ && shownSteps_->RecordCount() > 0) DBGrid1->setCurrentIndex(datSS->index(0, 0));
  }
  OptMain[static_cast<size_t>(editor_->Option())]->setChecked(true);
  showing_ = false;
}

void Standards::ResizeGridColums() {
  QHeaderView* headings = DBGrid1->horizontalHeader();
  for (int c = 0; c < datSS->columnCount(); ++c) {
    if (const auto width = GridColumnWidth(datSS->Columns()[static_cast<size_t>(c)].caption))
      DBGrid1->setColumnWidth(c, ui::TwipsToPixelsX(*width));
    // The designed widths cut "Step", "Ch" and "Mg" in the fonts at hand.
    if (headings->sectionSize(c) < headings->sectionSizeHint(c)) DBGrid1->setColumnWidth(c, headings->sectionSizeHint(c));
  }
}

bool Standards::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBGrid1 && DeleteKeyOnGrid(DBGrid1, datSS, event)) return true;
  return QWidget::eventFilter(watched, event);
}

void Standards::closeEvent(QCloseEvent* event) {
  TakeBoxes();
  editor_->Leave();
  QWidget::closeEvent(event);
}

void HoldWhole(QMdiArea* area, QMdiSubWindow* sub) {
  // The window has a fixed size, larger than the area the main window
  // opens with: the main window grows by what the area lacks, as far as
  // its screen allows, and the window opens at the area's corner.
  platform::ui::GrowMainWindow(area->window(), sub->frameSize() - area->viewport()->size());
  sub->move(0, 0);
}

Standards* ShowStandards(QMdiArea* area, RangeServices services) {
  for (QMdiSubWindow* sub : area->subWindowList())
    if (auto* open = qobject_cast<Standards*>(sub->widget())) {
      area->setActiveSubWindow(sub);
      return open;
    }
  auto* standards = new Standards(std::move(services), area);
  QMdiSubWindow* sub =
      area->addSubWindow(standards, Qt::SubWindow | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                        Qt::WindowCloseButtonHint);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->show();
  HoldWhole(area, sub);
  area->setActiveSubWindow(sub);
  return standards;
}

}  // namespace vyr::editors
