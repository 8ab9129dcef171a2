// The older model's status note: one window, the latest text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "platform/ui/Reach.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/program/forms/frmLabel.h"

namespace {

int LabelWindows() {
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("frmLabel")) ++count;
  return count;
}

TEST(StatusLabel, ASecondCallReplacesTheTextInTheSameWindow) {
  vyr::StatusLabel status;
  EXPECT_EQ(status.Window(), nullptr);
  status.ShowStatusLabel("Programing..");
  vyr::frmLabel* first = status.Window();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->Label1->text().toStdString(), "Programing..");
  status.ShowStatusLabel("Modify Wizard");
  EXPECT_EQ(status.Window(), first);
  EXPECT_EQ(first->Label1->text().toStdString(), "Modify Wizard");
  EXPECT_EQ(LabelWindows(), 1);
  status.Unload();
  EXPECT_FALSE(first->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(LabelWindows(), 0);
  // Shown again after an unload: a fresh window.
  status.ShowStatusLabel("Again");
  EXPECT_EQ(LabelWindows(), 1);
  EXPECT_EQ(status.Window()->Label1->text().toStdString(), "Again");
}

TEST(StatusLabel, ALongTextWidensTheNoteAndAShortOneKeepsItsSize) {
  struct Case {
    const char* text;
    bool wider;
  } cases[] = {{"Programing..", false},
               {"Calibrate Input in Engineering Units", false},
               {"Calibrate Input in Engineering Units (Cal to Measurements)", true}};
  for (const Case& c : cases) {
    vyr::StatusLabel status;
    status.ShowStatusLabel(c.text);
    vyr::frmLabel* w = status.Window();
    ASSERT_NE(w, nullptr);
    const QLabel* label = w->Label1;
    EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text())) << c.text;
    EXPECT_TRUE(w->rect().contains(label->geometry())) << c.text;
    // Wider than the form only where the text needs it.
    const bool needs = label->fontMetrics().horizontalAdvance(label->text()) > platform::ui::TwipsToPixelsX(2895);
    EXPECT_EQ(needs, c.wider) << c.text << " in " << label->font().family().toStdString();
    EXPECT_EQ(w->width() > platform::ui::TwipsToPixelsX(3255), needs) << c.text << ": " << w->width();
    status.Unload();
  }
}

// The form places the note on the screen's top left corner, where the main
// window's menus are: shown beside a main window (which keeps its windows in
// reach), it lies below the menu bar, wholly on the screen, as its text
// changes during a run.
TEST(StatusLabel, TheNoteCoversNoMenuOfTheMainWindow) {
  QMainWindow main;
  main.setMenuBar(new QMenuBar);
  for (const char* menu : {"&File", "&Edit", "&Tools", "&Window", "Help"})
    main.menuBar()->addMenu(QString::fromLatin1(menu));
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  new platform::ui::WindowReach(main, area);
  main.setGeometry(0, 7, 600, 433);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  const QRect menu(main.menuBar()->mapToGlobal(QPoint(0, 0)), main.menuBar()->size());
  const QRect screen = main.screen()->availableGeometry();

  vyr::StatusLabel status;
  for (const char* text : {"Programing..", "Modify Wizard", "Calibrate Input in Engineering Units"}) {
    status.ShowStatusLabel(text);
    QTest::qWait(10);
    vyr::frmLabel* note = status.Window();
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->frameGeometry().intersects(menu)) << text << " at y " << note->frameGeometry().top();
    EXPECT_TRUE(screen.contains(note->frameGeometry())) << text;
    const QLabel* label = note->Label1;
    EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text())) << text;
  }
  status.Unload();
}

TEST(StatusLabel, WindowAsDesigned) {
  vyr::frmLabel w;
  EXPECT_EQ(platform::ui::Tag(&w), "Label");
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w.windowFlags() & Qt::Tool);  // no task-bar entry
  EXPECT_EQ(w.geometry(), platform::ui::TwipsRect(465, 75, 3255, 285));  // on the screen, not on a window
  EXPECT_EQ(w.Label1->geometry(), platform::ui::TwipsRect(120, 0, 2895, 255));
  EXPECT_EQ(w.Label1->alignment(), Qt::AlignCenter);
  EXPECT_TRUE(w.Label1->font().bold());
  EXPECT_TRUE(w.Label1->font().italic());
  EXPECT_EQ(w.palette().color(QPalette::Window), QApplication::palette().color(QPalette::ToolTipBase));
}

}  // namespace
