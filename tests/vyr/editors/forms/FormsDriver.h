#pragma once
// Drives the dialogs of the editors as the user does: the modal window of a
// given name once it is up (also over another modal window), clicks on
// controls and cells, keys where the focus is.
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "tests/support/ShownPicture.h"

namespace editorstest {

inline void PollNamed(QString name, std::shared_ptr<std::function<void(QWidget*)>> action, int tries) {
  QWidget* modal = QApplication::activeModalWidget();
  if ((modal == nullptr || !modal->isVisible() || modal->objectName() != name) && tries > 0) {
    QTimer::singleShot(5, [name, action, tries] { PollNamed(name, action, tries - 1); });
    return;
  }
  if (modal != nullptr && modal->objectName() == name) (*action)(modal);
}

// Runs action on the modal window named name once it shows (for about 10 s).
inline void WhenShown(const QString& name, std::function<void(QWidget*)> action) {
  auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(action));
  QTimer::singleShot(0, [name, shared] { PollNamed(name, shared, 2000); });
}

template <class T>
T* Child(QWidget* window, const QString& name) {
  T* found = window->findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name.toStdString();
  return found;
}

inline void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
// Check boxes and option buttons take the click on their box.
inline void ClickBox(QWidget* control) {
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(6, control->height() / 2));
}
inline void ClickCell(QAbstractItemView* view, const QModelIndex& index, bool twice = false) {
  view->scrollTo(index);
  const QPoint at = view->visualRect(index).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  if (twice) QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}
// A click on a grid's row number (its row header).
inline void ClickRowNumber(QTableView* grid, int row) {
  grid->scrollTo(grid->model()->index(row, 0));
  QHeaderView* numbers = grid->verticalHeader();
  const QPoint at(numbers->width() / 2, numbers->sectionViewportPosition(row) + numbers->sectionSize(row) / 2);
  QTest::mouseClick(numbers->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}
// Opens the cell's editor as F2 does, types text over what it holds and
// commits it with Return. The editor is found as the view's own focus child,
// not the application's focus widget: without a window manager (xvfb-run) no
// window is active and the application has no focus widget at all.
inline void TypeIntoCell(QAbstractItemView* view, const QModelIndex& index, const QString& text) {
  ClickCell(view, index);
  QTest::keyClick(view, Qt::Key_F2);
  QWidget* editor = view->viewport()->focusWidget();
  ASSERT_TRUE(editor != nullptr && editor->isVisible()) << "no cell editor opened";
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
}
inline void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
  QTest::keyClick(target, key, mods);
  // An item view commits a cell's edit from the event loop.
  QCoreApplication::processEvents();
}

// Under a real display (xvfb-run) a window can be kept as a picture in
// $VYR_SCREENSHOT_DIR.
inline void Shot(QWidget* w, const char* name) {
  if (const QString dir = qEnvironmentVariable("VYR_SCREENSHOT_DIR"); !dir.isEmpty()) {
    QTest::qWait(300);
    EXPECT_TRUE(vyr::test::ShownPicture(w).save(dir + "/" + name));
  }
}

}  // namespace editorstest
