#pragma once
// Finding and clicking the trim dialog's controls as the user does.
#include <QCheckBox>
#include <QTest>
#include <QWidget>
#include <string>

namespace trimtest {

template <class T>
T* Named(QWidget* window, const std::string& name) {
  return window->findChild<T*>(QString::fromStdString(name));
}

inline QCheckBox* Chk(QWidget* window, int group, int index) {
  return Named<QCheckBox>(window, "chkT" + std::to_string(group) + "(" + std::to_string(index) + ")");
}

inline void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
// Check boxes and option buttons take the click on their box.
inline void ClickToggle(QWidget* control) {
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(6, control->height() / 2));
}

}  // namespace trimtest
