#include "platform/ui/LockWaitBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <iterator>

#include "platform/ui/Text.h"

namespace platform::ui {

namespace {

// One turn of the event loop between two tries of the lock.
constexpr int kTurnMs = 10;

// The user's input other than keys: refused to every window but the box.
constexpr QEvent::Type kInput[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                   QEvent::Wheel,            QEvent::ContextMenu,        QEvent::TabletPress,
                                   QEvent::TabletRelease,    QEvent::TouchBegin,         QEvent::TouchUpdate,
                                   QEvent::TouchEnd,         QEvent::DragEnter,          QEvent::Drop};

bool IsInput(QEvent::Type type) { return std::find(std::begin(kInput), std::end(kInput), type) != std::end(kInput); }

}  // namespace

LockWaitBox::LockWaitBox() : before_(platform::db::SetLockWaiter(this)) {
  idle_.setSingleShot(true);
  idle_.setInterval(100 * kTurnMs);
  connect(&idle_, &QTimer::timeout, this, [this] { Ended(); });
  replay_.setInterval(2 * kTurnMs);
  connect(&replay_, &QTimer::timeout, this, &LockWaitBox::Replay);
}

LockWaitBox::~LockWaitBox() {
  platform::db::SetLockWaiter(before_);
  Ended();
}

QWidget* LockWaitBox::WaitingWindow() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  // None is active a moment after a dialog closes: a dialog still open,
  // else the program's first window on the screen, which it was over.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  const QWidgetList windows = QApplication::topLevelWidgets();
  const auto shown = std::find_if(windows.begin(), windows.end(), [](QWidget* w) {
    return w->isVisible() && w->windowType() == Qt::Window && !w->parentWidget();
  });
  return shown != windows.end() ? *shown : nullptr;
}

bool LockWaitBox::Wait(const platform::db::LockWaiting& what, int waitedMs, int longestMs) {
  if (!waiting_) {
    waiting_ = true;
    cancelled_ = false;
    over_ = WaitingWindow();
    modal_ = QApplication::activeModalWidget();
    qApp->installEventFilter(this);
  }
  if (waitedMs >= kShowAfterMs) {
    QString doing = ToQt(what.doing);
    if (!doing.isEmpty()) doing[0] = doing[0].toUpper();
    const QString file = what.file.empty() ? QStringLiteral("its database") : QString::fromStdString(what.file);
    const QString text = QStringLiteral("Another program holds a lock on\n%1.\n\n%2 waits for it: %3 s of %4 s.\n"
                                        "Esc or Cancel stops the wait.")
                             .arg(file, doing)
                             .arg(waitedMs / 1000)
                             .arg(longestMs / 1000);
    if (!box_) ShowBox(text);
    else if (text_) text_->setText(text);
  }
  idle_.start();
  QEventLoop turn;
  QTimer::singleShot(kTurnMs, &turn, &QEventLoop::quit);
  turn.exec();
  return !cancelled_;
}

void LockWaitBox::ShowBox(const QString& text) {
  // A box that never takes the keys: they stay with the window they were
  // typed into (kept till the wait is over), Esc included.
  auto* box = new QWidget(over_, Qt::Tool | Qt::WindowDoesNotAcceptFocus);
  box->setObjectName(QStringLiteral("LockWaitBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setAttribute(Qt::WA_ShowWithoutActivating);
  box->setWindowTitle(QStringLiteral("Waiting for a database"));
  auto* layout = new QVBoxLayout(box);
  text_ = new QLabel(box);
  text_->setObjectName(QStringLiteral("LockWaitText"));
  layout->addWidget(text_);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), box);
  cancel->setObjectName(QStringLiteral("LockWaitCancel"));
  cancel->setFocusPolicy(Qt::NoFocus);
  connect(cancel, &QPushButton::clicked, this, &LockWaitBox::Cancel);
  row->addWidget(cancel);
  layout->addLayout(row);
  box_ = box;
  text_->setText(text);
  // Wide enough for the window manager's title too.
  box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 60);
  box->adjustSize();
  if (over_) box->move(over_->frameGeometry().center() - box->rect().center());
  box->show();
}

void LockWaitBox::Cancel() { cancelled_ = true; }

void LockWaitBox::Ended() {
  idle_.stop();
  if (!waiting_) return;
  waiting_ = false;
  qApp->removeEventFilter(this);
  if (box_) {
    box_->hide();
    box_->deleteLater();
  }
  box_ = nullptr;
  text_ = nullptr;
  replay_.start();
}

void LockWaitBox::Replay() {
  // What was typed meanwhile goes to its window in its order once the
  // program is back where the wait began: a box the statement's failure
  // opens drops keys for the windows it blocks, so they wait till it closes.
  QWidget* then = modal_ && modal_->isVisible() ? modal_.data() : nullptr;
  if (waiting_ || QApplication::activeModalWidget() != then) return;
  replay_.stop();
  for (auto& [receiver, event] : typed_)
    if (receiver) QCoreApplication::postEvent(receiver, event.release());
  typed_.clear();
}

bool LockWaitBox::eventFilter(QObject* watched, QEvent* event) {
  if (!waiting_) return false;
  const QEvent::Type type = event->type();
  const bool onBox = box_ && watched->isWidgetType() &&
                     (watched == box_ || box_->isAncestorOf(static_cast<QWidget*>(watched)));
  const bool onBoxWindow = box_ && watched == box_->windowHandle();
  switch (type) {
    case QEvent::ShortcutOverride:
      // No shortcut starts a command meanwhile: the key is kept as typed.
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod: {
      // Keys reach a window first, then its focus widget: kept at the
      // first. Keys sent to a widget itself come from the user too.
      if (!watched->isWindowType() && !event->spontaneous() && !onBox) return false;
      auto* key = type == QEvent::InputMethod ? nullptr : static_cast<QKeyEvent*>(event);
      if (key && key->key() == Qt::Key_Escape) {
        if (type == QEvent::KeyPress) Cancel();
        return true;
      }
      QObject* to = onBox || onBoxWindow ? static_cast<QObject*>(over_ ? over_->windowHandle() : nullptr) : watched;
      if (to) typed_.emplace_back(to, event->clone());
      return true;
    }
    case QEvent::Close:
      // Only the box closes meanwhile; its close stops the wait.
      if (onBox || onBoxWindow) {
        Cancel();
        return false;
      }
      // The window manager's close reaches the window first; code that
      // closes a widget meanwhile is not refused.
      if (watched->isWindowType()) {
        event->ignore();
        return true;
      }
      return false;
    default:
      break;
  }
  if (IsInput(type)) return !(onBox || onBoxWindow);
  return false;
}

}  // namespace platform::ui
