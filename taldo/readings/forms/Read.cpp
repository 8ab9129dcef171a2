#include "taldo/readings/forms/Read.h"

#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

#include "platform/ui/Controls.h"
#include "platform/ui/Reach.h"
#include "platform/ui/Text.h"
#include "platform/vb/Runtime.h"
#include "taldo/readings/forms/frmChartX.h"

namespace vyr::taldo {

using platform::ui::FromQt;
using platform::ui::ToQt;

namespace {
// The window is held to at most this size (twips 23000 by 13000).
constexpr int kMaxWidth = 23000 / 15;
constexpr int kMaxHeight = 13000 / 15;
}  // namespace

Read::Read(ReadingsEnv env, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Read"));
  setWindowTitle(QStringLiteral("Read"));
  Build();
  log_ = std::make_unique<ReadingsLog>(std::move(env), *this);
  // The record timer runs for the window's whole life; it writes only while recording.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(200);
  connect(Timer1, &QTimer::timeout, this, [this] { log_->Timer1_Timer(); });
  Timer1->start();
}

Read::~Read() {
  // A window deleted without closing still stores the end of its recording.
  if (log_ && log_->Recording) log_->UpdateHeading();
}

void Read::Build() {
  setMaximumSize(kMaxWidth, kMaxHeight);
  resize(760, 520);
  auto* top = new QHBoxLayout;
  txtDescriptionBox = new QLineEdit(QStringLiteral("Opening"), this);
  txtDescriptionBox->setObjectName(QStringLiteral("txtDescription"));
  txtDescriptionBox->setMaxLength(50);
  connect(txtDescriptionBox, &QLineEdit::textChanged, this, [this] {
    if (!filling_) descriptionChanged_ = true;
  });
  cmdRecord = new QPushButton(QStringLiteral("Record/Properties"), this);
  cmdRecord->setObjectName(QStringLiteral("cmdRecord"));
  cmdRecord->setAutoFillBackground(true);
  connect(cmdRecord, &QPushButton::clicked, this, [this] { log_->cmdRecord_Click(); });
  top->addWidget(txtDescriptionBox, 1);
  top->addWidget(cmdRecord);

  TabStrip1 = new QTabBar(this);
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1->addTab(QStringLiteral("Current Readings Plus Settings"));
  TabStrip1->addTab(QStringLiteral("Grid View"));
  TabStrip1->addTab(QStringLiteral("Chart Readings"));
  TabStrip1->setTabData(0, QStringLiteral("LastReading"));
  TabStrip1->setTabData(1, QStringLiteral("GridView"));
  TabStrip1->setTabData(2, QStringLiteral("GraphReadings"));
  views_ = new QStackedWidget(this);
  for (size_t i = 0; i < frmView.size(); ++i) {
    frmView[i] = new QFrame(views_);
    frmView[i]->setObjectName(QStringLiteral("frmView(%1)").arg(i));
    views_->addWidget(frmView[i]);
  }

  // The current readings and the record settings.
  auto* current = new QGridLayout(frmView[0]);
  current->addWidget(new QLabel(QStringLiteral("Eng. Units"), frmView[0]), 0, 1);
  current->addWidget(new QLabel(QStringLiteral("Measurement"), frmView[0]), 0, 2);
  for (int i = 0; i < kSlots; ++i) {
    const auto s = static_cast<size_t>(i);
    labCh[s] = new QLabel(QString::fromLatin1(kSlotFields[s]), frmView[0]);
    DispUnitLabel[s] = new QLabel(frmView[0]);
    DispValue[s] = new QLabel(frmView[0]);
    DispTime[s] = new QLabel(frmView[0]);
    labCh[s]->setObjectName(QStringLiteral("labCh(%1)").arg(i));
    DispUnitLabel[s]->setObjectName(QStringLiteral("DispUnit(%1)").arg(i));
    DispValue[s]->setObjectName(QStringLiteral("DispValue(%1)").arg(i));
    DispTime[s]->setObjectName(QStringLiteral("DispTime(%1)").arg(i));
    DispValue[s]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DispTime[s]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DispValue[s]->setMinimumWidth(110);
    DispTime[s]->setMinimumWidth(100);
    current->addWidget(labCh[s], i + 1, 0);
    current->addWidget(DispUnitLabel[s], i + 1, 1);
    current->addWidget(DispValue[s], i + 1, 2);
    current->addWidget(DispTime[s], i + 1, 3);
  }
  auto* settings = new QFrame(frmView[0]);
  settings->setObjectName(QStringLiteral("Record Settings"));
  auto* settingsLayout = new QVBoxLayout(settings);
  settingsLayout->addWidget(new QLabel(QStringLiteral("Record Settings"), settings));
  for (size_t i = 0; i < labSetting.size(); ++i) {
    labSetting[i] = new platform::ui::WrappedLine(settings);
    labSetting[i]->setObjectName(QStringLiteral("labSetting(%1)").arg(i));
    labSetting[i]->setFrameShape(QFrame::Box);
    settingsLayout->addWidget(labSetting[i]);
  }
  current->addWidget(settings, 0, 4, kSlots + 1, 1);
  current->setColumnStretch(4, 1);
  current->setRowStretch(kSlots + 1, 1);

  // The grid.
  auto* gridLayout = new QVBoxLayout(frmView[1]);
  auto* modes = new QHBoxLayout;
  const char* modeCaptions[] = {"Show Copy", "Show Progress"};
  for (int i = 0; i < 2; ++i) {
    QPushButton*& b = optGridMode[static_cast<size_t>(i)];
    b = new QPushButton(QString::fromLatin1(modeCaptions[i]), frmView[1]);
    b->setObjectName(QStringLiteral("optGridMode(%1)").arg(i));
    b->setCheckable(true);
    b->setAutoExclusive(true);
    modes->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this] { UpdateGridDisplayMode(); });
  }
  modes->addStretch(1);
  optGridMode[0]->setChecked(true);
  optGridMode[1]->setEnabled(false);
  grdDataGrid = new QTableView(frmView[1]);
  grdDataGrid->setObjectName(QStringLiteral("grdDataGrid"));
  grdDataGrid->verticalHeader()->setDefaultSectionSize(20);
  Data1 = new platform::ui::RecordsetModel(this);
  Data1->setObjectName(QStringLiteral("Data1"));
  Data1->SetAllowUpdate(false);
  grdDataGrid->setModel(Data1);
  gridLayout->addLayout(modes);
  gridLayout->addWidget(grdDataGrid, 1);

  BuildChart(frmView[2]);

  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(TabStrip1);
  all->addWidget(views_, 1);
  connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
}

void Read::BuildChart(QFrame* frame) {
  auto* layout = new QVBoxLayout(frame);
  auto* bar = new QHBoxLayout;
  ChartProgress = new platform::ui::WrappedLine(frame);
  ChartProgress->setObjectName(QStringLiteral("ChartProgress"));
  cmdX = new QPushButton(QStringLiteral("&X"), frame);
  cmdY = new QPushButton(QStringLiteral("&Y"), frame);
  cmdX->setObjectName(QStringLiteral("cmdX"));
  cmdY->setObjectName(QStringLiteral("cmdY"));
  bar->addWidget(ChartProgress, 1);
  bar->addWidget(cmdX);
  bar->addWidget(cmdY);
  auto* boxes = new QHBoxLayout;
  for (int i = 0; i < kSlots; ++i) {
    QCheckBox*& box = ChNo[static_cast<size_t>(i)];
    box = new QCheckBox(QString::fromLatin1(kSlotFields[static_cast<size_t>(i)]), frame);
    box->setObjectName(QStringLiteral("ChNo(%1)").arg(i));
    box->setChecked(i == 0 || i == 2);
    boxes->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this] {
      if (currentView_ == 2) UpdateTheGraphV2();
    });
  }
  boxes->addStretch(1);
  chart_ = new QChart();
  chart_->legend()->setVisible(true);
  chart_->legend()->setAlignment(Qt::AlignRight);
  axisX_ = new QValueAxis(chart_);
  axisX_->setLabelsVisible(false);
  axisY_ = new QValueAxis(chart_);
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  // The labels fit again whenever the chart's size changes.
  connect(chart_, &QChart::plotAreaChanged, this, [this] { FitValueLabels(); }, Qt::QueuedConnection);
  MSChart1 = new QChartView(chart_, frame);
  MSChart1->setObjectName(QStringLiteral("MSChart1"));
  MSChart1->setRenderHint(QPainter::Antialiasing);
  MSChart1->viewport()->installEventFilter(this);
  labFootnote = new QLabel(frame);
  labFootnote->setObjectName(QStringLiteral("labFootnote"));
  labFootnote->setAlignment(Qt::AlignHCenter);
  layout->addLayout(bar);
  layout->addWidget(MSChart1, 1);
  layout->addWidget(labFootnote);
  layout->addLayout(boxes);
  connect(cmdX, &QPushButton::clicked, this, [this] { cmdX_Click(); });
  connect(cmdY, &QPushButton::clicked, this, [this] {
    frmChartY::SetChartSettings(this, valueScale_, [this] { ApplyValueScale(); });
  });
}

bool Read::eventFilter(QObject* watched, QEvent* e) {
  // The chart reports the point, the mouse event the keys held with it.
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)
    clickModifiers_ = static_cast<QMouseEvent*>(e)->modifiers();
  return QWidget::eventFilter(watched, e);
}

void Read::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  QWidget* frame = parentWidget() ? parentWidget() : this;
  frame->close();
}

void Read::closeEvent(QCloseEvent* e) {
  // Closing is never refused; a recording stops and stores its end.
  log_->Form_QueryUnload();
  log_->Form_Deactivate();
  Timer1->stop();
  e->accept();
}

void Read::SetCaption(const std::string& caption) { setWindowTitle(ToQt(caption)); }

std::string Read::DescriptionText() const { return FromQt(txtDescriptionBox->text()); }

void Read::SetDescription(const std::string& text) {
  filling_ = true;
  txtDescriptionBox->setText(ToQt(text));
  filling_ = false;
  descriptionChanged_ = false;
}

void Read::ShowRecording(bool recording) {
  cmdRecord->setText(recording ? QStringLiteral("Stop Recording") : QStringLiteral("Record/Properties"));
  cmdRecord->setStyleSheet(recording ? QStringLiteral("background-color: red;") : QString());
  optGridMode[1]->setEnabled(recording);
  if (!recording && optGridMode[1]->isChecked()) optGridMode[0]->setChecked(true);
}

void Read::SetLabSetting(int index, const std::string& text) {
  labSetting.at(static_cast<size_t>(index))->setText(ToQt(text));
  // The window opened before its log was read, at the size of empty
  // settings: once they are known it takes the size they ask for.
  if (sizedToLog_) return;
  sizedToLog_ = true;
  QTimer::singleShot(0, this, [this] {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The views' stack does not pass a page's new size on by itself.
    views_->updateGeometry();
    if (!sub || sub->isMaximized() || sub->isMinimized()) return;
    const QSize wanted = sub->size().expandedTo(sub->sizeHint());
    if (wanted == sub->size()) return;
    sub->resize(wanted);
    if (auto* reach = window()->findChild<platform::ui::WindowReach*>()) reach->Place(sub);
  });
}

std::string Read::DispUnit(int slot) const { return FromQt(DispUnitLabel.at(static_cast<size_t>(slot))->text()); }

void Read::SetDispUnit(int slot, const std::string& text) {
  DispUnitLabel.at(static_cast<size_t>(slot))->setText(ToQt(text));
}

void Read::ShowReading(int slot, const std::string& value, const std::string& time) {
  DispValue.at(static_cast<size_t>(slot))->setText(ToQt(value));
  DispTime.at(static_cast<size_t>(slot))->setText(ToQt(time));
}

void Read::SelectShowCopy() {
  optGridMode[0]->setChecked(true);
  UpdateGridDisplayMode();
}

void Read::ShowOpenedLog() {
  if (currentView_ == 2) {
    UpdateTheGraphV2();
    return;
  }
  if (TabStrip1->currentIndex() != 0)
    TabStrip1->setCurrentIndex(0);  // runs the tab handling
  else
    TabStrip1_Click();
}

void Read::SetTimerInterval(int32_t ms) {
  // An unset interval keeps the timer's design value.
  if (ms > 0) Timer1->setInterval(ms);
}

void Read::RowsChanged() {
  if (currentView_ != 1 || !optGridMode[1]->isChecked()) return;
  Data1->Sync();
  grdDataGrid->scrollToBottom();
}

void Read::TabStrip1_Click() {
  currentView_ = TabStrip1->currentIndex();
  views_->setCurrentIndex(currentView_);
  switch (currentView_) {
    case 0: Data1->SetRecordset(nullptr); break;
    case 1: UpdateGridDisplayMode(); break;
    default:
      Data1->SetRecordset(nullptr);
      log_->SelRange = false;
      UpdateTheGraphV2();
      break;
  }
}

void Read::UpdateGridDisplayMode() {
  platform::db::Recordset* rs = log_->ReadingsRs();
  if (rs == nullptr) {
    Data1->SetRecordset(nullptr);
    return;
  }
  // The date column as wide as a date with its time of day, so no row's date is cut.
  auto fitDate = [this] {
    const int width = grdDataGrid->fontMetrics().horizontalAdvance(QStringLiteral("88/88/8888 88:88:88 AM")) + 12;
    if (grdDataGrid->columnWidth(0) < width) grdDataGrid->setColumnWidth(0, width);
  };
  std::vector<platform::ui::RecordsetModel::Column> columns{{"Date", "Date"}, {"Timer", "Timer"}};
  for (const char* field : kSlotFields) columns.push_back({field, field});
  columns.push_back({"ID", "ID"});
  if (optGridMode[1]->isChecked()) {
    // The grid follows the recording as rows are added and overwritten.
    gridCopy_.reset();
    Data1->SetRecordset(rs, columns);
    fitDate();
    grdDataGrid->setEnabled(false);
    grdDataGrid->scrollToBottom();
    return;
  }
  std::optional<vb::Value> id;
  if (rs->HasCurrent()) id = rs->Get("ID");
  gridCopy_ = rs->Clone();
  if (!id) {
    if (gridCopy_->RecordCount() > 1) gridCopy_->MoveLast();
  } else {
    gridCopy_->FindFirst("ID = " + vb::CStr(*id));
  }
  Data1->SetRecordset(gridCopy_.get(), columns);
  fitDate();
  grdDataGrid->setEnabled(true);
  if (gridCopy_->HasCurrent()) grdDataGrid->selectRow(gridCopy_->AbsolutePosition());
}

void Read::UpdateTheGraphV2() {
  std::vector<std::string> fields;
  for (size_t i = 0; i < ChNo.size(); ++i)
    if (ChNo[i]->isChecked()) fields.emplace_back(kSlotFields[i]);
  DrawChart(log_->UpdateTheGraphV2(fields));
}

void Read::DrawChart(const ChartDrawing& d) {
  using Outcome = ChartDrawing::Outcome;
  if (d.outcome == Outcome::Unchanged) return;
  ChartProgress->setText(ToQt(d.progress));
  if (d.outcome == Outcome::Failed) return;
  if (d.outcome == Outcome::Hidden) {
    MSChart1->setVisible(false);
    labFootnote->setVisible(false);
    return;
  }
  MSChart1->setVisible(true);
  labFootnote->setVisible(true);
  // Series are kept and refilled, so a redraw does not rebuild the scene.
  while (series_.size() > d.series.size()) {
    chart_->removeSeries(series_.back());
    delete series_.back();
    series_.pop_back();
  }
  while (series_.size() < d.series.size()) {
    auto* s = new QLineSeries(chart_);
    chart_->addSeries(s);
    s->attachAxis(axisX_);
    s->attachAxis(axisY_);
    connect(s, &QLineSeries::clicked, this, [this](const QPointF& p) { ChartPointClicked(p); });
    series_.push_back(s);
  }
  double lo = 0, hi = 0;
  bool any = false;
  size_t rows = 0;
  for (size_t c = 0; c < d.series.size(); ++c) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(d.values[c].size()));
    for (size_t k = 0; k < d.values[c].size(); ++k) {
      const double v = d.values[c][k];
      points.append(QPointF(static_cast<double>(k + 1), v));
      lo = any ? std::min(lo, v) : v;
      hi = any ? std::max(hi, v) : v;
      any = true;
    }
    rows = std::max(rows, d.values[c].size());
    series_[c]->setName(ToQt(d.series[c]));
    series_[c]->replace(points);
  }
  axisX_->setRange(1, std::max<double>(2, static_cast<double>(rows)));
  const int ticks = static_cast<int>(rows) / std::max(1, d.divisionsPerTick);
  axisX_->setTickCount(std::clamp(ticks + 1, 2, 101));
  labFootnote->setText(ToQt(d.footnote));
  if (valueScale_.automatic) {
    if (hi - lo < 1e-9) {
      lo -= 1;
      hi += 1;
    }
    valueScale_.minimum = lo;
    valueScale_.maximum = hi;
    axisY_->setRange(lo, hi);
    axisY_->applyNiceNumbers();
    valueScale_.minimum = axisY_->min();
    valueScale_.maximum = axisY_->max();
    valueScale_.major = axisY_->tickCount() - 1;
    valueScale_.minor = axisY_->minorTickCount();
    FitValueLabels();
  } else {
    ApplyValueScale();
  }
}

void Read::ApplyValueScale() {
  if (valueScale_.automatic) {
    UpdateTheGraphV2();
    return;
  }
  axisY_->setRange(valueScale_.minimum, valueScale_.maximum);
  axisY_->setTickCount(valueScale_.major + 1);
  axisY_->setMinorTickCount(valueScale_.minor);
  FitValueLabels();
}

int Read::ValueLabelsThatFit() const {
  // The chart cuts every label to "..." once a division is lower than its
  // text; a label wants its line and a gap.
  const QFontMetricsF face(axisY_->labelsFont());
  const double perLabel = face.height() * 1.5 + 4;
  return std::max(1, static_cast<int>(chart_->plotArea().height() / perLabel));
}

void Read::FitValueLabels() {
  const int divisions = std::max(1, axisY_->tickCount() - 1);
  const int fit = ValueLabelsThatFit();
  if (divisions <= fit) {
    axisY_->setTickType(QValueAxis::TicksFixed);
    return;
  }
  // A label on every k-th division only, from the scale's minimum: the
  // scale keeps its divisions and every label is whole.
  const int k = (divisions + fit - 1) / fit;
  axisY_->setTickAnchor(axisY_->min());
  axisY_->setTickInterval((axisY_->max() - axisY_->min()) / divisions * k);
  axisY_->setTickType(QValueAxis::TicksDynamic);
}

void Read::ChartPointClicked(const QPointF& point) {
  const int k = static_cast<int>(std::lround(point.x()));
  if (!log_->ChartPointClicked(k, clickModifiers_.testFlag(Qt::ShiftModifier))) return;
  frmChartX dialog(this, *this);
  dialog.exec();
}

void Read::cmdX_Click() {
  if (log_->Recording) return;
  frmChartX dialog(this, *this);
  dialog.exec();
}

QPoint Read::ChartPointPosition(int k) const {
  if (series_.empty()) return {};
  const QList<QPointF> pts = series_.front()->points();
  if (k < 1 || k > pts.size()) return {};
  const QPointF inChart = chart_->mapToPosition(pts[k - 1], series_.front());
  return MSChart1->mapFromScene(chart_->mapToScene(inChart));
}

std::vector<std::vector<double>> Read::ChartValues() const {
  std::vector<std::vector<double>> out;
  for (QLineSeries* s : series_) {
    std::vector<double> values;
    for (const QPointF& p : s->points()) values.push_back(p.y());
    out.push_back(std::move(values));
  }
  return out;
}

QString Read::ChartFootnote() const { return labFootnote->text(); }

std::pair<double, double> Read::ValueAxisRange() const { return {axisY_->min(), axisY_->max()}; }

}  // namespace vyr::taldo
