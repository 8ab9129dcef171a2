#include "vyr/core/forms/VyrTerm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/serial/PortsSetting.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Reach.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/DiagPictures.h"
#include "vyr/core/forms/FormPosition.h"
#include "vyr/core/forms/ProgramPrinter.h"
#include "vyr/core/forms/VyrTermMenus.h"
#include "vyr/core/forms/frmMsg.h"
#include "vyr/core/session/QueryAndMessage.h"

namespace vyr {

using platform::ui::FromQt;
using platform::ui::PlaceTwips;
using platform::ui::ToQt;

namespace {

constexpr double kStatusBarHeight = 615;

QLabel* BorderedLabel(QWidget* parent, const char* name, const char* caption, const char* tip, double left,
                      double top, double width, double height) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setToolTip(QString::fromLatin1(tip));
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setAlignment(Qt::AlignCenter);
  PlaceTwips(label, left, top, width, height);
  return label;
}

}  // namespace

std::string MainCaption(const Model& model, ProgramVersion version) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%02d%02d r%d", version.major, version.minor, version.revision);
  return model.mainCaptionPrefix + digits;
}

VyrTerm::VyrTerm(Session& session, ProgramVersion version, std::string commandLine, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      model_(session.Profile()),
      version_(version),
      commandLine_(std::move(commandLine)),
      status_(*this),
      report_(status_),
      link_(port_, status_, report_, *this, session.Profile()),
      prompter_(this, session.ProgramTitle()) {
  setObjectName(QStringLiteral("VyrTerm"));
  platform::ui::SetTag(this, "VyrTerm");

  auto* frame = new QWidget(this);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mdi_ = new QMdiArea(frame);
  mdi_->setObjectName(QStringLiteral("MDIForm"));
  mdi_->setBackground(palette().brush(QPalette::Dark));
  layout->addWidget(mdi_, 1);
  statusPanel_ = new QWidget(frame);
  statusPanel_->setObjectName(QStringLiteral("picStatus"));
  statusPanel_->setFixedHeight(platform::ui::TwipsToPixelsY(kStatusBarHeight, this));
  layout->addWidget(statusPanel_);
  setCentralWidget(frame);
  BuildStatusBar(statusPanel_);
  // Every window the program opens, this one included, opens in reach.
  new platform::ui::WindowReach(*this, mdi_);
  comPort_ = std::make_unique<vyr::ComPortDialog>(link_, model_, *this, this);
  trace_ = std::make_unique<vyr::TraceMenu>(report_, model_, mdi_, prompter_);
  BuildMenus();
  LoadDiags(diags_);
  Load();
}

VyrTerm::~VyrTerm() {
  // The record windows' handlers reach this window's menus and status line
  // when they lose the focus: they go now, while it is whole, and not when
  // QWidget's destructor hides them after this window's members are gone.
  std::vector<QPointer<QMdiSubWindow>> subs;
  for (QMdiSubWindow* sub : mdi_->subWindowList()) subs.emplace_back(sub);
  for (const QPointer<QMdiSubWindow>& sub : subs) delete sub.data();  // null when another took it along
}

void VyrTerm::BuildStatusBar(QWidget* panel) {
  LabOffLine_ = BorderedLabel(panel, "LabOffLine", "Off Line", "VYR Mode", 0, 45, 3015, 255);
  LabCom_ = BorderedLabel(panel, "LabCom", "No Com", "Com port status", 0, 360, 1440, 255);
  labAssMod_ = BorderedLabel(panel, "labAssMod", "No Value", "Access Module Display", 1470, 360, 1545, 255);
  prgBar_ = new QProgressBar(panel);
  prgBar_->setObjectName(QStringLiteral("prgBar"));
  prgBar_->setToolTip(QStringLiteral("Progress Indicator"));
  prgBar_->setRange(0, 100);
  prgBar_->setValue(0);
  prgBar_->setTextVisible(false);
  PlaceTwips(prgBar_, 3150, 360, 2475, 225);
  labStatus_ = new QLabel(QStringLiteral("Status:"), panel);
  labStatus_->setObjectName(QStringLiteral("labStatus"));
  labStatus_->setAttribute(Qt::WA_TranslucentBackground);
  labStatus_->setFont(platform::ui::OldFont("MS Sans Serif", 9.75));
  labStatus_->move(platform::ui::TwipsToPixelsX(3150, this), 0);
  labStatus_->adjustSize();
  panel->installEventFilter(this);
  LabOffLine_->installEventFilter(this);
  LabCom_->installEventFilter(this);
}

void VyrTerm::BuildMenus() {
  mnuStoreRead_ = menuBar()->addMenu(QStringLiteral("&File"));
  mnuStoreRead_->setObjectName(QStringLiteral("mnuStoreRead"));
  menEdit_ = menuBar()->addMenu(QStringLiteral("&Edit"));
  menEdit_->setObjectName(QStringLiteral("menEdit"));
  menTools_ = menuBar()->addMenu(QStringLiteral("&Tools"));
  menTools_->setObjectName(QStringLiteral("menTools"));
  menWindow_ = menuBar()->addMenu(QStringLiteral("&Window"));
  menWindow_->setObjectName(QStringLiteral("menWindow"));
  menHelp_ = menuBar()->addMenu(QStringLiteral("Help"));
  menHelp_->setObjectName(QStringLiteral("menHelp"));
  menus_ = new VyrTermMenus(*this);
}

void VyrTerm::UpdateClientMenu(const std::string& description, bool isActivate) {
  menus_->UpdateClientMenu(description, isActivate);
}

void VyrTerm::Load() {
  firstActivation_ = true;
  link_.SetInterlocksOn(true);
  // Centred at its design size, then where the user left it.
  resize(platform::ui::TwipsToPixelsX(13170, this), platform::ui::TwipsToPixelsY(6150, this));
  platform::ui::CentreOnScreen(this);
  RestoreFormPosition(this, model_, "Main", false);

  // From here on a failing step is skipped.
  vb::StepByStep steps;
  steps.Try([&] { setWindowTitle(ToQt(MainCaption(model_, version_))); });
  steps.Try([&] {
    const std::string port = platform::settings::GetSetting(model_.programTitle, "Properties", "CommPort", "");
    if (!port.empty()) port_.SetCommPort(vb::CInt(vb::Value(port)));
  });
  steps.Try([&] { port_.SetDeviceOverride(platform::serial::PortsSetting(model_.programTitle)); });
  steps.Try([&] { port_.SetSettings("9600,n,8,1"); });
  // The off-line switch starts on line; an edition without it keeps the
  // label's "Off Line" until the module tells its mode.
  if (model_.hasOffLineMode) steps.Try([&] { status_.ToggleOffLine(); });
}

platform::ui::Printer& VyrTerm::ThePrinter() {
  if (!printer_) printer_ = MakeProgramPrinter(this, prompter_, model_.programTitle);
  return *printer_;
}

void VyrTerm::HandOver(const std::string& text) {
  SetlabStatus(text);
  if (importHandOver) importHandOver(text);
}

// --- StatusBar --------------------------------------------------------------

std::string VyrTerm::LabOffLine() const { return FromQt(LabOffLine_->text()); }
void VyrTerm::SetLabOffLine(const std::string& c) { LabOffLine_->setText(ToQt(c)); }
std::string VyrTerm::LabCom() const { return FromQt(LabCom_->text()); }
void VyrTerm::SetLabCom(const std::string& c) { LabCom_->setText(ToQt(c)); }
std::string VyrTerm::labAssMod() const { return FromQt(labAssMod_->text()); }
void VyrTerm::SetlabAssMod(const std::string& c) { labAssMod_->setText(ToQt(c)); }
std::string VyrTerm::labStatus() const { return FromQt(labStatus_->text()); }
void VyrTerm::SetlabStatus(const std::string& c) {
  labStatus_->setText(ToQt(c));
  // A long text runs past the status line's edge: its tool tip is whole.
  labStatus_->setToolTip(ToQt(c));
  FitStatusLine();
}
int16_t VyrTerm::prgBar() const { return static_cast<int16_t>(prgBar_->value()); }
void VyrTerm::SetprgBar(int16_t value) {
  if (value < 0 || value > 100) vb::Raise(380, "Invalid property value");
  if (prgBar_->value() == value) return;
  // QProgressBar repaints at once on every step it shows, so a command that
  // counts its percents would paint a hundred times; with its updates held
  // the bar is drawn with the window's next paint, at the display's pace.
  const bool idle = prgBar_->value() == 0;
  prgBar_->setUpdatesEnabled(false);
  prgBar_->setValue(value);
  prgBar_->setUpdatesEnabled(true);
  if (idle != (value == 0)) FitStatusLine();
}

void VyrTerm::SetMousePointer(int16_t pointer) {
  if (pointer == mousePointer_) return;
  if (mousePointer_ == vbHourglass) QGuiApplication::restoreOverrideCursor();
  if (pointer == vbHourglass) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  mousePointer_ = pointer;
}

// --- LinkUi -----------------------------------------------------------------

void VyrTerm::ShowMsg(const std::string& text) { vyr::ShowMsg(this, text); }

void VyrTerm::ShowComPortDialog() { comPort_->ShowComPortDialog(); }
bool VyrTerm::ComDialogOpen() const { return comPort_->ComDialogOpen(); }
void VyrTerm::UnloadComDialog() { comPort_->UnloadComDialog(); }

std::string VyrTerm::GetMessage(const std::string& key) { return modVyr::GetMessage(session_, key); }

// --- Events -----------------------------------------------------------------

bool VyrTerm::event(QEvent* e) {
  const bool handled = QMainWindow::event(e);
  if (e->type() == QEvent::WindowActivate && firstActivation_) HandleFirstActivation();
  return handled;
}

void VyrTerm::HandleFirstActivation() {
  firstActivation_ = false;
  if (!startNotice.empty()) {
    // The status line cuts it and the trace may lie behind New/Open.
    const std::string notice = std::exchange(startNotice, {});
    SetMousePointer(vbDefault);
    prompter_.MsgBox(notice, platform::ui::vbInformation);
  }
  const std::string& line = commandLine_;
  if (line.size() < 5) {
    if (fileOpen) fileOpen();
  } else if (line.front() == '"' && line.back() == '"') {
    HandOver("Import:" + line.substr(1, line.size() - 2));
  }
  // Start-up's hourglass ends once the program waits for the user.
  SetMousePointer(vbDefault);
}

bool VyrTerm::eventFilter(QObject* watched, QEvent* e) {
  // The status bar's width follows the window's once the layout has run.
  if (watched == statusPanel_ && e->type() == QEvent::Resize) FitProgressBar();
  if (e->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(e);
    auto* label = static_cast<QWidget*>(watched);
    if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
      if (watched == LabCom_) {
        link_.OpenCloseComPort();
        return true;
      }
      if (watched == LabOffLine_) {
        if (model_.hasOffLineMode) status_.ToggleOffLine();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

void VyrTerm::FitProgressBar() {
  if (statusPanel_ == nullptr || prgBar_ == nullptr) return;
  const int inner = statusPanel_->width();
  const int left = prgBar_->x();
  if (left < inner) prgBar_->resize(inner - left + platform::ui::TwipsToPixelsX(10, this), prgBar_->height());
  FitStatusLine();
}

// The status line is as wide as its text, cut at the window's edge. A text
// wider than that wraps onto the progress bar's line while the bar stands
// idle, and the bar comes back with the first step it shows; the tool tip
// holds a text longer than both lines.
void VyrTerm::FitStatusLine() {
  if (statusPanel_ == nullptr || labStatus_ == nullptr || prgBar_ == nullptr) return;
  const int room = std::max(1, statusPanel_->width() - labStatus_->x());
  const QRect oneLine = labStatus_->fontMetrics().boundingRect(QRect(0, 0, room, statusPanel_->height()),
                                                               Qt::AlignLeft | Qt::AlignTop, labStatus_->text());
  const bool wrap = prgBar_->value() == 0 && (oneLine.width() > room || oneLine.height() > prgBar_->y());
  labStatus_->setWordWrap(wrap);
  labStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Whole lines only: a third would show cut through.
  const int spacing = labStatus_->fontMetrics().lineSpacing();
  const int lines = std::max(1, statusPanel_->height() / spacing);
  if (wrap) labStatus_->setGeometry(labStatus_->x(), 0, room, lines * spacing);
  else labStatus_->adjustSize();
  prgBar_->setVisible(!wrap);
}

void VyrTerm::closeEvent(QCloseEvent* e) {
  if (unloading_) {
    e->accept();
    return;
  }
  unloading_ = true;
  vb::StepByStep steps;
  steps.Try([&] {
    if (port_.PortOpen()) port_.SetPortOpen(false);
  });
  SaveFormPosition(this, model_, "Main");
  e->accept();
  if (closeDown) closeDown();
}

}  // namespace vyr
