#include "tests/support/MenuWalk.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <set>

#include "tests/support/ProgramUser.h"
#include "tests/support/UrlCatcher.h"
#include "vyr/core/forms/frmMsg.h"

namespace vyr::test {

namespace {

bool OursForm(const QWidget* w) { return QByteArray(w->metaObject()->className()).startsWith("vyr::"); }

// Answers every modal window that comes up, once handed to reached.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(const WindowReached& reached) : reached_(reached) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }
  std::string where;
  std::vector<std::string> seen;

 private:
  void Answer() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || answering_) return;
    answering_ = true;
    seen.push_back(Named(w));
    reached_(*w, where + " > " + Named(w), OursForm(w));
    if (auto* msg = qobject_cast<vyr::frmMsg*>(w)) msg->Command1->click();
    else if (auto* box = qobject_cast<QMessageBox*>(w)) box->defaultButton() ? box->defaultButton()->click() : box->reject();
    else if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
    else w->close();
    answering_ = false;
  }
  const WindowReached& reached_;
  QTimer timer_;
  bool answering_ = false;
};

}  // namespace

std::string Named(const QWidget* w) {
  return std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
}

std::vector<ItemWalked> WalkMenus(ModelProgram& p, const std::string& program, const WindowReached& reached,
                                  const ChildCloser& closeChild) {
  std::vector<ItemWalked> walked;
  QMenuBar* bar = p.Main().menuBar();
  ModalAnswerer answerer(reached);
  UrlCatcher shell;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &shell, "open");
  for (QAction* m : bar->actions()) {
    if (!m->menu() || !m->isVisible()) continue;
    for (QAction* item : m->menu()->actions()) {
      if (!item->isVisible() || item->isSeparator() || !item->isEnabled()) continue;
      if (item->text() == QStringLiteral("E&xit")) continue;
      ItemWalked step{m->text().toStdString(), item->text().toStdString(), "", {}};
      step.where = program + " " + step.menu + " > " + step.item;
      SCOPED_TRACE(step.where);
      answerer.where = step.where;
      std::set<QWidget*> before;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) before.insert(top);
      const QList<QMdiSubWindow*> subsBefore = p.Main().Mdi()->subWindowList();
      const size_t modalsBefore = answerer.seen.size();
      const int urlsBefore = static_cast<int>(shell.urls.size());
      const bool checkedBefore = item->isChecked();
      p.Choose(m->menu(), item);
      EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 20000)) << step.where;
      if (QApplication::activeModalWidget()) break;
      QApplication::processEvents();
      // What the item led to: modal windows answered, new windows, a new
      // check mark, the shell asked to open a document, or a rearrangement.
      for (size_t i = modalsBefore; i < answerer.seen.size(); ++i) step.led.push_back(answerer.seen[i]);
      for (QMdiSubWindow* sub : p.Main().Mdi()->subWindowList()) {
        if (subsBefore.contains(sub) || !sub->isVisible() || !sub->widget()) continue;
        step.led.push_back(Named(sub->widget()));
        const std::string where = step.where + " > " + Named(sub->widget());
        reached(*sub->widget(), where, true);
        QPointer<QMdiSubWindow> open(sub);
        if (closeChild) closeChild(*sub, where);
        if (open) open->close();
      }
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || before.count(top) || qobject_cast<QMenu*>(top)) continue;
        step.led.push_back(Named(top));
        reached(*top, step.where + " > " + Named(top), OursForm(top));
        top->close();
      }
      if (item->isCheckable() && item->isChecked() != checkedBefore) step.led.push_back("check mark");
      if (static_cast<int>(shell.urls.size()) > urlsBefore)
        step.led.push_back("document " + shell.urls.back().fileName().toStdString());
      walked.push_back(std::move(step));
    }
  }
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  return walked;
}

}  // namespace vyr::test
