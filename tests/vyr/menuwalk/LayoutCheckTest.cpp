// The layout check the walk runs finds each fault it is there for: a small
// window with the fault, and the same window without it.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Faces.h"
#include "tests/support/FormLayout.h"

namespace {

// Ends each line with a newline and gives "" for an empty list, which is what the cases without a
// fault compare against.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// A main window with a menu bar and a multiple-document area whose scroll
// bars are off (the state before the area showed them).
struct MainFixture {
  // The menu bar and the area pass to the main window, which deletes them. The window is shown and
  // exposed here because the tests read global positions and the viewport's height from it. A
  // constructor cannot use ASSERT_TRUE, so a failed wait is recorded and the test goes on.
  MainFixture() {
    main.setMenuBar(new QMenuBar);
    main.menuBar()->addMenu(QStringLiteral("&File"));
    area = new QMdiArea;
    main.setCentralWidget(area);
    main.setGeometry(0, 7, 600, 300);
    main.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
  }
  QMainWindow main;
  QMdiArea* area = nullptr;
};

// Top-level windows go through the table first, then one child window is put through three states
// of the area. Both parts look for a piece of the problem's text, or for no text at all.
TEST(LayoutCheck, WhereAWindowLies) {
  MainFixture f;
  const QRect screen = f.main.screen()->availableGeometry();
  struct Case {
    const char* what;
    std::function<QRect()> place;  // the window's frame; empty: a child window
    const char* found;             // a part of the problem ("" for none)
  };
  // In global coordinates, as the windows' frames are, so the cases can be placed against it.
  const QRect menu(f.main.menuBar()->mapToGlobal(QPoint(0, 0)), f.main.menuBar()->size());
  // QRect's bottom is the last row inside it. On a screen with rows 0 to 799 the first dialog
  // starts at 599 and ends at 998, 199 rows too low; likewise bottom() + 1 is the first row clear
  // of the menu bar.
  const Case cases[] = {
      {"a dialog below the screen's edge", [&] { return QRect(300, screen.bottom() - 200, 300, 400); }, "lies off the screen"},
      {"a dialog on the screen", [&] { return QRect(300, 200, 300, 400); }, ""},
      {"a window over the menu bar", [&] { return QRect(0, menu.top(), 200, 100); }, "covers the main window's title or menu bar"},
      {"a window below the menu bar", [&] { return QRect(0, menu.bottom() + 1, 200, 100); }, ""},
  };
  for (const Case& c : cases) {
    QWidget w(&f.main, Qt::Tool);
    const QRect frame = c.place();
    // Shown before the margins are taken, since the frame's size is not known until the window is
    // up.
    w.show();
    // The place is the frame's; the platform's frame takes some of the size.
    const QMargins margins(w.geometry().left() - w.frameGeometry().left(), w.geometry().top() - w.frameGeometry().top(),
                           w.frameGeometry().right() - w.geometry().right(),
                           w.frameGeometry().bottom() - w.geometry().bottom());
    // resize() counts without the frame but move() places the frame's corner. With margins of 2
    // left, right and below and 20 above, a 300 x 400 frame needs a 296 x 378 window.
    w.resize(frame.size().shrunkBy(margins));
    w.move(frame.topLeft());
    QTest::qWait(10);
    // If the platform put the window elsewhere, the case would measure another place than it
    // names, so the test stops.
    ASSERT_EQ(w.frameGeometry(), frame) << c.what;
    const std::string found = Joined(vyr::test::WindowReachProblems(w, f.main, c.what));
    if (*c.found) EXPECT_NE(found.find(c.found), std::string::npos) << c.what << ": " << found;
    else EXPECT_EQ(found, "") << c.what;
  }

  // A child window reaching below the visible part: out of reach without the
  // area's scroll bars, in reach with them.
  f.area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* sub = new QMdiSubWindow;
  sub->setWidget(new QWidget);
  f.area->addSubWindow(sub);
  // Starts at the viewport's top and is 150 higher than it, so the lower end lies outside.
  sub->setGeometry(10, 0, 200, f.area->viewport()->height() + 150);
  sub->show();
  QTest::qWait(10);
  EXPECT_NE(Joined(vyr::test::WindowReachProblems(*sub->widget(), f.main, "child")).find("px below"), std::string::npos);
  f.area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QTest::qWait(10);
  EXPECT_EQ(Joined(vyr::test::WindowReachProblems(*sub->widget(), f.main, "child")), "");
  // Now even the top edge is 20 below the viewport, and this is reported although the scroll bars
  // are allowed.
  sub->move(10, f.area->viewport()->height() + 20);
  QTest::qWait(10);
  EXPECT_NE(Joined(vyr::test::WindowReachProblems(*sub->widget(), f.main, "child")).find("out of sight"), std::string::npos);
}

// "Description:" in a label of that width, in a frame of the window.
void LabelInFrame(QWidget& w, int width) {
  // The label is the window's grandchild, so the check has to look inside frames to find it.
  auto* frame = new QFrame(&w);
  frame->setGeometry(0, 0, 200, 60);
  (new QLabel(QStringLiteral("Description:"), frame))->setGeometry(5, 5, width, 20);
}

TEST(LayoutCheck, CutCaptionsShortListsUnreadableEntriesAndFaces) {
  struct Case {
    const char* what;
    std::function<void(QWidget&)> build;
    const char* found;
  };
  // Set on each window and inherited by its children, so that only the case with a font of its own
  // has a face to report.
  const QFont face = platform::ui::FormDefaultFont();
  const Case cases[] = {
      {"a label in a frame cut", [](QWidget& w) { LabelInFrame(w, 40); }, "cuts its caption"},
      {"a label in a frame whole", [](QWidget& w) { LabelInFrame(w, 150); }, ""},
      {"a list one row high",
       [](QWidget& w) {
         auto* list = new QListWidget(&w);
         list->addItems({QStringLiteral("Rising"), QStringLiteral("Falling")});
         // One row plus the frame above and below: a row of 18 and a frame of 1 give 20. The
         // entries go in first, because without a row there is no height to ask for.
         list->setGeometry(0, 0, 150, list->sizeHintForRow(0) + 2 * list->frameWidth());
       },
       "less than two rows"},
      {"an entry cut without tool tip or scroll bar",
       [](QWidget& w) {
         auto* list = new QListWidget(&w);
         list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
         list->addItem(QStringLiteral("Low frequency output of the pulses"));
         list->setGeometry(0, 0, 80, 120);
       },
       "cuts its entry"},
      {"an entry cut with its tool tip",
       [](QWidget& w) {
         auto* list = new QListWidget(&w);
         list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
         auto* item = new QListWidgetItem(QStringLiteral("Low frequency output of the pulses"), list);
         item->setToolTip(item->text());
         list->setGeometry(0, 0, 80, 120);
       },
       ""},
      {"an entry cut with a scroll bar",
       [](QWidget& w) {
         // The scroll bar policy stays at Qt's default, as needed, so the long entry can be
         // scrolled into view.
         auto* list = new QListWidget(&w);
         list->addItem(QStringLiteral("Low frequency output of the pulses"));
         list->setGeometry(0, 0, 80, 120);
       },
       ""},
      {"a face the map does not hand out",
       [](QWidget& w) {
         auto* label = new QLabel(QStringLiteral("x"), &w);
         label->setFont(QFont(QStringLiteral("DejaVu Serif")));
         label->setGeometry(0, 0, 50, 20);
       },
       "shows its text in"},
  };
  for (const Case& c : cases) {
    QWidget w;
    w.setFont(face);
    w.resize(300, 200);
    // Built before show(), since children added to a window already visible stay hidden until
    // shown themselves.
    c.build(w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    std::vector<std::string> found = vyr::test::FormLayoutProblems(w, c.what);
    // Both checks run on every case, so a case without a fault must pass the two of them.
    for (const std::string& more : vyr::test::FaceProblems(w, c.what)) found.push_back(more);
    const std::string all = Joined(found);
    if (*c.found) EXPECT_NE(all.find(c.found), std::string::npos) << c.what << ": " << all;
    else EXPECT_EQ(all, "") << c.what;
  }
}

}  // namespace
