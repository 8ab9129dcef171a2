#pragma once
// The window's thread waits for another program's lock on a database with
// its windows answering: each wait runs the event loop on a timer (never a
// sleep, never a loop that spins), so the windows paint and their timers
// run; after a moment a small box names the file held and what waits for
// it, and Esc or its Cancel stops the wait (the statement then fails as
// locked, saying so). While a wait runs, what the user types is kept and
// given to its window once the wait is over (and a box its failure opens
// is closed), and clicks and closes of the other windows are refused, so
// no command starts inside a command.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/LockWait.h"

class QEvent;
class QLabel;

namespace platform::ui {

class LockWaitBox : public QObject, public platform::db::LockWaiter {
  Q_OBJECT
 public:
  // Runs the waits of the thread that makes it (the window's) while it lives.
  LockWaitBox();
  ~LockWaitBox() override;
  LockWaitBox(const LockWaitBox&) = delete;
  LockWaitBox& operator=(const LockWaitBox&) = delete;

  bool Wait(const platform::db::LockWaiting& what, int waitedMs, int longestMs) override;
  void Ended() override;

  // The box while a wait shows it (null otherwise).
  QWidget* Box() const { return box_; }
  // How long a wait runs before its box shows: a brief lock shows none.
  static constexpr int kShowAfterMs = 300;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window the wait is for: the active one, else the one a closed
  // dialog was over.
  static QWidget* WaitingWindow();
  void ShowBox(const QString& text);
  void Cancel();
  void Replay();

  platform::db::LockWaiter* before_;
  bool waiting_ = false;
  bool cancelled_ = false;
  QPointer<QWidget> box_;
  QLabel* text_ = nullptr;
  QPointer<QWidget> over_;   // the window the wait began in
  QPointer<QWidget> modal_;  // the modal dialog open then, if any
  // The keys typed meanwhile, each with the window or object it was for.
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> typed_;
  // Ends a wait whose statement did not say so: once no Wait came for a while.
  QTimer idle_;
  // Gives the keys typed to their windows once no box since the wait is up.
  QTimer replay_;
};

}  // namespace platform::ui
