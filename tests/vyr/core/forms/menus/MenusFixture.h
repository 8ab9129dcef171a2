#pragma once
// What the menu tests share: one running debug program in this process,
// clicks on its menu bar, and answers to the modal windows its items open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/support/Folders.h"
#include "tests/support/RunningProgram.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/forms/FileDialogsQt.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/core/forms/VyrTermMenus.h"

namespace menustest {

using vyr::DeviceModel;
using vyr::Edition;

// A fresh per-user data folder for each test.
class Menus : public ::testing::Test {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

// One running debug program in this process.
using Program = vyr::test::RunningProgram;

// Runs step on the modal window of type T once it is up; a timer checks, so
// the window's own event loop runs in between.
template <typename T>
void OnModal(std::function<void(T*)> step) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, step] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    step(window);
  });
  timer->start();
}

// Types path into the open dialog and confirms with Enter; an empty path
// cancels with Escape.
inline void AnswerOpenDialog(const QString& path) {
  OnModal<vyr::VyrFileDialog>([path](vyr::VyrFileDialog* dialog) {
    if (path.isEmpty()) {
      QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, path);
    dialog->selectFile(path);
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

}  // namespace menustest
