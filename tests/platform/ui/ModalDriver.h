#pragma once
// Drives the modal window a call is about to open: the action runs once the
// window is up (from inside its event loop), as the user would act on it.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace testing_ui {

inline void PollModal(std::shared_ptr<std::function<void(QWidget*)>> action) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) {
    QTimer::singleShot(5, [action] { PollModal(action); });
    return;
  }
  (*action)(modal);
}

inline void WhenModal(std::function<void(QWidget*)> action) {
  auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(action));
  QTimer::singleShot(0, [shared] { PollModal(shared); });
}

// A key pressed where the focus is (the window itself without a focus).
inline void PressKey(QWidget* window, Qt::Key key) {
  QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
  QTest::keyClick(target, key);
}

}  // namespace testing_ui
