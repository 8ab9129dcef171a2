// The search dialog by keys and clicks on a real database: the opening
// search, a search superseded by typing, picks by Enter, SQL that fails or
// would write, and the chooser of an OK without a pick.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <sqlite3.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QImage>
#include <QTimer>
#include <QToolTip>

#include "platform/db/Database.h"
#include "platform/db/LockWait.h"
#include "platform/ui/ListTabStops.h"
#include "tests/support/HeldLock.h"
#include "tests/support/Silence.h"
#include "tests/support/WideValue.h"
#include "tests/vyr/editors/EditorsFixture.h"
#include "tests/vyr/editors/forms/FormsDriver.h"
#include "vyr/editors/SeekSql.h"
#include "vyr/editors/forms/Seek.h"

namespace editorstest {
namespace {

using vyr::editors::AndYouShallFind;
namespace fs = std::filesystem;

class SeekDialog : public EditorsTest {
 protected:
  void SetUp() override { UseWithRows(DeviceModel::Taldo); }
  void UseWithRows(DeviceModel model) {
    Use(model);
    // Enough rows that listing them takes many yields.
    Exec("CREATE TABLE SeekRows (Code TEXT, Name TEXT, Num LONG)");
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
         "INSERT INTO SeekRows SELECT printf('  K%04d', i), CASE WHEN i % 2 THEN 'odd' ELSE 'even' END, i FROM n");
  }
  std::string Find(const std::string& f0, const std::string& f1 = "False", const std::string& base = kBase) {
    return AndYouShallFind(nullptr, model_, *db_, *prompter_, "Code", f0, "Name", f1, "Num", "False", base,
                           "ORDER BY SeekRows.Num", "Find a row");
  }
  static constexpr const char* kBase = "SELECT SeekRows.* FROM SeekRows";
  static QString Status(QWidget* w) { return Child<QLabel>(w, "ReportStatus")->text(); }
  static QListWidget* List(QWidget* w) { return Child<QListWidget>(w, "List1"); }
  // No search runs or waits for its turn.
  static bool Ended(QWidget* w) {
    auto* seek = static_cast<vyr::editors::Seek*>(w);
    return !seek->QueryRunning && !seek->Timer1->isActive();
  }
  static bool Idle(QWidget* w) { return static_cast<vyr::editors::Seek*>(w)->QueryRunning == false && Status(w).isEmpty(); }
};

TEST_F(SeekDialog, TheOpeningSearchListsEverythingAndEnterPicksTheSelectedLine) {
  WhenShown("Seek", [&](QWidget* w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    EXPECT_EQ(List(w)->count(), 1000);
    EXPECT_EQ(List(w)->item(0)->text(), "  K0001\todd\t1");
    EXPECT_EQ(Child<QLabel>(w, "Result")->text(), "K0001") << "the first row is preselected, trimmed";
    EXPECT_FALSE(Child<QLineEdit>(w, "Filter(2)")->isEnabled());
    QTest::keyClicks(Child<QLineEdit>(w, "Filter(0)"), "K00");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    EXPECT_EQ(List(w)->count(), 99);
    Shot(w, "search-dialog.png");
    List(w)->setFocus();
    QTest::keyClick(List(w), Qt::Key_Down);
    QTest::keyClick(List(w), Qt::Key_Down);
    QTest::keyClick(List(w), Qt::Key_Return);
  });
  EXPECT_EQ(Find("", ""), "K0003");
}

// Each field of the listed rows is a column: a field starts right of the
// widest field before it in the lines in sight, so "Setup flags" and its
// address do not run together.
TEST_F(SeekDialog, TheListShowsEachFieldInAColumn) {
  Exec("UPDATE SeekRows SET Name = 'Setup flags of the module' WHERE Num = 7");
  std::vector<double> widest, starts;
  WhenShown("Seek", [&](QWidget* w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    QListWidget* list = List(w);
    EXPECT_EQ(list->count(), 1000);
    const QFontMetricsF metrics(list->font());
    for (int i = 0; i < list->count(); ++i) {
      if (!list->viewport()->rect().intersects(list->visualItemRect(list->item(i)))) continue;
      const QStringList fields = list->item(i)->text().split('\t');
      widest.resize(std::max(widest.size(), static_cast<size_t>(fields.size())));
      for (int f = 0; f < fields.size(); ++f) widest[f] = std::max(widest[f], metrics.horizontalAdvance(fields[f]));
    }
    // The list as the user sees it: its lines in sight drawn.
    list->viewport()->repaint();
    starts = platform::ui::ColumnStarts(list);
    Click(Child<QPushButton>(w, "CmdCancel"));
  });
  Find("", "");
  ASSERT_EQ(widest.size(), 3u);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_GT(starts[1], starts[0] + widest[0]);
  EXPECT_GT(starts[2], starts[1] + widest[1]) << "the long name ends before the number";
}

// Filtered to a few short rows, each field still starts under its name, as
// it does for the whole list; a field too wide for the room before the next
// name is cut short there, and its line shows whole in the tool tip.
TEST_F(SeekDialog, AFewRowsStandUnderTheFieldNames) {
  std::vector<double> few, wide;
  QString tip;
  std::vector<int> names;
  const auto starts = [](QListWidget* list) {
    list->viewport()->repaint();
    return platform::ui::ColumnStarts(list);
  };
  WhenShown("Seek", [&](QWidget* w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    QListWidget* list = List(w);
    for (const char* name : {"FldLab(0)", "FldLab(1)", "FldLab(2)"}) names.push_back(Child<QLabel>(w, name)->x() - list->x());
    QTest::keyClicks(Child<QLineEdit>(w, "Filter(0)"), "K000");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    EXPECT_EQ(list->count(), 9);
    few = starts(list);
    Shot(w, "search-dialog-filtered.png");
    // A name wider than the room before the number's caption.
    Exec("UPDATE SeekRows SET Name = '" + std::string(60, 'W') + "' WHERE Num = 3");
    QTest::keyClicks(Child<QLineEdit>(w, "Filter(0)"), "3");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    EXPECT_EQ(list->count(), 1);
    wide = starts(list);
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    tip = QToolTip::text();
    Click(Child<QPushButton>(w, "CmdCancel"));
  });
  Find("", "");
  ASSERT_EQ(few.size(), 3u);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_NEAR(few[1], names[1], 1.0) << "the name under its caption";
  EXPECT_NEAR(few[2], names[2], 1.0) << "the number under its caption, not trailing the name";
  ASSERT_EQ(wide.size(), 3u);
  EXPECT_NEAR(wide[2], names[2], 1.0) << "a name wider than its room leaves the number under its caption";
  EXPECT_NE(tip.indexOf(QString(60, 'W')), -1) << tip.toStdString();
}

TEST_F(SeekDialog, TypingDuringASearchLeavesOnlyTheNewestResult) {
  int listedFirst = -1;
  WhenShown("Seek", [&](QWidget* w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    auto* filter = Child<QLineEdit>(w, "Filter(1)");
    // The second key arrives once the search for the first lists its rows;
    // what that one listed shows when the newer one clears the list.
    bool sent = false;
    auto typed = QObject::connect(List(w)->model(), &QAbstractItemModel::rowsInserted, w, [&] {
      if (sent || List(w)->count() != 1) return;
      sent = true;
      QTimer::singleShot(0, filter, [filter] { QTest::keyClicks(filter, "d"); });
    });
    auto cleared = QObject::connect(List(w)->model(), &QAbstractItemModel::modelAboutToBeReset, w, [&] {
      if (sent && listedFirst < 0) listedFirst = List(w)->count();
    });
    QTest::keyClicks(filter, "o");
    EXPECT_TRUE(QTest::qWaitFor([&] { return listedFirst >= 0; }, 20000));
    QObject::disconnect(typed);
    QObject::disconnect(cleared);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    for (int i = 0; i < List(w)->count(); ++i) ASSERT_TRUE(List(w)->item(i)->text().contains("odd")) << i;
    EXPECT_EQ(List(w)->count(), 500);
    Click(Child<QPushButton>(w, "CmdCancel"));
  });
  EXPECT_EQ(Find("", ""), "");
  EXPECT_GE(listedFirst, 1);
  EXPECT_LT(listedFirst, 10) << "the superseded search stopped at its next row";
}

// A search that would run for hours: the window answers while it runs,
// typing starts a newer search that it gives way to, and Cancel stops it and
// closes the dialog, with no box for the stopped searches.
TEST_F(SeekDialog, ASlowSearchLeavesTheWindowAnsweringAndStopsForTypingAndCancel) {
  const QString endless = QStringLiteral(
      "SELECT * FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
      "SELECT max(x) AS Code, 'odd' AS Name, 0 AS Num FROM c)");
  WhenShown("Seek", [&](QWidget* w) {
    auto* seek = static_cast<vyr::editors::Seek*>(w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    // Bounds no test waits out: only a stop ends the search.
    seek->Bounds.steps = int64_t{1} << 50;
    auto* sql = Child<QPlainTextEdit>(w, "LabSQL");
    auto* blanks = Child<QLineEdit>(w, "Filter(0)");
    auto* report = Child<QCheckBox>(w, "ShowReportControls");
    Child<QPlainTextEdit>(w, "LabOrderBy")->clear();
    sql->setPlainText(endless);
    QTest::keyClicks(blanks, " ");
    EXPECT_EQ(Status(w), vyr::editors::kSeekStatusSelecting);
    EXPECT_TRUE(seek->QueryRunning);
    // The window answers while it searches.
    ClickBox(report);
    EXPECT_FALSE(List(w)->isVisible());
    ClickBox(report);
    EXPECT_TRUE(List(w)->isVisible());
    EXPECT_TRUE(seek->QueryRunning);
    sql->setPlainText(QString::fromLatin1(kBase));
    QTest::keyClicks(Child<QLineEdit>(w, "Filter(1)"), "odd");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000)) << "the slow search gave way";
    EXPECT_EQ(List(w)->count(), 500);
    sql->setPlainText(endless);
    QTest::keyClicks(blanks, " ");
    EXPECT_EQ(Status(w), vyr::editors::kSeekStatusSelecting);
    Click(Child<QPushButton>(w, "CmdCancel"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ended(w); }, 20000)) << "Cancel stopped the search";
  });
  EXPECT_EQ(Find("", ""), "");
  EXPECT_TRUE(prompter_->Calls().empty()) << prompter_->Calls().front().prompt;
}

// The list as the screen shows it, opening after opening: every field in
// its column each time, so the picture of the lines in sight is the same.
TEST_F(SeekDialog, TheColumnsLineUpTheSameOnEveryOpening) {
  Exec("UPDATE SeekRows SET Name = 'Setup flags of the module' WHERE Num = 7");
  std::vector<QImage> shown;
  for (int opening = 0; opening < 4; ++opening) {
    WhenShown("Seek", [&](QWidget* w) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
      QTest::qWait(50);  // the paints the filling asked for
      QListWidget* list = List(w);
      const QPoint at = list->viewport()->mapTo(w, QPoint(0, 0));
      const QImage screen = w->screen()->grabWindow(w->winId()).toImage();
      shown.push_back(screen.copy(QRect(at, list->viewport()->size())));
      Click(Child<QPushButton>(w, "CmdCancel"));
    });
    Find("", "");
  }
  ASSERT_EQ(shown.size(), 4u);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_TRUE(shown[i] == shown[0]) << "opening " << i + 1 << " differs";
}

// A bound no healthy window comes near, however loaded the machine: the
// silences this test is about were seconds to minutes long.
qint64 SilenceBoundMs() {
  const char* v = getenv("VYR_TEST_SILENCE_BOUND_MS");
  return v && *v ? std::atoll(v) : 1500;
}

// Cancel and the close box while the search is inside one of the program's
// SQL functions, which would run for many seconds, or waits for a lock
// another program holds: the window's thread never waits for the search,
// and no box follows.
TEST_F(SeekDialog, CancelAndTheCloseBoxAnswerAtOnceInsideASlowFunctionOrALockWait) {
  // Two halves: one printf past half the length limit grows a byte at a
  // time, minutes under the sanitizer's allocator, where no stop reaches.
  const std::string wide = "(printf('%.495000c', 'a') & printf('%.495000c', 'a'))";
  const std::string almost = "printf('%.400000c', 'a') & 'b'";
  const struct {
    const char* what;
    std::string where;  // "" for the lock
  } cases[] = {
      {"like", wide + " LIKE printf('%.1990c', '?') & 'b'"},
      {"InStr", "InStr(" + wide + ", " + almost + ") > 0"},
      {"Replace", "Replace(" + wide + ", " + almost + ", 'c') = ''"},
      // SQLite's own matchers, which the program's replace.
      {"GLOB", wide + " GLOB '*' & printf('%.1990c', 'a') & 'b'"},
      {"like with an escape", "like('%' & printf('%.1990c', 'a') & 'b', " + wide + ", '!')"},
      {"GLOB for every row of a recursive query",
       "EXISTS (SELECT 1 FROM (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100) "
       "SELECT n FROM r WHERE " + wide + " GLOB '*' & printf('%.1990c', 'a') & 'b' & n))"},
      {"a lock another program holds", ""},
  };
  platform::db::SetLockWait(600000);
  for (const auto& c : cases) {
    for (const bool closeBox : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (closeBox ? ", close box" : ", Cancel"));
      const bool lock = c.where.empty();
      // Another program's, which waits itself for the read lock of the
      // search stopped last.
      std::unique_ptr<vyr::test::HeldLock> holder;
      if (lock) {
        holder = std::make_unique<vyr::test::HeldLock>(db_->Name());
        ASSERT_TRUE(holder->Held()) << holder->Said();
      }
      vyr::test::Silence live;
      WhenShown("Seek", [&](QWidget* w) {
        auto* seek = static_cast<vyr::editors::Seek*>(w);
        if (!lock) {
          EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
          seek->Bounds.steps = int64_t{1} << 50;  // only a stop ends it
          Child<QPlainTextEdit>(w, "LabSQL")->setPlainText(QString::fromStdString(
              "SELECT * FROM (SELECT Code, Name, Num FROM SeekRows WHERE " + c.where + ") AS SeekRows"));
          Child<QPlainTextEdit>(w, "LabOrderBy")->clear();
          QTest::keyClicks(Child<QLineEdit>(w, "Filter(0)"), " ");
        }
        // Well inside the function, or the wait.
        QTest::qWait(300);
        EXPECT_TRUE(seek->QueryRunning);
        live.Start();
        if (closeBox) w->close();
        else Click(Child<QPushButton>(w, "CmdCancel"));
        EXPECT_FALSE(w->isVisible());
      });
      EXPECT_EQ(Find("", ""), "");
      const qint64 silence = live.LongestMs();
      std::printf("window figures: %s%s: longest silence %lld ms\n", c.what, closeBox ? " (close box)" : "",
                  static_cast<long long>(silence));
      EXPECT_LT(silence, SilenceBoundMs()) << "the window waited for the search";
      EXPECT_TRUE(prompter_->Calls().empty()) << prompter_->Calls().front().prompt;

    }
  }
  platform::db::SetLockWait(5000);
}

// A statement as long as a search runs, pasted as one line without a space,
// in the SQL box: the box takes it whole, the window answers while it lays
// the line out, undoes and redoes it and while the search runs it, and what
// is typed after it is kept. A paste that would make the text longer than a
// search runs, whole or added to what the box holds, is refused with a word
// and changes nothing; a statement past the search's limit is told in a box
// of its beginning and end.
TEST_F(SeekDialog, AStatementAsLongAsASearchRunsPastesWholeAndALongerOneIsRefused) {
  using vyr::editors::kSeekMaxLength;
  // One line without a space: a text of one letter as long as it takes.
  auto notText = [](int length) {
    const std::string head = "SELECT * FROM SeekRows WHERE Name <> '";
    return QString::fromStdString(head + std::string(length - head.size() - 1, 'x') + "'");
  };
  // The IN list that one build died of, the numbers from 1.
  QString inList = QStringLiteral("SELECT * FROM SeekRows WHERE Num IN (1");
  for (int i = 2; inList.size() < 1'290'000; ++i) inList += QLatin1Char(',') + QString::number(i);
  inList += QLatin1Char(')');
  // The statement run is the box's text and the filter's condition.
  const QString longest = notText(kSeekMaxLength - 64);
  for (DeviceModel model : kBothModels) {
    SCOPED_TRACE(model == DeviceModel::Taldo ? "Taldo" : "Merin");
    UseWithRows(model);
    WhenShown("Seek", [&](QWidget* w) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
      ClickBox(Child<QCheckBox>(w, "ShowReportControls"));
      auto* sql = Child<QPlainTextEdit>(w, "LabSQL");
      Child<QPlainTextEdit>(w, "LabOrderBy")->clear();
      sql->setFocus();
      // Each paste is posted, as the window system gives it, so the pings
      // are answered between it and what follows.
      auto paste = [&](const QString& text, bool all) {
        QGuiApplication::clipboard()->setText(text);
        if (all) QTest::keyClick(sql, Qt::Key_A, Qt::ControlModifier);
        else QTest::keyClick(sql, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::postEvent(sql, new QKeyEvent(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier));
        QCoreApplication::postEvent(sql, new QKeyEvent(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier));
      };
      vyr::test::Silence pinged(20);
      pinged.Start();
      paste(longest, true);
      EXPECT_TRUE(QTest::qWaitFor([&] { return sql->document()->characterCount() - 1 == longest.size(); }, 60000));
      EXPECT_TRUE(sql->toPlainText() == longest) << "the box took it whole";
      // Undone, and done again.
      QTest::keyClick(sql, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_TRUE(sql->toPlainText() == QString::fromLatin1(kBase));
      QTest::keyClick(sql, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      EXPECT_TRUE(sql->toPlainText() == longest);
      // Typing in it is taken: its closing quote again.
      QTest::keyClick(sql, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(sql, Qt::Key_Backspace);
      QTest::keyClicks(sql, "'");
      EXPECT_TRUE(sql->toPlainText() == longest);
      QTest::keyClicks(Child<QLineEdit>(w, "Filter(1)"), "odd");
      EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 60000)) << Status(w).toStdString();
      EXPECT_EQ(List(w)->count(), 500) << "the search ran it";
      const qint64 silence = pinged.LongestMs();
      std::printf("window figures: pasting %lld characters: longest silence %lld ms\n",
                  static_cast<long long>(longest.size()), static_cast<long long>(silence));
      // The line laid out at word boundaries took 43 s.
      EXPECT_LT(silence, 4 * SilenceBoundMs()) << "the window waited for the paste";

      // Past the limit: whole, or added at the end of what is held.
      const struct {
        const char* what;
        QString text;
        bool all;
        qsizetype length;
      } refused[] = {
          {"longer", inList, true, inList.size()},
          {"added at its end", QString(100, QLatin1Char('y')), false, longest.size() + 100},
      };
      for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        paste(r.text, r.all);
        QTest::qWait(50);
        EXPECT_TRUE(sql->toPlainText() == longest) << "nothing pasted";
        EXPECT_EQ(Status(w).toStdString(), "Not pasted: " + std::to_string(r.length) + " characters, past the " +
                                               std::to_string(kSeekMaxLength) + " a search takes.");
      }
      // With its ORDER BY the statement is past what a search runs: its box
      // shows its beginning and its end, not a megabyte to lay out.
      auto* orderBy = Child<QPlainTextEdit>(w, "LabOrderBy");
      orderBy->setPlainText(QString(200, QLatin1Char(' ')) + QStringLiteral("ORDER BY SeekRows.Num"));
      prompter_->AnswerEnter();
      QTest::keyClicks(Child<QLineEdit>(w, "Filter(1)"), " ");
      EXPECT_TRUE(QTest::qWaitFor([&] { return Ended(w); }, 60000));
      EXPECT_EQ(Status(w), vyr::editors::kSeekStatusSqlError);
      ASSERT_EQ(prompter_->Calls().size(), 1u);
      const std::string box = prompter_->Calls().front().prompt;
      EXPECT_LT(box.size(), 5 * vyr::editors::kSeekBoxEnds);
      EXPECT_EQ(box.rfind("SELECT * FROM SeekRows WHERE Name <> 'xxx", 0), 0u) << box.substr(0, 100);
      EXPECT_NE(box.find("characters not shown"), std::string::npos);
      EXPECT_NE(box.find("AND Name LIKE '*odd *' " + std::string(200, ' ') + "ORDER BY SeekRows.Num\r\n"),
                std::string::npos)
          << box.substr(box.size() - 300);
      EXPECT_NE(box.find("past its limit"), std::string::npos) << box.substr(box.size() - 300);
      orderBy->clear();
      // A paste within it is taken.
      paste(QString::fromLatin1(kBase), true);
      EXPECT_TRUE(QTest::qWaitFor([&] { return sql->toPlainText() == QString::fromLatin1(kBase); }, 20000));
      Click(Child<QPushButton>(w, "CmdCancel"));
    });
    EXPECT_EQ(Find("", ""), "");
    EXPECT_EQ(prompter_->Calls().size(), 1u) << "the one box";
  }
}

TEST_F(SeekDialog, AFilterWithAQuoteAndNoMatchKeepTheEarlierList) {
  Exec("INSERT INTO SeekRows VALUES ('It''s', 'quoted', 0)");
  WhenShown("Seek", [&](QWidget* w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    EXPECT_EQ(List(w)->count(), 1);
    EXPECT_EQ(Child<QLabel>(w, "Result")->text(), "It's");
    QTest::keyClicks(Child<QLineEdit>(w, "Filter(0)"), "zz");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ended(w); }, 20000));
    EXPECT_EQ(Status(w), vyr::editors::kSeekStatusNoMatch);
    EXPECT_EQ(List(w)->count(), 1);
    Click(Child<QPushButton>(w, "CmdOK"));
  });
  EXPECT_EQ(Find("'"), "It's");
}

TEST_F(SeekDialog, TypedStatementsAreSearchedForNotRun) {
  Exec("INSERT INTO SeekRows VALUES ('x''; DELETE FROM SeekRows; --', '50% off', 0)");
  WhenShown("Seek", [&](QWidget* w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    QTest::keyClicks(Child<QLineEdit>(w, "Filter(0)"), "'; DELETE FROM SeekRows; --");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    ASSERT_EQ(List(w)->count(), 1);
    EXPECT_EQ(List(w)->item(0)->text(), "x'; DELETE FROM SeekRows; --\t50% off\t0");
    QTest::keyClicks(Child<QLineEdit>(w, "Filter(1)"), "0% o");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    EXPECT_EQ(List(w)->count(), 1);
    Click(Child<QPushButton>(w, "CmdOK"));
  });
  EXPECT_EQ(Find("", ""), "x'; DELETE FROM SeekRows; --");
  EXPECT_TRUE(prompter_->Calls().empty());
  EXPECT_EQ(Count("SELECT * FROM SeekRows"), 1001);
}

TEST_F(SeekDialog, EditedSqlThatFailsOrWritesRunsNothingAndSaysSo) {
  WhenShown("Seek", [&](QWidget* w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
    ClickBox(Child<QCheckBox>(w, "ShowReportControls"));
    EXPECT_FALSE(List(w)->isVisible());
    auto* sql = Child<QPlainTextEdit>(w, "LabSQL");
    for (const char* text : {"SELECT Nothing FROM Nowhere", "DELETE SeekRows.* FROM SeekRows"}) {
      sql->setPlainText(QString::fromLatin1(text));
      prompter_->AnswerEnter();
      QTest::keyClicks(Child<QLineEdit>(w, "Filter(0)"), "K");
      // Checked on the search's thread, as it runs.
      EXPECT_TRUE(QTest::qWaitFor([&] { return Status(w) == vyr::editors::kSeekStatusSqlError; }, 20000));
      EXPECT_TRUE(QTest::qWaitFor([&] { return Ended(w); }, 20000));
      Child<QLineEdit>(w, "Filter(0)")->clear();
    }
    Click(Child<QPushButton>(w, "CmdCancel"));
  });
  EXPECT_EQ(Find(""), "");
  ASSERT_EQ(prompter_->Calls().size(), 2u);
  EXPECT_EQ(prompter_->Calls()[0].title, "Select records Error");
  // The box shows what was searched, not the statement's parameter mark.
  EXPECT_EQ(prompter_->Calls()[1].prompt.rfind("DELETE SeekRows.* FROM SeekRows  WHERE Code LIKE '*K*' ORDER BY", 0),
            0u)
      << prompter_->Calls()[1].prompt;
  EXPECT_EQ(Count("SELECT * FROM SeekRows"), 1000);
}

TEST_F(SeekDialog, OkWithoutAPickAsksAndCanStayOpen) {
  WhenShown("Seek", [&](QWidget* w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status(w) == vyr::editors::kSeekStatusNoMatch; }, 20000));
    EXPECT_EQ(List(w)->count(), 0);
    WhenShown("SelectOption", [](QWidget* chooser) {
      EXPECT_EQ(chooser->windowTitle(), "Go to code, operator error.");
      EXPECT_TRUE(Child<QPlainTextEdit>(chooser, "txtMessage")->toPlainText().startsWith("Type in the field boxes"));
      Click(Child<QPushButton>(chooser, "OK"));
    });
    Click(Child<QPushButton>(w, "CmdOK"));
    EXPECT_TRUE(w->isVisible()) << "the first option keeps the dialog open";
    WhenShown("SelectOption", [](QWidget* chooser) {
      ClickBox(Child<QRadioButton>(chooser, "OneOfTheFollowing(1)"));
      Click(Child<QPushButton>(chooser, "OK"));
    });
    Click(Child<QPushButton>(w, "CmdOK"));
  });
  EXPECT_EQ(Find("", "", "SELECT SeekRows.* FROM SeekRows WHERE Num < 0"), "");
}

// What the process has written to files and pipes so far (/proc/self/io).
long long BytesWritten() {
  long long written = -1;
  if (FILE* f = fopen("/proc/self/io", "r")) {
    char name[64];
    long long value = 0;
    while (fscanf(f, "%63s %lld", name, &value) == 2)
      if (std::string(name) == "wchar:") written = value;
    fclose(f);
  }
  return written;
}

// Searches that would take the machine's memory or its disk. Each runs in a
// process of its own, this test run again on one case, whose address space the
// test caps at what it has at the start and 768 MB more, and its files at
// 256 MB: the dialog stops each search at its bounds with its error box, having
// written next to nothing and grown SQLite's heap by little more than a search
// may hold, and then searches again.
TEST_F(SeekDialog, HeavySearchesStopAtTheirBoundsAndTheDialogSearchesAgain) {
  const struct {
    const char* what;
    std::string sql;
    const char* orderBy;
  } cases[] = {
      {"wide values of a cross join",
       "SELECT a.*, b.*, " + testsupport::WideValueSql(900000) + " FROM MemMapEdit a, MemMapEdit b", ""},
      {"a large blob from a recursive subquery",
       "SELECT * FROM (WITH RECURSIVE r(n, b) AS (SELECT 1, randomblob(900000) UNION ALL SELECT n + 1, b FROM r "
       "WHERE n < 100000) SELECT n AS Code, b AS Name, n AS Num FROM r)",
       ""},
      {"a four-way cross join", "SELECT a.*, b.*, c.*, d.* FROM Range a, Range b, Range c, Range d", ""},
      // Rows SQLite sorts or keeps apart before the first is held.
      {"wide values of a cross join, sorted",
       "SELECT * FROM (SELECT a.MemKey AS Code, a.Description AS Name, a.AddDec AS Num, " +
           testsupport::WideValueSql(900000) + " AS w FROM MemMapEdit a, MemMapEdit b) AS MemMapEdit",
       "ORDER BY MemMapEdit.Name"},
      {"a recursive union of random rows",
       "SELECT * FROM (WITH RECURSIVE r(n, b) AS (SELECT 1, randomblob(900000) UNION SELECT n + 1, "
       "randomblob(900000) FROM r WHERE n < 100000) SELECT max(n) AS Code, count(*) AS Name, 0 AS Num FROM r)",
       ""},
  };
  constexpr const char* kCaseVariable = "VYR_HEAVY_SEARCH_CASE";
  constexpr const char* kFigures = "search figures: ";
  if (const char* only = getenv(kCaseVariable)) {
    // The process of one case.
    const auto& c = cases[std::atoi(only)];
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers reserve address space of their own.
    long pages = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
      if (fscanf(f, "%ld", &pages) != 1) pages = 0;
      fclose(f);
    }
    ASSERT_GT(pages, 0);
    const rlim_t ceiling = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (768ull << 20);
    const rlimit limit{ceiling, ceiling};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
#endif
    const rlimit files{256ull << 20, 256ull << 20};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &files), 0);
    WhenShown("Seek", [&](QWidget* w) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
      ClickBox(Child<QCheckBox>(w, "ShowReportControls"));
      Child<QPlainTextEdit>(w, "LabSQL")->setPlainText(QString::fromStdString(c.sql));
      Child<QPlainTextEdit>(w, "LabOrderBy")->setPlainText(QString::fromLatin1(c.orderBy));
      prompter_->AnswerEnter();
      sqlite3_int64 heap = 0, peak = 0;
      sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &heap, &peak, 1);
      const long long written = BytesWritten();
      QElapsedTimer took;
      took.start();
      QTest::keyClicks(Child<QLineEdit>(w, "Filter(1)"), " ");
      EXPECT_TRUE(QTest::qWaitFor([&] { return Ended(w); }, 300000));
      const long long wrote = BytesWritten() - written;
      sqlite3_int64 now = 0;
      sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &peak, 0);
      printf("%s%s: %lld bytes written, SQLite heap up to %lld bytes more, %lld ms\n", kFigures, c.what, wrote,
             static_cast<long long>(peak - heap), static_cast<long long>(took.elapsed()));
      EXPECT_EQ(Status(w), vyr::editors::kSeekStatusSqlError);
      ASSERT_FALSE(prompter_->Calls().empty());
      const std::string box = prompter_->Calls().back().prompt;
      EXPECT_NE(box.find("ran past its limit"), std::string::npos) << box.substr(0, 300);
      ASSERT_GE(written, 0);
      EXPECT_LT(wrote, 1 << 20) << "the search kept its temporary storage in memory";
      EXPECT_LT(peak - heap, vyr::editors::kSeekMaxTempBytes + 24 * vyr::editors::kSeekMaxLength);
      // The same dialog searches again.
      Child<QPlainTextEdit>(w, "LabSQL")->setPlainText(QString::fromLatin1(kBase));
      Child<QPlainTextEdit>(w, "LabOrderBy")->setPlainText(QStringLiteral("ORDER BY SeekRows.Num"));
      ClickBox(Child<QCheckBox>(w, "ShowReportControls"));
      QTest::keyClicks(Child<QLineEdit>(w, "Filter(0)"), "K00");
      EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(w); }, 20000));
      EXPECT_EQ(List(w)->count(), 99);
      Click(Child<QPushButton>(w, "CmdCancel"));
    });
    Find("", "");
    return;
  }
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string filter = "--gtest_filter=" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) +
                             "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    std::vector<std::string> env{std::string(kCaseVariable) + "=" + std::to_string(i)};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp, argv{const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (const size_t at = said.find(kFigures); at != std::string::npos)
      std::cout << said.substr(at, said.find('\n', at) - at) << std::endl;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "ended with a failure")
        << ":\n" << said.substr(said.size() > 3000 ? said.size() - 3000 : 0);
  }
}

}  // namespace
}  // namespace editorstest
