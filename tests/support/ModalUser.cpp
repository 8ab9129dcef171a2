#include "tests/support/ModalUser.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/forms/frmMsg.h"

namespace vyr::test {

ModalUser::ModalUser(Unasked unasked, std::chrono::milliseconds stall) : unasked_(unasked), stall_(stall) {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
  idle_.start();
}

void ModalUser::Box(const std::string& text, const QString& button) {
  At<QMessageBox>([this, text, button](QMessageBox* box) {
    boxes.push_back(box->text().toStdString());
    EXPECT_EQ(box->text().toStdString(), text);
    for (QAbstractButton* b : box->buttons())
      if (b->text().remove('&') == button) return b->click();
    ADD_FAILURE() << "no " << button.toStdString() << " in " << text;
    box->reject();
  });
}

void ModalUser::Choose(int index) {
  At<vyr::SelectOption>([this, index](vyr::SelectOption* d) {
    ASSERT_LT(static_cast<size_t>(index), d->OneOfTheFollowing.size());
    QRadioButton* option = d->OneOfTheFollowing[static_cast<size_t>(index)];
    choosers.push_back(option->text().toStdString());
    // On its circle: a wide option takes no click beyond its text.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    QTest::mouseClick(d->OK, Qt::LeftButton);
  });
}

void ModalUser::Poll() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w || !w->isVisible()) return;
  if (w != top_) {
    top_ = w;
    idle_.restart();
  }
  if (!steps_.empty() && !steps_.front().is(w) && idle_.elapsed() > stall_.count()) {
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
    Step step = steps_.front();
    steps_.pop_front();
    last_ = nullptr;
    idle_.restart();
    // Out of the timer's own event: an action that opens a modal window
    // must leave the timer free to serve it.
    QTimer::singleShot(0, [step, target = QPointer<QWidget>(w)] {
      if (target) step.act(target);
    });
    return;
  }
  if (w == last_) return;
  last_ = w;
  seen.push_back(w->metaObject()->className());
  auto* box = qobject_cast<QMessageBox*>(w);
  if (box) seen.back() += ": " + box->text().toStdString();
  if (unasked_ == Unasked::Leave) return;
  if (box) {
    last_ = nullptr;
    box->defaultButton() ? box->defaultButton()->click() : box->reject();
  } else if (auto* msg = qobject_cast<vyr::frmMsg*>(w)) {
    last_ = nullptr;
    msg->Command1->click();
  }
}

}  // namespace vyr::test
