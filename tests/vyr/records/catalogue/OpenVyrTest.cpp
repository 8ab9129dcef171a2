// The New/Open dialog by clicks and keys: what each tab lists, New and
// Open, rename in place, sorting, deletion, the script chooser and the
// saved place and widths.
#include <iomanip>
#include <locale>
#include <sstream>

#include "platform/settings/Settings.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Runtime.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "vyr/core/link/StatusBar.h"

namespace cataloguetest {
namespace {

using Opened = std::vector<std::pair<std::string, int32_t>>;
using Texts = std::vector<std::string>;
// Tests that loop over both models call Use at the start of each pass and count on it starting
// afresh. The second pass expects just its own rows, messages and opened windows, so anything
// carried over from Taldo would fail under Merin.
constexpr vyr::DeviceModel kModels[] = {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin};

// 1/15/2026 9:05:00 and 3/2/2025 17:40:00.
const double kMorning = vb::DateSerial(2026, 1, 15).serial + vb::TimeSerial(9, 5, 0).serial;
// The whole part of a serial is the day and the fraction is the time: 17:40 is 1060 of 1440
// minutes, about 0.7361. This date has the later time of day but the earlier day of the two, so a
// mix-up of columns or rows shows.
const double kEvening = vb::DateSerial(2025, 3, 2).serial + vb::TimeSerial(17, 40, 0).serial;

// Expected texts come from the same vb::Format the list is measured against, so the tests hold the
// list to the runtime's format and not to a fixed spelling of it.
std::string ShortTime(double serial) { return vb::Format(vb::Value(vb::Date{serial}), "Short Time"); }
std::string ShortDate(double serial) { return vb::Format(vb::Value(vb::Date{serial}), "Short Date"); }

// Tests prepare rows by SQL after Use has picked the model, then hand FileOpen or ScriptOpen a
// lambda that works the dialog while it is up. Afterwards standIns_ tells which record windows
// were opened and prompter_ which messages were shown. In the dialog cmds[0] is New or Open,
// cmds[1] Cancel, cmds[2] Rename and cmds[3] Delete.
class OpenVyrTest : public CatalogueTest {
 protected:
  // The serial number goes into the SQL unquoted, so pass digits or the word Null. A negative date
  // stands for Null, which means days before 30 December 1899 cannot be stored through here. The
  // description is quoted but not escaped, so it must hold no apostrophe.
  void Header(const std::string& kind, int32_t id, const std::string& description, const std::string& sn,
              double date) {
    // The kind names both the table and its id column, as in ModuleHeader and Module.
    // std::to_string keeps six decimals, so 9:05 (0.3784722...) is stored as 0.378472, about 0.02
    // seconds early. The expected 9:05 therefore depends on times being rounded to the second, not
    // cut.
    Exec("INSERT INTO " + kind + "Header (" + kind + ", Description, SN, [Date]) VALUES (" + std::to_string(id) +
         ", '" + description + "', " + sn + ", " + (date < 0 ? std::string("Null") : std::to_string(date)) + ")");
  }
};

TEST_F(OpenVyrTest, EachTabListsItsKindsHeaderRows) {
  for (auto model : kModels) {
    SCOPED_TRACE(model == vyr::DeviceModel::Taldo ? "Taldo" : "Merin");
    Use(model);
    Header("Module", 2, "Tank A", "4711", kMorning);
    // The Null serial number and Null date must come out as empty texts in three columns, not as a
    // zero or as the midnight of day 0.
    Header("Module", 10, "Pump", "Null", -1);
    Header("Script", 3, "Image", "12", kEvening);
    FileOpen([&](OpenVyr* d) {
      // The New tab: three large icons, "New", no Rename or Delete.
      EXPECT_EQ(d->windowTitle(), QStringLiteral("New/Open"));
      // ListView1 is a stack of two views: Icons for the New tab and Report for the record tabs.
      // The helpers Column and ClickItem are used on both.
      EXPECT_EQ(d->ListView1->currentWidget(), d->Icons);
      EXPECT_EQ(Column(d, 0), (Texts{"New Module Wizard", "New Readings Log", "Debug/ Memory Map"}));
      EXPECT_EQ(d->cmds[0]->text(), QStringLiteral("New"));
      ClickItem(d, "New Readings Log");
      EXPECT_EQ(Enabled(d), (Buttons{true, true, false, false}));

      ClickTab(d, "Open VYR");
      EXPECT_EQ(d->ListView1->currentWidget(), d->Report);
      EXPECT_EQ(d->cmds[0]->text(), QStringLiteral("Open"));
      EXPECT_EQ(d->TabStrip1->toolTip(), QStringLiteral("Open existing VYR settings file"));
      // Id 2 stands before 10, so a fresh dialog does not sort ids as text, which would put "10"
      // first.
      EXPECT_EQ(Rows(d), (std::vector<Texts>{{"Tank A", "2", "4711", ShortTime(kMorning), ShortDate(kMorning)},
                                             {"Pump", "10", "", "", ""}}));
      // Rename and Delete come with a click in the list.
      EXPECT_EQ(Enabled(d), (Buttons{true, true, false, false}));
      ClickItem(d, "Pump");
      EXPECT_EQ(Enabled(d), (Buttons{true, true, true, true}));

      ClickTab(d, "Open Debug/Memory Map");
      EXPECT_EQ(Rows(d), (std::vector<Texts>{{"Image", "3", "12", ShortTime(kEvening), ShortDate(kEvening)}}));

      // No readings logs: an empty list and nothing to press.
      ClickTab(d, "Open Readings Log");
      EXPECT_TRUE(Rows(d).empty());
      EXPECT_EQ(Enabled(d), (Buttons{false, false, false, false}));
      d->cmds[1]->click();
    });
    // Looking through the tabs and selecting rows opens no record window, and the dialog object is
    // gone once FileOpen has returned. Compare the failed New below, where it stays.
    EXPECT_TRUE(standIns_->opened.empty());
    EXPECT_TRUE(dialog_.isNull());
  }
}

// The Time and Date columns show what Format shows for each stored value:
// dates before 1900 and far ahead, times that round up to midnight, and a
// text in the date column.
TEST_F(OpenVyrTest, TimeAndDateShowEachStoredValueAsFormatShowsIt) {
  Use(vyr::DeviceModel::Taldo);
  // At 0.2 seconds before midnight, rounding to the second carries into the next day. 2024 is a
  // leap year, so 28 February must become 29 February and the time 00:00; rounding the time
  // without the date would show the wrong day.
  const double kRoundsUp = vb::DateSerial(2024, 2, 28).serial + (86400.0 - 0.2) / 86400.0;  // 23:59:59.8
  // Below zero the fraction still counts forward from midnight: -1.25 is 6:00 on 29 December 1899,
  // not 18:00 on the day before. 0.0 is midnight of 30 December 1899, and 2958465.99 falls on 31
  // December 9999, the last day a VB date can hold.
  const double serials[] = {0.0, 1.5, -1.25, -700.999, kRoundsUp, 2958465.99, kMorning, 36525.0 + 7.0 / 24.0};
  for (size_t i = 0; i < std::size(serials); ++i) {
    std::ostringstream date;
    // The classic locale makes sure of a decimal point. A decimal comma would split the number
    // into two values in the SQL list.
    date.imbue(std::locale::classic());
    // Seventeen significant digits bring a double back exactly, so the stored value is the very
    // one later given to ShortTime and ShortDate.
    date << std::setprecision(17) << serials[i];
    Exec("INSERT INTO ModuleHeader (Module, Description, SN, [Date]) VALUES (" + std::to_string(i + 1) + ", 'D', 1, " +
         date.str() + ")");
  }
  // Ids 1 to 8 belong to the serials and 50 to this row, which is inserted last. The checks below
  // rely on that order: row i shows serials[i], and the text is the last row.
  Exec("INSERT INTO ModuleHeader (Module, Description, SN, [Date]) VALUES (50, 'Text', 1, '7/4/2021 10:30')");
  FileOpen([&](OpenVyr* d) {
    ClickTab(d, "Open VYR");
    const auto rows = Rows(d);
    // An assertion, not an expectation, because the loop below indexes the rows and would run past
    // the end of a short list.
    ASSERT_EQ(rows.size(), std::size(serials) + 1);
    for (size_t i = 0; i < std::size(serials); ++i) {
      SCOPED_TRACE(serials[i]);
      EXPECT_EQ(rows[i][3], ShortTime(serials[i]));
      EXPECT_EQ(rows[i][4], ShortDate(serials[i]));
    }
    // Row 4 is kRoundsUp. These two fixed texts catch an error that the comparisons above would
    // miss, since there both sides go through Format.
    EXPECT_EQ(rows[4][3], "00:00");
    EXPECT_EQ(rows[4][4], "2/29/2024");
    EXPECT_EQ(rows.back()[3], vb::Format(vb::Value("7/4/2021 10:30"), "Short Time"));
    EXPECT_EQ(rows.back()[4], vb::Format(vb::Value("7/4/2021 10:30"), "Short Date"));
    d->cmds[1]->click();
  });
}

// The older model keeps a header's time apart from its day: the Time
// column shows that time, not the midnight of the day. Every heading, time
// and date is shown whole.
TEST_F(OpenVyrTest, TheTimeColumnShowsAStoredTimeAndEveryHeadingFits) {
  Use(vyr::DeviceModel::Merin);
  const double day = vb::DateSerial(2026, 1, 15).serial, time = vb::TimeSerial(9, 5, 0).serial;
  auto sql = [](double serial) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(17) << serial;
    return text.str();
  };
  // The day has no fraction and the time has no whole part. Shown together they must read the same
  // as the single serial kMorning.
  Exec("INSERT INTO ScriptHeader (Script, Description, SN, [Date], [Time]) VALUES (4, 'Image', 12, " + sql(day) + ", " +
       sql(time) + ")");
  // With no stored time the column falls back on the time within the date, here midnight.
  Exec("INSERT INTO ScriptHeader (Script, Description, SN, [Date]) VALUES (5, 'Old', 12, " + sql(day) + ")");
  FileOpen([&](OpenVyr* d) {
    ClickTab(d, "Open Debug/Memory Map");
    EXPECT_EQ(Rows(d), (std::vector<Texts>{{"Image", "4", "12", ShortTime(kMorning), ShortDate(kMorning)},
                                           {"Old", "5", "12", ShortTime(day), ShortDate(day)}}));
    QHeaderView* headings = d->Report->header();
    for (int c = 0; c < headings->count(); ++c) {
      SCOPED_TRACE(d->Report->model()->headerData(c, Qt::Horizontal).toString().toStdString());
      // The size hint is the width the header asks for to show its text, so a section at least
      // that wide does not cut its heading.
      EXPECT_GE(headings->sectionSize(c), headings->sectionSizeHint(c));
    }
    // The times and dates whole, a margin either side.
    for (int c : {3, 4})
      for (const std::string& text : Column(d, c))
        EXPECT_LE(d->Report->fontMetrics().horizontalAdvance(QString::fromStdString(text)) + 6, headings->sectionSize(c))
            << text;
    d->cmds[1]->click();
  });
}

TEST_F(OpenVyrTest, AListThatCannotBeReadIsReportedAndLeftEmpty) {
  // The dropped table makes the query for one tab fail while the other tabs can still be read.
  Use(vyr::DeviceModel::Taldo, {"DROP TABLE ScriptHeader"});
  Header("Module", 1, "One", "1", kMorning);
  // A single answer is prepared, and the call count at the end is 1: the failed read is reported
  // once, and neither the click on Open nor the change of tab brings up a second message.
  prompter_.Answer(platform::ui::vbOK);
  FileOpen([](OpenVyr* d) {
    ClickTab(d, "Open Debug/Memory Map");
    EXPECT_TRUE(Rows(d).empty());
    EXPECT_FALSE(d->ListView1->isEnabled());
    // Open is left on, but there is no record to act on.
    d->cmds[0]->click();
    EXPECT_TRUE(d->isVisible());
    ClickTab(d, "Open VYR");
    // The failure belongs to the one tab; the next tab fills its list as usual.
    EXPECT_EQ(Column(d, 0), (Texts{"One"}));
    d->cmds[1]->click();
  });
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].style, platform::ui::vbCritical);
  EXPECT_EQ(prompter_.Calls()[0].title, "");
  // The wording of the message is left open, but it must name the table that could not be read.
  EXPECT_NE(prompter_.Calls()[0].prompt.find("ScriptHeader"), std::string::npos) << prompter_.Calls()[0].prompt;
  // The mouse pointer has to be set back on the failing path too, or it would keep its changed
  // shape after the message.
  EXPECT_EQ(pointers_.back(), vyr::vbDefault);
}

TEST_F(OpenVyrTest, NewCreatesTheHeaderRowThenOpensItsWindow) {
  for (auto model : kModels) {
    const bool merin = model == vyr::DeviceModel::Merin;
    SCOPED_TRACE(merin ? "Merin" : "Taldo");
    Use(model);
    FileOpen([](OpenVyr* d) {
      ClickItem(d, "New Module Wizard");
      QTest::keyClick(d->cmds[0], Qt::Key_Return);  // the default button
    });
    // The counter read after the call gives the id of the row just made. The next two checks tie
    // that id to the stored description and to the window that was opened.
    const int32_t module = Counter("Module");
    EXPECT_EQ(Text("SELECT Description FROM ModuleHeader WHERE Module = " + std::to_string(module)), "New Module");
    EXPECT_EQ(standIns_->opened, (Opened{{"Module", module}}));

    // Only Merin shows a message for a new readings log, so only then is an answer prepared.
    if (merin) prompter_.Answer(platform::ui::vbOK);
    FileOpen([](OpenVyr* d) {
      ClickItem(d, "New Readings Log");
      d->cmds[0]->click();
    });
    EXPECT_EQ(Text("SELECT Description FROM ReadHeader WHERE Read = 1"), "New Read");
    if (merin) {
      // The row is made, the message follows, no window opens.
      ASSERT_EQ(prompter_.Calls().size(), 1u);
      EXPECT_EQ(prompter_.Calls()[0].prompt, "Reading log disabled on MERIN");
      // The one entry is the module opened earlier in this pass; the log has added none.
      EXPECT_EQ(standIns_->opened.size(), 1u);
      // A Merin module shows its day and its time, which it keeps apart.
      const std::string made = Text("SELECT [Time] FROM ModuleHeader WHERE Module = " + std::to_string(module));
      FileOpen([&](OpenVyr* d) {
        ClickTab(d, "Open VYR");
        // The expected time is taken from the stored row and not from the clock, as the minute may
        // have changed since the row was made.
        EXPECT_EQ(Column(d, 3), (Texts{vb::Format(vb::Value(vb::CDate(vb::Value(made))), "Short Time")}));
        // Now carries a time of day; floor leaves the day alone, as a Merin header keeps it.
        EXPECT_EQ(Column(d, 4), (Texts{ShortDate(std::floor(vb::Now().serial))}));
        d->cmds[1]->click();
      });
    } else {
      EXPECT_EQ(standIns_->opened.back(), (std::pair<std::string, int32_t>{"Read", 1}));
    }
  }
}

TEST_F(OpenVyrTest, AFailedNewKeepsTheDialogForTheNextCall) {
  Use(vyr::DeviceModel::Taldo);
  // New takes its number from LastNo. Without the Module row no module can be added, while
  // readings logs, which have a row of their own, still can.
  Exec("DELETE FROM LastNo WHERE type = 'Module'");
  prompter_.Answer(platform::ui::vbOK);
  FileOpen([](OpenVyr* d) { d->cmds[0]->click(); });  // the first item: New Module Wizard
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "Add Header");
  EXPECT_TRUE(standIns_->opened.empty());
  ASSERT_FALSE(dialog_.isNull());
  // After the failure the dialog is hidden but not destroyed, so the next FileOpen can find the
  // earlier selection, NewModule, still in place.
  EXPECT_FALSE(dialog_->isVisible());
  FileOpen([](OpenVyr* d) {
    EXPECT_EQ(d->SelectedKey(), "NewModule");
    ClickItem(d, "New Readings Log");
    d->cmds[0]->click();
  });
  EXPECT_EQ(standIns_->opened, (Opened{{"Read", 1}}));
}

TEST_F(OpenVyrTest, OpenByButtonOrDoubleClickOpensTheSelectedRecord) {
  Use(vyr::DeviceModel::Taldo);
  // The record opened below is the second of two, so opening the first row regardless of the
  // selection would fail.
  Header("Module", 4, "Four", "1", kMorning);
  Header("Module", 5, "Five", "1", kMorning);
  Header("Read", 6, "Log", "1", kMorning);
  FileOpen([](OpenVyr* d) {
    ClickTab(d, "Open VYR");
    ClickItem(d, "Five");
    d->cmds[0]->click();
  });
  FileOpen([](OpenVyr* d) {
    ClickTab(d, "Open Readings Log");
    ClickItem(d, "Log", true);
  });
  EXPECT_EQ(standIns_->opened, (Opened{{"Module", 5}, {"Read", 6}}));
}

TEST_F(OpenVyrTest, ScriptChooserGivesTheChosenScriptOrMinusOne) {
  Use(vyr::DeviceModel::Taldo);
  // Without any script the chooser still has to come up and close normally; the result is then -1,
  // the same as for a cancelled choice.
  EXPECT_EQ(ScriptOpen([](OpenVyr* d) {
              EXPECT_TRUE(Rows(d).empty());
              EXPECT_EQ(Enabled(d), (Buttons{false, false, false, false}));
              d->cmds[0]->click();  // disabled: nothing
              d->close();
            }),
            -1);
  Header("Script", 8, "Eight", "1", kMorning);
  Header("Script", 9, "Nine", "1", kMorning);
  // Each way of leaving the chooser is paired with its result. The Cancel case selects a script
  // first, to show that a selection alone does not count as a choice.
  struct Case {
    const char* how;
    std::function<void(OpenVyr*)> steps;
    int32_t result;
  } cases[] = {
      {"Open", [](OpenVyr* d) { ClickItem(d, "Nine"); d->cmds[0]->click(); }, 9},
      {"double click", [](OpenVyr* d) { ClickItem(d, "Eight", true); }, 8},
      {"Cancel", [](OpenVyr* d) { ClickItem(d, "Nine"); d->cmds[1]->click(); }, -1},
      {"Escape", [](OpenVyr* d) { QTest::keyClick(d->Report, Qt::Key_Escape); }, -1},
      {"close box", [](OpenVyr* d) { d->close(); }, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptOpen([&](OpenVyr* d) {
                // This caption is also the section under which the chooser's column widths are
                // stored, as TheDialogReopensWhereItWasLeft reads them. Changing it would leave
                // the stored widths behind.
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Select libary file to compare with"));
                EXPECT_FALSE(d->TabStrip1->isEnabled());
                EXPECT_EQ(d->SelectedKind, "Script");
                c.steps(d);
              }),
              c.result)
        << c.how;
  }
  // The chooser hands back a number and leaves opening anything to its caller.
  EXPECT_TRUE(standIns_->opened.empty());
}

TEST_F(OpenVyrTest, RenameInPlaceStoresAtMostFiftyCharacters) {
  Use(vyr::DeviceModel::Taldo);
  Header("Module", 1, "Old", "1", kMorning);
  Header("Module", 2, "Gone", "1", kMorning);
  // Sixty characters, of which the first fifty are 30 x and 20 y. The two letters tell a cut at
  // the end from a cut at the start.
  const std::string longName = std::string(30, 'x') + std::string(30, 'y');
  // Returns true when an editor came up and closed again after Return, and false when Rename
  // opened none. The deleted record below counts on the false.
  auto rename = [](OpenVyr* d, const QString& item, const QString& typed) {
    ClickItem(d, item);
    d->cmds[2]->click();
    auto* editor = d->Report->viewport()->findChild<QLineEdit*>();
    if (!editor || !editor->isVisible()) return false;
    editor->selectAll();
    // Typing an empty text would send no key and leave the selected name as it is, so Backspace
    // clears it instead.
    if (typed.isEmpty())
      QTest::keyClick(editor, Qt::Key_Backspace);
    else
      QTest::keyClicks(editor, typed);
    // The view may delete the editor once the edit ends. The QPointer turns null then, where a
    // plain pointer would dangle in the wait below.
    QPointer<QLineEdit> open = editor;
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit ends from the event loop.
    return QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); });
  };
  FileOpen([&](OpenVyr* d) {
    ClickTab(d, "Open VYR");
    EXPECT_TRUE(rename(d, "Old", QString::fromStdString(longName)));
    EXPECT_EQ(Column(d, 0)[0], longName.substr(0, 50));
    // An empty name keeps the old one.
    EXPECT_TRUE(rename(d, QString::fromStdString(longName.substr(0, 50)), ""));
    EXPECT_EQ(Column(d, 0)[0], longName.substr(0, 50));
    // A record deleted behind the list's back is not renamed.
    Exec("DELETE FROM ModuleHeader WHERE Module = 2");
    EXPECT_FALSE(rename(d, "Gone", "Back"));
    EXPECT_EQ(Column(d, 0)[1], "Gone");
    d->cmds[1]->click();
  });
  EXPECT_EQ(Text("SELECT Description FROM ModuleHeader WHERE Module = 1"), longName.substr(0, 50));
  // The refused rename must not bring record 2 back, so one row remains.
  EXPECT_EQ(Count("ModuleHeader"), 1);
}

TEST_F(OpenVyrTest, AColumnClickSortsByItsTextForEveryLaterList) {
  Use(vyr::DeviceModel::Taldo);
  Header("Module", 1, "beta", "30", kEvening);
  Header("Module", 10, "Alpha", "200", kMorning);
  // One day earlier at the same time, so that two rows share a time but all three dates differ.
  Header("Module", 2, "gamma", "1000", kMorning - 1);
  Header("Read", 9, "b", "1", kMorning);
  Header("Read", 11, "a", "1", kMorning);
  FileOpen([&](OpenVyr* d) {
    ClickTab(d, "Open VYR");
    EXPECT_EQ(Column(d, 1), (Texts{"1", "10", "2"}));  // the database's order
    // Each column is compared as text: serial number "1000" comes before "200" and "200" before
    // "30", the reverse of their order as numbers.
    const std::vector<std::pair<int, Texts>> expected{
        {1, {"1", "10", "2"}},  // ids as text
        {0, {"Alpha", "beta", "gamma"}},
        {2, {"1000", "200", "30"}},
    };
    for (const auto& [column, order] : expected) {
      ClickHeader(d, column);
      EXPECT_EQ(Column(d, column), order) << column;
    }
    // Dates sort as shown too: "1/15/2026" comes before "3/2/2025" although it is the later day. A
    // sort by the stored serial would fail here.
    for (int column : {3, 4}) {
      ClickHeader(d, column);
      Texts shown = Column(d, column), sorted = shown;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(shown, sorted) << column;
    }
    // The sort chosen on one tab carries over to the next. The logs were inserted as 9 and 11, and
    // as text "11" comes first.
    ClickHeader(d, 1);
    ClickTab(d, "Open Readings Log");
    EXPECT_EQ(Column(d, 1), (Texts{"11", "9"}));
    d->cmds[1]->click();
  });
}

TEST_F(OpenVyrTest, DeleteByButtonOrKeyWithoutAQuestion) {
  Use(vyr::DeviceModel::Taldo);
  for (int32_t id : {1, 2, 3}) Header("Module", id, "M" + std::to_string(id), "1", kMorning);
  // A setting of module 1 and a script header with the same number. Deleting M1 must remove both
  // along with the module's header, which the counts at the end check.
  Exec("INSERT INTO Module (Module, [Key], txtValue) VALUES (1, 'A1Type', 'V')");
  Exec("INSERT INTO ScriptHeader (Script, Description) VALUES (1, 'image')");
  // The open window is what protects M3: the dialog refuses to delete a record that is being
  // shown.
  windows_->OpenRecordWindow("Module", 3);
  prompter_.Answer(platform::ui::vbOK);
  FileOpen([&](OpenVyr* d) {
    ClickTab(d, "Open VYR");
    ClickItem(d, "M1");
    d->cmds[3]->click();
    EXPECT_EQ(Column(d, 0), (Texts{"M2", "M3"}));
    // Nothing is selected now: Delete and Open act on nothing.
    d->cmds[3]->click();
    d->cmds[0]->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Column(d, 0), (Texts{"M2", "M3"}));

    ClickItem(d, "M2");
    QTest::keyClick(d->Report, Qt::Key_Delete);
    EXPECT_EQ(Column(d, 0), (Texts{"M3"}));
    // Its window is open: refused with a message.
    ClickItem(d, "M3");
    QTest::keyClick(d->Report, Qt::Key_Delete);
    EXPECT_EQ(Column(d, 0), (Texts{"M3"}));
    d->cmds[1]->click();
  });
  EXPECT_EQ(Count("ModuleHeader"), 1);
  EXPECT_EQ(Count("Module") + Count("ScriptHeader"), 0);
  // The single message is the refusal for M3, so M1 and M2 were deleted without a question.
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "Delete");
  // This entry comes from the test's own OpenRecordWindow call; Open without a selection added
  // nothing.
  EXPECT_EQ(standIns_->opened, (Opened{{"Module", 3}}));
}

TEST_F(OpenVyrTest, TheDialogReopensWhereItWasLeft) {
  Use(vyr::DeviceModel::Merin);
  Header("Module", 1, "One", "1", kMorning);
  const QRect place(140, 90, 700, 480);
  const std::vector<int> widths{250, 60, 90, 110, 130};
  FileOpen([&](OpenVyr* d) {
    ClickTab(d, "Open VYR");
    d->setGeometry(place);
    for (int c = 0; c < 5; ++c) d->Report->setColumnWidth(c, widths[static_cast<size_t>(c)]);
    d->cmds[1]->click();
  });
  FileOpen([&](OpenVyr* d) {
    EXPECT_EQ(d->geometry(), place);
    // Widths are stored in whole twips, so converting there and back may shift one by a pixel. The
    // last column is left out here because it follows the rule below.
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(d->Report->columnWidth(c), widths[static_cast<size_t>(c)], 1) << c;
    // The last column keeps its design width (or its dates' width), not the one left.
    EXPECT_NE(d->Report->columnWidth(4), widths[4]);
    EXPECT_GE(d->Report->columnWidth(4), platform::ui::TwipsToPixelsX(700, d));
    // The chooser reads these, then keeps its own.
    d->cmds[1]->click();
  });
  ScriptOpen([](OpenVyr* d) {
    EXPECT_NEAR(d->Report->columnWidth(0), 250, 1);
    d->Report->setColumnWidth(0, 400);
    d->cmds[1]->click();
  });
  // The width is written in twips under the chooser's own caption. At 96 dots per inch a pixel is
  // 15 twips, so 400 pixels are stored as 6000.
  EXPECT_EQ(platform::settings::GetSetting(model_.programTitle, "Select libary file to compare with", "Description"),
            std::to_string(std::lround(platform::ui::PixelsToTwipsX(400, nullptr))));
  ScriptOpen([](OpenVyr* d) {
    // The 400 just stored is not used on opening: the chooser starts again from the 250 left by
    // the New/Open dialog.
    EXPECT_NEAR(d->Report->columnWidth(0), 250, 1);
    d->cmds[1]->click();
  });
}

}  // namespace
}  // namespace cataloguetest
