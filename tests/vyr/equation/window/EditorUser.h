#pragma once
// The user at the equation editor's modal windows, for the window tests and
// the journey of both models: each step waits for the window on top to be
// of its kind, then acts on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/forms/frmMsg.h"
#include "vyr/equation/forms/Equation.h"

namespace equtest {

// The user at the modal windows: each step waits for the window on top to
// be of its kind, then acts on it. Any other window that comes up is kept
// by its class name (and a message box by its text) in seen.
class User {
 public:
  using Act = std::function<void(QWidget*)>;
  User() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
    idle_.start();
  }
  template <class W>
  void At(std::function<void(W*)> act) {
    steps_.push_back({[](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
                      [act](QWidget* w) { act(qobject_cast<W*>(w)); }});
  }
  // A message box answered with its button of that text.
  void Box(const std::string& text, const QString& button) {
    At<QMessageBox>([this, text, button](QMessageBox* box) {
      boxes.push_back(box->text().toStdString());
      EXPECT_EQ(box->text().toStdString(), text);
      for (QAbstractButton* b : box->buttons())
        if (b->text().remove('&') == button) return b->click();
      ADD_FAILURE() << "no " << button.toStdString() << " in " << text;
      box->reject();
    });
  }
  // A SelectOption chooser: option index, then OK.
  void Choose(int index) {
    At<vyr::SelectOption>([this, index](vyr::SelectOption* d) {
      ASSERT_LT(static_cast<size_t>(index), d->OneOfTheFollowing.size());
      choosers.push_back(d->OneOfTheFollowing[static_cast<size_t>(index)]->text().toStdString());
      // On its circle: a wide option takes no click beyond its text.
      QRadioButton* option = d->OneOfTheFollowing[static_cast<size_t>(index)];
      QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
      QTest::mouseClick(d->OK, Qt::LeftButton);
    });
  }
  bool Done() const { return steps_.empty(); }
  std::vector<std::string> boxes, choosers, seen;

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    if (w != top_) {
      top_ = w;
      idle_.restart();
    }
    // A modal window that stays on top unserved for long would hold the test
    // until its time-out: fail and close it instead.
    if (!steps_.empty() && !steps_.front().is(w) && idle_.elapsed() > 20000) {
      ADD_FAILURE() << "stuck at " << w->metaObject()->className() << " with " << steps_.size() << " steps left";
      steps_.clear();
      idle_.restart();
      QTimer::singleShot(0, [target = QPointer<QWidget>(w)] {
        if (target) target->close();
      });
      return;
    }
    // The step's own window first: one seen before its step came to the
    // front (a busy machine shows the editor again before the next dialog)
    // still serves that step.
    if (!steps_.empty() && steps_.front().is(w)) {
      auto step = steps_.front();
      steps_.pop_front();
      last_ = nullptr;
      idle_.restart();
      // Out of the timer's own event: an action that opens a modal window
      // must leave the timer free to serve it.
      QPointer<QWidget> target = w;
      QTimer::singleShot(0, [step, target] {
        if (target) step.act(target);
      });
      return;
    }
    if (w == last_) return;
    // A window no step waits for: noted once, and a box closed by Enter.
    last_ = w;
    seen.push_back(w->metaObject()->className());
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      seen.back() += ": " + box->text().toStdString();
      last_ = nullptr;
      box->defaultButton() ? box->defaultButton()->click() : box->reject();
    } else if (auto* msg = qobject_cast<vyr::frmMsg*>(w)) {
      last_ = nullptr;
      msg->Command1->click();
    }
  }
  struct Step {
    std::function<bool(QWidget*)> is;
    Act act;
  };
  std::deque<Step> steps_;
  QWidget* last_ = nullptr;
  QTimer timer_;
  QElapsedTimer idle_;
  QPointer<QWidget> top_;
};

inline void ClickRow(QListWidget* list, int row) {
  list->scrollToItem(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A click on the editor's keypad key of control index i.
inline void Key(vyr::Equation* e, int i) { QTest::mouseClick(e->cmdCommands[static_cast<size_t>(i)], Qt::LeftButton); }

// From the list's first line: Read, and Ch1 from its chooser.
inline void KeyInReadCh1(User& user) {
  user.At<vyr::Equation>([](vyr::Equation* e) {
    ClickRow(e->cmdsList, 0);
    Key(e, 4);  // Read
  });
  user.Choose(0);  // Ch1
}

inline std::vector<std::string> Rows(QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

}  // namespace equtest
