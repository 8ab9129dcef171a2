#include "vyr/core/forms/StartupWindows.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/ui/QtPrompter.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/DiagKeys.h"

namespace vyr {

namespace {

// The item of the main window that a hand-over writes.
constexpr char kHandOverItem[] = "labStatus";

bool IsInQuotes(const std::string& text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

bool IsQuotedPath(const std::string& line) { return line.size() > 4 && IsInQuotes(line); }

// A data folder's definitions older than the shipped ones: the trace (which
// opens) and the status line name both files; the start that brought the
// shipped file in also says so in a box.
void ReportDefinitions(VyrTerm& main, const shippeddefinitions::Outcome& definitions) {
  if (definitions.notice.empty()) return;
  main.TheReport().ReportText(ReportErrorShowTrace, definitions.notice);
  main.TheStatus().ShowStatus("Status: " + definitions.notice);
  if (definitions.changed) main.startNotice = definitions.notice;
}

}  // namespace

std::string CommandLineOf(int argc, char** argv) {
  // One argument not in quotes names a file, as a desktop entry's %f, a file
  // manager and a shell hand it over: it is the quoted path a file
  // association gave, made absolute, as a running instance that takes it
  // over works in a folder of its own.
  if (argc == 2 && argv[1][0] != '\0' && !IsInQuotes(argv[1])) {
    std::error_code failed;
    const std::filesystem::path path = std::filesystem::absolute(argv[1], failed);
    return vb::Utf8ToWin1252("\"" + (failed ? std::string(argv[1]) : path.string()) + "\"");
  }
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  // Arguments (file names) are UTF-8 on Linux whatever LANG says; the
  // program's texts are Windows-1252, turned back into UTF-8 at each open.
  return vb::Utf8ToWin1252(line);
}

StartupWindows::StartupWindows(Session& session, ProgramVersion version, std::string commandLine)
    : session_(session), version_(version), commandLine_(std::move(commandLine)),
      picturePath_(Splash::PicturePath()), link_(session.ProgramTitle()) {
  link_.onActivate = [this] {
    if (!main_) return;
    if (main_->isMinimized()) main_->showNormal();
    main_->raise();
    main_->activateWindow();
  };
  link_.onPoke = [this](const std::string& item, const std::string& text) {
    if (main_ && item == kHandOverItem) main_->HandOver(text);
  };
  // Refusals are counted, not each told: a peer that sends refused
  // requests without end moves the count on the status line, and adds a
  // line to the trace only at the first refusal and at each tenfold count.
  link_.onRefused = [this](const std::string& why) {
    ++refusals_;
    long power = 1;
    while (power < refusals_) power *= 10;
    const bool told = power == refusals_;
    const std::string text =
        refusals_ == 1 ? why : why + " (" + std::to_string(refusals_) + " hand-overs refused since the start)";
    if (!main_) {
      if (told) std::fprintf(stderr, "%s\n", text.c_str());
    } else if (told) {
      main_->TheReport().ReportMessage(ReportError, text);
    } else {
      main_->TheStatus().ShowStatus("Status: " + text);
    }
  };
}

StartupWindows::~StartupWindows() {
  if (hourglass_) QGuiApplication::restoreOverrideCursor();
}

void StartupWindows::SetHourglass() {
  if (hourglass_) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  hourglass_ = true;
}

bool StartupWindows::HandOverToRunningInstance() {
  try {
    if (link_.Listen()) return false;
    // Another instance answers on the program's socket: it comes to the
    // front, and takes the file when one was named in quotes.
    const std::string& line = commandLine_;
    const bool poke = IsQuotedPath(line);
    const std::string text = poke ? "Import:" + line.substr(1, line.size() - 2) : std::string();
    // Nobody answering after all: this instance runs on as the first one.
    return link_.HandOver(kHandOverItem, text, poke);
  } catch (...) {
    return false;
  }
}

Splash& StartupWindows::TheSplash() {
  if (!splash_) splash_ = std::make_unique<Splash>(session_.Profile(), version_);
  return *splash_;
}

std::shared_future<QImage> StartupWindows::SplashPicture() {
  std::lock_guard<std::mutex> hold(pictureMutex_);
  if (!picture_.valid()) picture_ = std::async(std::launch::async, &Splash::ReadPicture).share();
  return picture_;
}

bool StartupWindows::SplashPictureFound() { return QFileInfo::exists(picturePath_); }

void StartupWindows::ShowSplash() {
  SplashPicture();
  TheSplash().show();
  TheSplash().raise();
  splashWaitOver_ = false;
  // Ends a wait for the splash's paint that nothing else ends.
  QTimer::singleShot(splashPaintWait, &TheSplash(), [this] { splashWaitOver_ = true; });
}

bool StartupWindows::SplashPainted() {
  return !splash_ || !splash_->isVisible() || splash_->PaintedWithPicture() || splashWaitOver_;
}

void StartupWindows::FocusSplash() {
  TheSplash().activateWindow();
  TheSplash().setFocus();
}

void StartupWindows::LoadSplashPicture() {
  // Read once: shut-down's splash reads the file again.
  std::shared_future<QImage> picture;
  {
    std::lock_guard<std::mutex> hold(pictureMutex_);
    picture = std::exchange(picture_, {});
  }
  if (picture.valid()) TheSplash().LoadPicture(picture.get());
  else TheSplash().LoadPicture();
}

void StartupWindows::Progress(const std::string& text) { TheSplash().SetProgress(text); }

void StartupWindows::DoEvents() { QCoreApplication::processEvents(); }

void StartupWindows::WaitForEvents() {
  // The splash paints once the window manager has mapped it. A hand-over
  // stays in its socket, and a key in its queue, until the main window is
  // there to take it.
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeSocketNotifiers |
                                  QEventLoop::ExcludeUserInputEvents);
}

void StartupWindows::WakeUp() {
  if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
    events->wakeUp();
}

void StartupWindows::HideSplash() { splash_.reset(); }

void StartupWindows::LoadMainWindow() {
  main_ = std::make_unique<VyrTerm>(session_, version_, commandLine_);
  if (hourglass_) {
    // The main window keeps the pointer from here on.
    QGuiApplication::restoreOverrideCursor();
    hourglass_ = false;
    main_->SetMousePointer(vbHourglass);
  }
  main_->closeDown = [this] {
    CloseDown(session_, *this);
    QCoreApplication::exit(failed_ ? 1 : 0);
  };
  if (addOn) addOn(*main_, session_, version_);
  ReportDefinitions(*main_, session_.Definitions());
}

void StartupWindows::SetMainWindowCaption(const std::string& caption) {
  main_->setWindowTitle(QString::fromStdString(caption));
}

void StartupWindows::SetMainWindowIcon() {
  // The analog-input editor's picture: the analog input's wiring diagram.
  const std::string key = kDiagKeys[0];
  if (main_->Diags().Contains(key)) main_->setWindowIcon(QIcon(QPixmap::fromImage(main_->Diags().Picture(key))));
}

void StartupWindows::ShowMainWindow() {
  main_->show();
  main_->raise();
  main_->activateWindow();
}

void StartupWindows::UnloadOtherWindows() {
  if (main_) {
    QList<QMdiSubWindow*> children = main_->Mdi()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->close();
  }
  // Top-level windows: the last made first.
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    QWidget* w = *it;
    if (w == main_.get() || w == splash_.get() || !w->isVisible()) continue;
    w->close();
  }
}

void StartupWindows::FatalMessage(const vb::RuntimeError& error) {
  failed_ = true;
  splash_.reset();
  if (hourglass_) {
    QGuiApplication::restoreOverrideCursor();
    hourglass_ = false;
  }
  std::fprintf(stderr, "%s: %s\n", session_.ProgramTitle().c_str(), vb::UntrappedText(error).c_str());
  platform::ui::QtPrompter(main_.get(), session_.ProgramTitle())
      .MsgBox(vb::UntrappedText(error), platform::ui::vbCritical);
}

int RunProgram(int argc, char** argv, DeviceModel device, Edition edition, ProgramVersion version,
               MainWindowAddOn addOn) {
  QApplication app(argc, argv);
  // Closing the main window runs the shut-down, which ends the loop.
  QApplication::setQuitOnLastWindowClosed(false);
  // The forms' own face and size wherever a form names none.
  platform::ui::UseFormDefaultFont();
  Session session(ModelProfile(device, edition));
  StartupWindows ui(session, version, CommandLineOf(argc, argv));
  ui.addOn = std::move(addOn);
  if (!Main(session, ui)) return ui.Failed() ? 1 : 0;
  return QApplication::exec();
}

}  // namespace vyr
