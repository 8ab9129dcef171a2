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

#include "vyr/core/Session.h"
#include "vyr/core/forms/FileDialogsQt.h"
#include "vyr/core/forms/StartupWindows.h"
#include "vyr/core/forms/VyrTermMenus.h"

namespace menustest {

using vyr::DeviceModel;
using vyr::Edition;

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toLocal8Bit());
  }
  QTemporaryDir home_;
};

// One running debug program in this process.
struct Program {
  explicit Program(DeviceModel device = DeviceModel::Taldo)
      : session(vyr::ModelProfile(device, Edition::Debug)), ui(session, {19, 2, 6}, "") {}
  bool Start() {
    if (!vyr::Main(session, ui)) return false;
    Main().activateWindow();
    return QTest::qWaitForWindowExposed(ui.MainWindow());
  }
  vyr::VyrTerm& Main() { return *ui.MainWindow(); }
  vyr::VyrTermMenus& Items() { return Main().Menus(); }
  std::string Status() { return Main().labStatus(); }
  // Opens menu from the menu bar and clicks item in it.
  void Choose(QMenu* menu, QAction* item) {
    QMenuBar* bar = Main().menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << menu->title().toStdString();
    const QRect at = menu->actionGeometry(item);
    ASSERT_FALSE(at.isEmpty()) << item->text().toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, at.center());
  }
  vyr::Session session;
  vyr::StartupWindows ui;
};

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
