#pragma once
// The user at a program's modal windows, for the window tests and the
// journeys: each step waits until the modal window on top is of its kind,
// then acts on it from an event of its own, so that a window the action
// opens is served in turn. A step left waiting behind another modal window
// for the stall time (20 s) fails the test and closes that window rather
// than hold the test until its time-out.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vyr::test {

class ModalUser {
 public:
  // What becomes of a modal window no step waits for: a message box is
  // answered by its default button and a frmMsg by its Ok (Answer), or it
  // is left to whoever else serves the test's modal windows (Leave). Either
  // way it is noted once in seen, by its class name and a box by its text.
  enum class Unasked { Answer, Leave };

  explicit ModalUser(Unasked unasked = Unasked::Answer, std::chrono::milliseconds stall = std::chrono::seconds(20));
  ModalUser(const ModalUser&) = delete;
  ModalUser& operator=(const ModalUser&) = delete;

  template <class W>
  void At(std::function<void(W*)> act) {
    steps_.push_back({[](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
                      [act](QWidget* w) { act(qobject_cast<W*>(w)); }});
  }
  // A message box that must say text, answered with its button of that text.
  void Box(const std::string& text, const QString& button);
  // A SelectOption chooser: the option of that index, then OK.
  void Choose(int index);
  bool Done() const { return steps_.empty(); }

  std::vector<std::string> boxes, choosers, seen;

 private:
  struct Step {
    std::function<bool(QWidget*)> is;
    std::function<void(QWidget*)> act;
  };
  void Poll();

  Unasked unasked_;
  std::chrono::milliseconds stall_;
  std::deque<Step> steps_;
  QPointer<QWidget> last_;  // the unasked window noted last
  QTimer timer_;
  QElapsedTimer idle_;       // since a step was served or the top window changed
  QPointer<QWidget> top_;
};

}  // namespace vyr::test
