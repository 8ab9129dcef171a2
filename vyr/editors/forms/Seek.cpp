#include "vyr/editors/forms/Seek.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <vector>

#include "platform/ui/Frame.h"
#include "platform/ui/ListTabStops.h"
#include "platform/ui/Text.h"
#include "vyr/editors/forms/FormBits.h"
#include "platform/ui/Twips.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/modVyr.h"
#include "vyr/editors/SeekSql.h"

namespace vyr::editors {

using platform::ui::FromQt;
using platform::ui::OldFont;
using platform::ui::PlaceTwips;
using platform::ui::ToQt;
using platform::ui::ToQtLines;
namespace ui = platform::ui;

namespace {

// How long the list fills between two yields to the window.
constexpr qint64 kYieldMs = 40;

const char* kFormHelp = "The Find A Code dialogue enables the user to find a KORV record and jump directly to it.";
const char* kSqlHelp = "Shows the selected SQL (Structured Query Language) table and joins. ";
const char* kOrderByHelp = "Shows the SQL (Structured Query Language) order by clause. ";
const char* kListHelp =
    "After entering data in one of the boxes above the query result will list here\r\nDouble click in the required "
    "record to go to. ";
const char* kReportControlsHelp =
    "Shows the underlying SQL (Structured Query Language) for the query. \r\nFor all you hackers out there the "
    "result is a Recordset.";

QString PasteRefused(qsizetype length) {
  return QStringLiteral("Not pasted: %1 characters, past the %2 a search takes.").arg(length).arg(kSeekMaxLength);
}
}  // namespace

Seek::Seek(QWidget* owner, const Model& model, platform::db::Database& db, ui::Prompter& prompter)
    : QDialog(owner), model_(model), db_(db), prompter_(prompter) {
  setObjectName(QStringLiteral("Seek"));
  setWindowTitle(QStringLiteral("Seek"));
  ui::SetFixedDialogFrame(this, false);
  ui::FixSizeTwips(this, 7860, 4920);
  setMouseTracking(true);
  installEventFilter(this);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
  PlaceTwips(Image1, 120, 60, 540, 540);

  LabInst = new QLabel(this);
  LabInst->setObjectName(QStringLiteral("LabInst"));
  LabInst->setWordWrap(true);
  LabInst->setFont(OldFont("MS Sans Serif", 9.75, true));
  PlaceTwips(LabInst, 780, 60, 5400, 600);

  ShowReportControls = new QCheckBox(QStringLiteral("SQL"), this);
  ShowReportControls->setObjectName(QStringLiteral("ShowReportControls"));
  PlaceTwips(ShowReportControls, 6900, 60, 840, 300);

  LabResult = new QLabel(QStringLiteral("Result = "), this);
  LabResult->setObjectName(QStringLiteral("LabResult"));
  PlaceTwips(LabResult, 780, 720, 900, 285);
  Result = new QLabel(this);
  Result->setObjectName(QStringLiteral("Result"));
  Result->setFont(OldFont("MS Sans Serif", 9.75, true));
  PlaceTwips(Result, 1700, 720, 6000, 285);

  ReportStatus = new QLabel(this);
  ReportStatus->setObjectName(QStringLiteral("ReportStatus"));
  QFont italic = ReportStatus->font();
  italic.setItalic(true);
  ReportStatus->setFont(italic);
  QPalette red = ReportStatus->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  ReportStatus->setPalette(red);
  PlaceTwips(ReportStatus, 780, 1020, 6900, 285);

  for (int i = 0; i < 3; ++i) {
    FldLab[i] = new QLabel(this);
    FldLab[i]->setObjectName(Indexed("FldLab", i));
    PlaceTwips(FldLab[i], 120 + i * 2580, 1380, 2460, 285);
    Filter[i] = new QLineEdit(this);
    Filter[i]->setObjectName(Indexed("Filter", i));
    PlaceTwips(Filter[i], 120 + i * 2580, 1680, 2460, 315);
    Filter[i]->installEventFilter(this);
    connect(Filter[i], &QLineEdit::textChanged, this, [this] {
      if (FirstActivation) return;
      SeekTexts typed;
      for (int j = 0; j < 3; ++j) typed[j] = FromQt(Filter[j]->text());
      if (AnyFilterTyped(typed)) RequestQuery();
    });
  }

  // Each takes what a search runs, however long its one line.
  LabSQL = ui::NewLongTextBox(this, "LabSQL", kSeekMaxLength, 120, 2100, 7620, 1200);
  LabOrderBy = ui::NewLongTextBox(this, "LabOrderBy", kSeekMaxLength, 120, 3360, 7620, 600);
  for (ui::LongTextBox* box : {LabSQL, LabOrderBy})
    connect(box, &ui::LongTextBox::Refused, this,
            [this](qsizetype length) { ReportStatus->setText(PasteRefused(length)); });
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  // One line height for all: a layout after each listed row stays cheap.
  List1->setUniformItemSizes(true);
  // At load the list is moved onto the SQL boxes and covers both.
  PlaceTwips(List1, 120, 2100, 7620, 1860);
  // Each field's column stands under its name, however few rows are listed.
  std::vector<int> under;
  for (const QLabel* name : FldLab) under.push_back(name->x() - List1->x());
  ui::AlignColumnsUnder(List1, std::move(under));
  for (QWidget* w : {static_cast<QWidget*>(LabSQL), static_cast<QWidget*>(LabOrderBy), static_cast<QWidget*>(List1),
                     static_cast<QWidget*>(ShowReportControls)})
    w->installEventFilter(this);
  List1->viewport()->installEventFilter(this);
  connect(List1, &QListWidget::itemClicked, this, [this] { Pick(); });
  connect(List1, &QListWidget::itemDoubleClicked, this, [this] {
    Pick();
    CmdOK->click();
  });

  Helper = new QLabel(this);
  Helper->setObjectName(QStringLiteral("Helper"));
  Helper->setWordWrap(true);
  Helper->setAutoFillBackground(true);
  Helper->setFrameShape(QFrame::Box);
  QPalette white = Helper->palette();
  white.setColor(QPalette::Window, Qt::white);
  Helper->setPalette(white);
  PlaceTwips(Helper, 120, 4080, 5600, 720);

  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));
  CmdOK->setDefault(true);
  PlaceTwips(CmdOK, 5880, 4080, 900, 375);
  connect(CmdOK, &QPushButton::clicked, this, &Seek::OkClicked);
  CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
  PlaceTwips(CmdCancel, 6840, 4080, 900, 375);
  connect(CmdCancel, &QPushButton::clicked, this, &Seek::reject);

  connect(ShowReportControls, &QCheckBox::toggled, this, [this](bool on) { List1->setVisible(!on); });

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &Seek::TimerTick);

  ReportStatus->setText(QString::fromLatin1(kSeekStatusStart));
}

Seek::~Seek() {
  // The running search stops; its report, queued to this window, is dropped with it.
  worker_.reset();
  NormalPointer();
}

void Seek::SetStatus(const char* text) { ReportStatus->setText(QString::fromLatin1(text)); }

void Seek::NormalPointer() {
  if (!hourglass_) return;
  QApplication::restoreOverrideCursor();
  hourglass_ = false;
}

void Seek::Help(const std::string& text) { Helper->setText(ToQtLines(text)); }

void Seek::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!FirstActivation) return;
  Result->clear();
  FirstActivation = false;
  for (QLineEdit* box : Filter)
    if (box->isEnabled()) {
      box->setFocus();
      break;
    }
  // The opening search runs once the window is up.
  QTimer::singleShot(0, this, [this] { RequestQuery(); });
}

bool Seek::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == this && type == QEvent::MouseMove) Help(kFormHelp);
  if (type == QEvent::Enter || type == QEvent::FocusIn) {
    for (int i = 0; i < 3; ++i)
      if (watched == Filter[i]) Help(SeekFilterHelp(FromQt(FldLab[i]->text())));
    if (watched == LabSQL) Help(kSqlHelp);
    if (watched == LabOrderBy) Help(kOrderByHelp);
    if (watched == List1 || watched == List1->viewport()) Help(kListHelp);
    if (watched == ShowReportControls) Help(kReportControlsHelp);
  }
  if (watched == List1 && type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Pick();
      CmdOK->click();
      return true;
    }
    // Other keys move the selection first, then pick.
    QTimer::singleShot(0, this, [this] { Pick(); });
  }
  return QDialog::eventFilter(watched, event);
}

void Seek::RequestQuery() {
  AbortQuery = true;
  if (QueryRunning) {
    if (worker_) worker_->Stop();
    Timer1->start();
    return;
  }
  AbortQuery = false;
  SelectRecords();
}

void Seek::TimerTick() {
  if (QueryRunning) return;
  Timer1->stop();
  AbortQuery = false;
  SelectRecords();
}

void Seek::SelectRecords() {
  QueryRunning = true;
  SetStatus(kSeekStatusLooking);
  SeekTexts names, filters;
  for (int i = 0; i < 3; ++i) {
    names[i] = FromQt(FldLab[i]->text());
    filters[i] = FromQt(Filter[i]->text());
  }
  const int lastField = LastField(names);
  if (lastField < 0) {
    SetStatus(kSeekStatusNoFields);
    QueryRunning = false;
    return;
  }
  if (!hourglass_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    hourglass_ = true;
  }
  SetStatus(kSeekStatusSelecting);
  SeekQuery query =
      SeekStatement(FromQt(LabSQL->toPlainText()), names, filters, FromQt(LabOrderBy->toPlainText()));
  // The rows of the last search go before the next one is read.
  rows_.clear();
  rows_.shrink_to_fit();
  if (!worker_) worker_ = std::make_unique<SeekWorker>(db_.Name());
  std::vector<std::string> fields(names.begin(), names.begin() + lastField + 1);
  worker_->Start(query, std::move(fields), Bounds, [this, query](SeekFound found) {
    // From the worker's thread to this window's; dropped if the window is gone.
    QMetaObject::invokeMethod(
        this, [this, query, found = std::move(found)]() mutable { SearchEnded(query, std::move(found)); },
        Qt::QueuedConnection);
  });
}

void Seek::SearchEnded(const SeekQuery& query, SeekFound found) {
  if (found.stopped || AbortQuery || !isVisible()) {
    // A newer search (Timer1) or the close took over.
    QueryRunning = false;
    return;
  }
  if (!found.failure.empty()) {
    SqlError(query.shown, found.failure);
    return;
  }
  rows_ = std::move(found.rows);
  SetStatus(kSeekStatusUpdating);
  if (rows_.empty()) {
    SetStatus(kSeekStatusNoMatch);
    NormalPointer();
    QueryRunning = false;
    return;
  }
  List1->clear();
  try {
    if (!FillList()) {
      QueryRunning = false;
      return;
    }
  } catch (...) {
    SqlError(query.shown, SeekFailure());
    return;
  }
  SetStatus("");
  NormalPointer();
  QueryRunning = false;
}

bool Seek::FillList() {
  // The list takes its lines in batches: the first line at once, then what
  // came in since the last yield. The window yields a few times a second,
  // not once a row, so a newer search still supersedes this one soon.
  QStringList batch;
  QElapsedTimer sinceYield;
  sinceYield.start();
  bool first = true;
  auto flush = [&] {
    ui::AddColumnLines(List1, batch);
    batch.clear();
    if (first) {
      first = false;
      Result->setText(ToQt(SeekPick(model_, FromQt(List1->item(0)->text()))));
      List1->setCurrentRow(0);
    }
    QApplication::processEvents();
    sinceYield.restart();
    return !AbortQuery && isVisible();
  };
  std::vector<std::string> texts;
  // The rows stay the dialog's while the yields run: a newer search clears
  // them only once this one has given way.
  for (const std::vector<vb::Value>& row : rows_) {
    texts.clear();
    bool cancelled = false;
    for (size_t i = 0; i < row.size() && !cancelled; ++i) {
      try {
        texts.push_back(modVyr::VarToStr(row[i]));
      } catch (const vb::RuntimeError& e) {
        cancelled = prompter_.MsgBox(e.Description(), ui::vbCritical | ui::vbRetryCancel, "Select Records Error") !=
                    ui::vbRetry;
      }
    }
    if (cancelled) break;
    batch.append(ToQt(SeekLine(texts)));
    if ((first || sinceYield.elapsed() >= kYieldMs) && !flush()) return false;
  }
  if (!batch.isEmpty() && !flush()) return false;
  return true;
}

void Seek::SqlError(const std::string& shown, const std::string& why) {
  SetStatus(kSeekStatusSqlError);
  NormalPointer();
  prompter_.MsgBox(SeekErrorText(shown, why), ui::vbCritical | ui::vbOKOnly, "Select records Error");
  QueryRunning = false;
}

void Seek::Pick() {
  if (QListWidgetItem* item = List1->currentItem()) Result->setText(ToQt(SeekPick(model_, FromQt(item->text()))));
}

void Seek::OkClicked() {
  if (!Result->text().isEmpty()) {
    accept();
    return;
  }
  int16_t choice = 0;
  const bool ok = Run(this, model_.device, choice, {"Select a item from the list now.", "Cancel operation."},
                      "Go to code, operator error.", SeekNothingPickedMessage(List1->count() == 0));
  if (ok && choice == 0) return;
  Result->clear();
  QDialog::reject();
}

void Seek::reject() {
  Result->clear();
  AbortQuery = true;
  if (worker_) worker_->Stop();
  QDialog::reject();
}

std::string AndYouShallFind(QWidget* owner, const Model& model, platform::db::Database& db, ui::Prompter& prompter,
                            const std::string& Fld0Name, const std::string& Fld0Filter, const std::string& Fld1Name,
                            const std::string& Fld1Filter, const std::string& Fld2Name, const std::string& Fld2Filter,
                            const std::string& BaseSql, const std::string& OrderByClause,
                            const std::string& Heading) {
  Seek dialog(owner, model, db, prompter);
  const std::array<const std::string*, 3> names{&Fld0Name, &Fld1Name, &Fld2Name};
  const std::array<const std::string*, 3> filters{&Fld0Filter, &Fld1Filter, &Fld2Filter};
  for (int i = 0; i < 3; ++i) {
    dialog.FldLab[i]->setText(ToQt(*names[i]));
    if (*filters[i] == "False") {
      dialog.Filter[i]->clear();
      dialog.Filter[i]->setEnabled(false);
    } else {
      dialog.Filter[i]->setText(ToQt(*filters[i]));
    }
  }
  dialog.LabInst->setText(ToQt(Heading));
  dialog.LabSQL->setPlainText(ToQtLines(BaseSql));
  dialog.LabOrderBy->setPlainText(ToQtLines(OrderByClause));
  dialog.Help(kFormHelp);
  ui::CentreOnOwner(&dialog);
  dialog.exec();
  // A search still listing stops at its next row.
  dialog.AbortQuery = true;
  return FromQt(dialog.Result->text());
}

}  // namespace vyr::editors
