// The rule that keeps windows in reach: the places it computes, and the rule
// at work on a main window with a menu bar and a multiple-document area.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "platform/ui/Reach.h"

namespace ui = platform::ui;

namespace {

TEST(UiReach, TopLevelPlaces) {
  const QRect screen(0, 0, 1280, 1024);
  const QRect menu(0, 7, 1280, 22);  // the main window's menu bar
  struct Case {
    const char* what;
    QRect frame;
    bool sizable;
    QRect expected;
  } cases[] = {
      {"below the screen's edge: moved up", {300, 497, 400, 561}, false, {300, 463, 400, 561}},
      {"wholly on the screen: kept", {300, 200, 400, 561}, false, {300, 200, 400, 561}},
      {"left of the screen: moved right", {-50, 300, 200, 100}, false, {0, 300, 200, 100}},
      {"right of the screen: moved left", {1200, 300, 200, 100}, false, {1080, 300, 200, 100}},
      {"over the menu bar: below it", {0, 7, 600, 400}, false, {0, 29, 600, 400}},
      {"over the menu bar, no room below: on the screen", {0, 0, 600, 1010}, false, {0, 0, 600, 1010}},
      {"a sizable one larger than the screen: shrunk", {-10, 40, 1400, 1100}, true, {0, 0, 1280, 1024}},
      {"a fixed one larger than the screen: its corner", {-10, 40, 1400, 1100}, false, {0, 0, 1400, 1100}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::PlaceInReach(c.frame, screen, menu, c.sizable), c.expected) << c.what;
  EXPECT_EQ(ui::PlaceInReach({0, 7, 600, 400}, screen, QRect(), false), QRect(0, 7, 600, 400)) << "no menu";
}

TEST(UiReach, ChildPlaces) {
  const QRect view(0, 0, 870, 340);
  EXPECT_EQ(ui::PlaceChildInView({20, 500, 300, 200}, view), QRect(20, 140, 300, 200)) << "below: moved up";
  EXPECT_EQ(ui::PlaceChildInView({700, 10, 300, 200}, view), QRect(570, 10, 300, 200)) << "right: moved left";
  EXPECT_EQ(ui::PlaceChildInView({40, 60, 640, 512}, view), QRect(40, 0, 640, 512)) << "taller: at the top";
  EXPECT_EQ(ui::PlaceChildInView({30, 30, 100, 100}, view), QRect(30, 30, 100, 100)) << "in sight: kept";
}

class ReachWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    main.setMenuBar(new QMenuBar);
    main.menuBar()->addMenu(QStringLiteral("&File"));
    area = new QMdiArea;
    main.setCentralWidget(area);
    new ui::WindowReach(main, area);
    main.setGeometry(0, 7, 600, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  }
  QRect Screen() const { return main.screen()->availableGeometry(); }
  QMainWindow main;
  QMdiArea* area = nullptr;
};

TEST_F(ReachWindows, ADialogOpensOnTheScreenAndAToolWindowBelowTheMenuBar) {
  QDialog dialog(&main);
  dialog.setFixedSize(300, 200);
  dialog.move(100, Screen().bottom() - 50);
  QRect shown;
  QTimer::singleShot(50, &dialog, [&] {
    shown = dialog.frameGeometry();
    dialog.reject();
  });
  dialog.exec();
  EXPECT_TRUE(Screen().contains(shown)) << shown.y() << " of " << Screen().height();

  QWidget tool(&main, Qt::Tool);
  tool.resize(200, 100);
  tool.move(0, 0);
  tool.show();
  QTest::qWait(10);
  const QRect menu(main.menuBar()->mapToGlobal(QPoint(0, 0)), main.menuBar()->size());
  EXPECT_FALSE(tool.frameGeometry().intersects(menu));
  EXPECT_EQ(tool.frameGeometry().top(), menu.bottom() + 1);
  // Moved by the user afterwards, it stays where it was put.
  tool.move(0, 0);
  QTest::qWait(10);
  EXPECT_EQ(tool.pos(), QPoint(0, 0));
}

TEST_F(ReachWindows, AChildOpensInSightAndTheScrollBarsReachTheRest) {
  // Placed below the visible part, as a saved place or the area's own
  // placement may put it.
  auto* sub = new QMdiSubWindow;
  sub->setWidget(new QWidget);
  sub->resize(300, 2 * area->viewport()->height());
  sub->move(40, area->viewport()->height() + 100);
  area->addSubWindow(sub);
  sub->show();
  QScrollBar* bar = area->verticalScrollBar();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 1000));
  EXPECT_EQ(sub->y(), 0) << "its top in sight";
  EXPECT_TRUE(area->viewport()->rect().contains(sub->pos()));
  EXPECT_GE(bar->maximum() - bar->value(), sub->geometry().bottom() - area->viewport()->rect().bottom());
}

}  // namespace
