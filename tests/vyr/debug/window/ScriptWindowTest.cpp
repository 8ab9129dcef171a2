// The script window in each debug program, offscreen, driven by clicks,
// with a simulated module on port 1: opening from New/Open and by number,
// the views keeping the address, the cells' status texts and edits, a
// block read, built, changed, turned into writes and sent back, failures
// that leave the cursor on their row, Stop, Reset and Checksum.
#include "tests/vyr/debug/window/ScriptWindowFixture.h"

#include <QFont>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "codec/Codec.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "vyr/store/ScriptRows.h"

namespace scripttest {
namespace {

class ScriptWindow : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override { p_ = std::make_unique<ScriptProgram>(GetParam()); }
  void TearDown() override {
    if (p_ && p_->p.ui.MainWindow()) p_->p.Main().Mdi()->closeAllSubWindows();
    p_.reset();
  }
  StoreScript* Open(int32_t id) { return p_->Windows().Open(id); }
  // Started, a script of no rows, its window on the Received view.
  StoreScript* OnReceived(int32_t id, const std::string& description) {
    if (!p_->Start()) return nullptr;
    p_->Script(id, description);
    StoreScript* w = Open(id);
    if (w) ClickTab(w, 1);
    return w;
  }
  // Twelve binary reads from 0C00 on, not yet read.
  static std::vector<std::tuple<int, std::string, std::string, std::string>> TwelveReads() {
    std::vector<std::tuple<int, std::string, std::string, std::string>> rows;
    for (int a = 3072; a < 3072 + 4 * 12; a += 4)
      rows.emplace_back(a, "b", vyr::modVyrScript::MakeAddressCommand(static_cast<vb::Integer>(a), "1RB"), "");
    return rows;
  }
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  std::unique_ptr<ScriptProgram> p_;
};

// Acts once a run has read a row: the progress bar moves off 0 after the
// row's reply is stored. The act is queued, so it runs while the run waits
// for its next reply, as a user's click would, whatever the line's speed.
class OnceARowIsDone {
 public:
  OnceARowIsDone(QProgressBar* bar, std::function<void()> act) {
    QObject::connect(
        bar, &QProgressBar::valueChanged, &context_,
        [this, act = std::move(act)](int value) {
          if (value <= 0 || done_) return;
          done_ = true;
          act();
        },
        Qt::QueuedConnection);
  }
  bool Done() const { return done_; }

 private:
  QObject context_;
  bool done_ = false;
};

QProgressBar* BarOf(ScriptProgram& p) { return p.p.Main().findChild<QProgressBar*>(QStringLiteral("prgBar")); }

const std::vector<std::tuple<int, std::string, std::string, std::string>> kRows{
    {3072, "a", "System", ""},        {3072, "b", "1RB0<00", "1RB00000000"}, {3072, "d", "0001", ""},
    {3072, "z1", "1RB0<00", ""},      {3072, "z2", "1W@00010000", ""},      {3076, "b", "1RB0<04", ""},
    {3076, "d", "05", ""},            {3088, "d", "0002", ""},              {3088, "z2", "1W@00020000", ""},
};

TEST_P(ScriptWindow, NewOpenMakesAScriptAndOpensItsWindow) {
  int32_t before = 0;
  ASSERT_TRUE(p_->Start([&](vyr::records::OpenVyr* d) {
    before = p_->p.Number("SELECT Count(*) FROM ScriptHeader");
    cataloguetest::ClickItem(d, "Debug/ Memory Map");
    d->cmds[0]->click();
  }));
  const int32_t id = p_->p.Number("SELECT Max(Script) FROM ScriptHeader");
  EXPECT_EQ(p_->p.Number("SELECT Count(*) FROM ScriptHeader"), before + 1);
  const std::vector<vyr::RecordWindow*> open = p_->p.Windows().WindowsOfKind("Script");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->GetID(), id);
  EXPECT_EQ(open[0]->RecordCaption(), "Store Script  " + std::to_string(id));
  // The main window's record items follow it.
  EXPECT_EQ(p_->p.Main().Menus().mnuStoreRead[2]->text().toStdString(), "Export Store Script  " + std::to_string(id));
}

TEST_P(ScriptWindow, OpensByNumberInTheAllViewAndSavesAnEditedDescription) {
  ASSERT_TRUE(p_->Start());
  p_->Script(12, "Bench", kRows);
  StoreScript* w = Open(12);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Store Script  12");
  EXPECT_EQ(w->txtDescriptionBox->text().toStdString(), "Bench");
  EXPECT_EQ(w->CurrentView(), 0);
  EXPECT_EQ(GridRows(w), (std::vector<std::string>{"a 3072", "b 3072", "d 3072", "z1 3072", "z2 3072", "b 3076",
                                                   "d 3076", "d 3088", "z2 3088"}));
  EXPECT_TRUE(w->tBar[0]->isVisible());
  EXPECT_FALSE(w->tBar[1]->isVisible());

  // Closing unedited writes nothing.
  p_->Exec("UPDATE ScriptHeader SET SN = 77 WHERE Script = 12");
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  QApplication::processEvents();
  EXPECT_EQ(p_->Value("SELECT Date FROM ScriptHeader WHERE Script = 12"), "");

  w = Open(12);
  ASSERT_NE(w, nullptr);
  w->txtDescriptionBox->selectAll();
  QTest::keyClicks(w->txtDescriptionBox, "Bench 2");
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  QApplication::processEvents();
  EXPECT_EQ(p_->Value("SELECT Description FROM ScriptHeader WHERE Script = 12"), "Bench 2");
  EXPECT_NE(p_->Value("SELECT Date FROM ScriptHeader WHERE Script = 12"), "");
  EXPECT_EQ(p_->Value("SELECT SN FROM ScriptHeader WHERE Script = 12"), "77");
}

TEST_P(ScriptWindow, AMissingHeaderOpensNothingAndANullDescriptionReadsEmpty) {
  ASSERT_TRUE(p_->Start());
  {
    vyr::test::ModalCatcher modal;
    EXPECT_EQ(Open(77), nullptr);
    ASSERT_EQ(modal.shown.size(), 1u);
    EXPECT_NE(modal.shown[0].find("Did not find ' 77'"), std::string::npos) << modal.shown[0];
    EXPECT_EQ(modal.shown[0].find("vbcrytical"), std::string::npos) << modal.shown[0];
  }
  p_->Exec("INSERT INTO ScriptHeader (Script, Description) VALUES (13, NULL)");
  StoreScript* w = Open(13);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->txtDescriptionBox->text().toStdString(), "");
}

TEST_P(ScriptWindow, ViewsShowTheirKindsAndCommentsAndKeepTheAddress) {
  ASSERT_TRUE(p_->Start());
  p_->Script(12, "Bench", kRows);
  StoreScript* w = Open(12);
  ASSERT_NE(w, nullptr);
  ClickCell(w, GridRowOf(w, "d", "3076"), 0);
  EXPECT_EQ(p_->Status(), "d = data edit");
  ClickTab(w, 1);
  EXPECT_EQ(w->CurrentView(), 1);
  EXPECT_TRUE(w->tBar[1]->isVisible());
  EXPECT_EQ(GridRows(w), (std::vector<std::string>{"a 3072", "b 3072", "b 3076"}));
  EXPECT_EQ(CursorRow(w), "b 3076");
  ClickTab(w, 2);
  EXPECT_EQ(GridRows(w), (std::vector<std::string>{"a 3072", "d 3072", "d 3076", "d 3088"}));
  EXPECT_EQ(CursorRow(w), "d 3076");
  ClickTab(w, 3);
  EXPECT_EQ(GridRows(w), (std::vector<std::string>{"a 3072", "z1 3072", "z2 3072", "z2 3088"}));
  EXPECT_EQ(w->CurrentAddress(), 3072);  // 3076 has no write

  // The cells' status texts.
  ClickCell(w, GridRowOf(w, "a", "3072"), 1);
  EXPECT_EQ(p_->Status(), "Comment at:[C00]}");
  ClickCell(w, GridRowOf(w, "z2", "3088"), 1);
  EXPECT_EQ(p_->Status(), "Read/Write at:[C10]}");
  ClickCell(w, GridRowOf(w, "z1", "3072"), 0);
  EXPECT_EQ(p_->Status(), "z1 = read VYR to reset address pointer");
  ClickCell(w, GridRowOf(w, "z2", "3088"), 2);
  EXPECT_EQ(p_->Status(), vyr::modVyr::DecodeMessage(p_->p.Main().Profile(), "1W@00020000"));

  // Goto Address: a miss asks again, c00 finds the comment row.
  TypeInField(std::string("c04"), [] { TypeInField(std::string("c00")); });
  editorstest::Click(w->GenCmd[0]);
  EXPECT_EQ(CursorRow(w), "a 3072");
}

TEST_P(ScriptWindow, CellsEditAsTextOrByDataType) {
  ASSERT_TRUE(p_->Start());
  p_->Script(12, "Bench", kRows);
  StoreScript* w = Open(12);
  ASSERT_NE(w, nullptr);
  ClickTab(w, 2);
  // The trim mask at 3088 is a 16-bit number: typed in decimal.
  TypeInField(std::string("258"));
  ClickCell(w, GridRowOf(w, "d", "3088"), 2, true);
  EXPECT_EQ(p_->Value("SELECT DatSend FROM Script WHERE Script = 12 AND Ty = 'd' AND [Add] = 3088"), "0102");
  // Its CmdRec is plain text.
  TypeInField(std::string("note"));
  ClickCell(w, GridRowOf(w, "d", "3088"), 3, true);
  EXPECT_EQ(p_->Value("SELECT CmdRec FROM Script WHERE Script = 12 AND Ty = 'd' AND [Add] = 3088"), "note");
  // Ty and Add edit nothing.
  ClickCell(w, GridRowOf(w, "d", "3088"), 1, true);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // A request goes out raw: no control characters.
  ClickTab(w, 3);
  {
    vyr::test::ModalCatcher boxes;
    editorstest::WhenShown("Ed", [](QWidget* d) {
      auto* ed = static_cast<vyr::editors::Ed*>(d);
      ed->GenImp[0]->setText(QStringLiteral("1W@\x02"));
      TypeInField(std::nullopt);
      editorstest::Click(ed->OK);
    });
    ClickCell(w, GridRowOf(w, "z2", "3088"), 2, true);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find("Control Characters"), std::string::npos);
  }
  EXPECT_EQ(p_->Value("SELECT DatSend FROM Script WHERE Script = 12 AND Ty = 'z2' AND [Add] = 3088"), "1W@00020000");
}

TEST_P(ScriptWindow, UpdateToGoBuildsTheRangePickedByTwoPresses) {
  ASSERT_TRUE(p_->Start());
  p_->Script(12, "Bench", kRows);
  StoreScript* w = Open(12);
  ASSERT_NE(w, nullptr);
  ClickTab(w, 2);
  // A pick that a tab change drops builds nothing.
  ClickCell(w, GridRowOf(w, "d", "3076"), 0);
  ChooseOption(2);
  editorstest::Click(w->DatCmd[0]);
  EXPECT_TRUE(w->EndPending());
  EXPECT_EQ(p_->Status(), "Scroll down grid to select end add");
  EXPECT_TRUE(w->DatCmd[0]->isEnabled());
  EXPECT_TRUE(w->DatCmd[1]->isEnabled());
  ClickTab(w, 1);
  EXPECT_FALSE(w->EndPending());
  ClickTab(w, 2);

  // Start at the current row, end at the row current at the second press.
  ClickCell(w, GridRowOf(w, "d", "3076"), 0);
  ChooseOption(2);
  editorstest::Click(w->DatCmd[0]);
  ASSERT_TRUE(w->EndPending());
  ClickCell(w, GridRowOf(w, "d", "3088"), 0);
  editorstest::Click(w->DatCmd[0]);
  EXPECT_FALSE(w->EndPending());
  EXPECT_EQ(w->CurrentView(), 3);
  EXPECT_FALSE(w->DatCmd[1]->isEnabled());
  EXPECT_GE(GridRowOf(w, "z2", "3076"), 0) << ::testing::PrintToString(GridRows(w));
  // Rows before the range stay as they were.
  EXPECT_EQ(p_->Value("SELECT DatSend FROM Script WHERE Script = 12 AND Ty = 'z2' AND [Add] = 3072"), "1W@00010000");
}

TEST_P(ScriptWindow, ABlockIsReadBuiltChangedAndSentBack) {
  ASSERT_TRUE(p_->Start());
  p_->Script(21, "Round trip");
  const std::vector<uint8_t> original{0x11, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                      0x3F, 0x80, 0x00, 0x00, 0x41, 0x20, 0x00, 0x00};
  p_->Poke(3072, original);
  StoreScript* w = Open(21);
  ASSERT_NE(w, nullptr);
  vyr::test::ModalCatcher boxes;
  ClickTab(w, 1);

  // Create Read: start and end picked in the memory map.
  PickInSearch("SetupFlag", [] { PickInSearch("CaInTmpCa"); });
  editorstest::Click(w->RunCmd[0]);
  EXPECT_EQ(w->CurrentView(), 1);
  const std::vector<std::string> reads = GridRows(w);
  ASSERT_GE(reads.size(), 4u) << ::testing::PrintToString(boxes.shown);
  EXPECT_EQ(p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 21 AND Ty = 'b' AND CmdRec IS NULL"), 0);

  // Read All: every read row gets its reply again.
  p_->Exec("UPDATE Script SET CmdRec = NULL WHERE Script = 21 AND Ty = 'b'");
  editorstest::Click(w->RunCmd[3]);
  EXPECT_EQ(p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 21 AND Ty = 'b' AND CmdRec IS NULL"), 0);
  EXPECT_TRUE(w->RunCmd[0]->isEnabled());
  EXPECT_FALSE(w->RunCmd[5]->isEnabled());

  // Build Data, all of the view.
  ChooseOption(0);
  editorstest::Click(w->RunCmd[4]);
  EXPECT_EQ(w->CurrentView(), 2);
  EXPECT_EQ(p_->Value("SELECT DatSend FROM Script WHERE Script = 21 AND Ty = 'd' AND [Add] = 3080"), "3?800000");

  // The float at 3080 edited by its type.
  TypeInField(std::string("2.5"));
  ClickCell(w, GridRowOf(w, "d", "3080"), 2, true);
  EXPECT_EQ(p_->Value("SELECT DatSend FROM Script WHERE Script = 21 AND Ty = 'd' AND [Add] = 3080"),
            codec::FloatString(2.5f));

  // Update To Go, all of it; then Run All sends it.
  ChooseOption(0);
  editorstest::Click(w->DatCmd[0]);
  EXPECT_EQ(w->CurrentView(), 3);
  EXPECT_GT(p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 21 AND Ty = 'z2'"), 0);
  editorstest::Click(w->GoCmd[2]);
  EXPECT_EQ(p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 21 AND Ty LIKE 'z*' AND CmdRec IS NULL"), 0)
      << p_->Status();
  std::vector<uint8_t> expected = original;
  expected[8] = 0x40;
  expected[9] = 0x20;
  EXPECT_EQ(p_->Memory(3072, 16), expected);
  EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.shown);
}

// No path of the window puts an infinity into a single's cell: the value
// editor refuses what no single holds, and a write row that codes one (as
// an imported script file may hold) stops Step and Run All before any row
// goes out.
TEST_P(ScriptWindow, NoSingleAWindowSendsIsNotFinite) {
  ASSERT_TRUE(p_->Start());
  p_->Script(23, "Infinity",
             {{3080, "d", "3?800000", ""},
              {3072, "z1", "1RB0<00", ""},
              {3072, "z2", "1W@01020304", ""},
              {3076, "z2", "1W@05060708", ""},
              {3080, "z2", "1W@7?800000", ""}});
  const std::vector<uint8_t> original{0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x3F, 0x80, 0x00, 0x00};
  p_->Poke(3072, original);
  StoreScript* w = Open(23);
  ASSERT_NE(w, nullptr);
  vyr::test::ModalCatcher boxes;

  // "Single float" 1e39: refused with the single boxes' words, asked again
  // (Cancel there keeps the cell).
  ClickTab(w, 2);
  TypeInField(std::string("1e39"), [] { TypeInField(std::nullopt); });
  ClickCell(w, GridRowOf(w, "d", "3080"), 2, true);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("Must lie between -3.402823E+38 and 3.402823E+38 (Overflow)"), std::string::npos)
      << boxes.shown[0];
  EXPECT_EQ(p_->Value("SELECT DatSend FROM Script WHERE Script = 23 AND Ty = 'd' AND [Add] = 3080"), "3?800000");

  // Run All from the first row: the infinity at 3080 stops it before 3072.
  ClickTab(w, 3);
  ClickCell(w, 0, 0);
  editorstest::Click(w->GoCmd[2]);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_NE(boxes.shown[1].find("1W@7?800000"), std::string::npos) << boxes.shown[1];
  EXPECT_NE(boxes.shown[1].find("Nothing was written"), std::string::npos) << boxes.shown[1];
  EXPECT_EQ(p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 23 AND Ty LIKE 'z*' AND CmdRec IS NOT NULL"), 0);
  EXPECT_EQ(p_->Memory(3072, 12), original);

  // Step sends the row it stands on, which is sound; on the infinity it
  // sends nothing.
  ClickCell(w, GridRowOf(w, "z2", "3072"), 0);
  editorstest::Click(w->GoCmd[0]);
  EXPECT_EQ(p_->Memory(3072, 4), (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04}));
  ClickCell(w, GridRowOf(w, "z2", "3080"), 0);
  editorstest::Click(w->GoCmd[0]);
  EXPECT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(p_->Memory(3080, 4), (std::vector<uint8_t>{0x3F, 0x80, 0x00, 0x00}));
  EXPECT_EQ(p_->Value("SELECT CmdRec FROM Script WHERE Script = 23 AND Ty = 'z2' AND [Add] = 3080"), "");
}

TEST_P(ScriptWindow, AFailedExchangeLeavesTheCursorOnItsRow) {
  ASSERT_TRUE(p_->Start());
  p_->Script(22, "Faults",
             {{3072, "b", "1RB0<00", ""}, {3076, "b", "1RB0<04", ""}, {3080, "b", "1RB0<08", ""},
              {3084, "b", "1RB0<0<", ""}, {3072, "z1", "1RB0<00", ""}, {3072, "z2", "1W@01020304", ""},
              {3080, "z2", "1W@090:0;0<", ""}});
  StoreScript* w = Open(22);
  ASSERT_NE(w, nullptr);
  ClickTab(w, 1);
  ClickCell(w, 0, 0);
  editorstest::Click(w->RunCmd[1]);
  EXPECT_EQ(CursorRow(w), "b 3076");
  EXPECT_EQ(p_->Status().rfind("Receive Data:", 0), 0u) << p_->Status();
  // The third read times out.
  editorstest::Click(w->RunCmd[1]);
  p_->module.With([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  editorstest::Click(w->RunCmd[2]);
  EXPECT_EQ(p_->Status(), "Time Out");
  EXPECT_EQ(CursorRow(w), "b 3080");
  EXPECT_EQ(p_->Value("SELECT CmdRec FROM Script WHERE Script = 22 AND Ty = 'b' AND [Add] = 3080"), "");
  // Pressed again, the run resumes there.
  editorstest::Click(w->RunCmd[2]);
  EXPECT_NE(p_->Value("SELECT CmdRec FROM Script WHERE Script = 22 AND Ty = 'b' AND [Add] = 3084"), "");

  // A write whose reply names another pointer ends Run All on that row:
  // nothing sets the pointer between 3076 and 3080.
  ClickTab(w, 3);
  editorstest::Click(w->GoCmd[2]);
  EXPECT_EQ(p_->Status(), "VYR dump pointer is in the incorrect position");
  EXPECT_EQ(CursorRow(w), "z2 3080");
  EXPECT_NE(p_->Value("SELECT CmdRec FROM Script WHERE Script = 22 AND Ty = 'z2' AND [Add] = 3072"), "");
  EXPECT_EQ(p_->Value("SELECT CmdRec FROM Script WHERE Script = 22 AND Ty = 'z2' AND [Add] = 3080"), "");
  EXPECT_TRUE(w->GoCmd[2]->isEnabled());
  EXPECT_FALSE(w->GoCmd[3]->isEnabled());
}

TEST_P(ScriptWindow, StopEndsALoopAndTheNextCommandClearsIt) {
  ASSERT_TRUE(p_->Start());
  p_->Script(23, "Stop", TwelveReads());
  StoreScript* w = Open(23);
  ASSERT_NE(w, nullptr);
  ClickTab(w, 1);
  p_->module.With([](sim::Module& m) { m.SetFaults({{sim::Fault::Delay, 1.0, 150}}); });
  OnceARowIsDone stop(BarOf(*p_), [&] {
    // While the run waits, the tabs are refused.
    EXPECT_TRUE(w->Busy());
    EXPECT_FALSE(w->TabStrip1->isEnabled());
    editorstest::Click(w->RunCmd[5]);
  });
  editorstest::Click(w->RunCmd[3]);
  ASSERT_TRUE(stop.Done()) << "the run ended before a row was read";
  EXPECT_EQ(p_->Status(), "Stoped By User");
  const int32_t unread = p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 23 AND CmdRec IS NULL");
  EXPECT_GT(unread, 0);
  EXPECT_LT(unread, 12);
  EXPECT_TRUE(p_->p.Main().TheStatus().StopRequested());
  EXPECT_TRUE(w->TabStrip1->isEnabled());
  // The next command sends again.
  p_->module.With([](sim::Module& m) { m.SetFaults({}); });
  editorstest::Click(w->RunCmd[1]);
  EXPECT_EQ(p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 23 AND CmdRec IS NULL"), unread - 1);
  EXPECT_FALSE(p_->p.Main().TheStatus().StopRequested());
}

TEST_P(ScriptWindow, ClosingTheWindowDuringARunStopsItAsStopDoes) {
  ASSERT_TRUE(p_->Start());
  p_->Script(23, "Close", TwelveReads());
  const auto read = [&] {
    return p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 23 AND CmdRec IS NOT NULL");
  };
  p_->module.With([](sim::Module& m) { m.SetFaults({{sim::Fault::Delay, 1.0, 150}}); });
  // By the close box, and by Ctrl+F4 in the window.
  for (const bool byKeys : {false, true}) {
    SCOPED_TRACE(byKeys ? "Ctrl+F4" : "close box");
    p_->Exec("UPDATE Script SET CmdRec = NULL WHERE Script = 23");
    StoreScript* w = Open(23);
    ASSERT_NE(w, nullptr);
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ClickTab(w, 1);
    bool closedAtOnce = true;
    OnceARowIsDone close(BarOf(*p_), [&] {
      if (byKeys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && sub->isAncestorOf(focus)) << "the focus left the window";
        QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
        closedAtOnce = !sub->isVisible();
      } else {
        closedAtOnce = sub->close();
      }
    });
    editorstest::Click(w->RunCmd[3]);
    ASSERT_TRUE(close.Done()) << "the run ended before a row was read";
    EXPECT_FALSE(closedAtOnce) << "the window went while its run held its rows";
    // The run ended at once, as a Stop ends it, with what it had read; the
    // status line keeps the run's end.
    const int32_t done = read();
    EXPECT_EQ(p_->Status(), "Read All stopped at row " + std::to_string(done + 1) + " of 12");
    EXPECT_GT(done, 0);
    EXPECT_LT(done, 12);
    // Then the window closes, and nothing more is read.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(sub.isNull() || !sub->isVisible());
    EXPECT_EQ(read(), done);
  }
  // An idle window closes by Ctrl+F4 at once.
  p_->module.With([](sim::Module& m) { m.SetFaults({}); });
  StoreScript* w = Open(23);
  ASSERT_NE(w, nullptr);
  QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ClickCell(w, 0, 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(sub.isNull() || !sub->isVisible());
}

TEST_P(ScriptWindow, CreateReadUpToTheTopOfMemorySaysWhyItIsRefused) {
  StoreScript* w = OnReceived(24, "Top read");
  ASSERT_NE(w, nullptr);
  p_->p.Main().TheStatus().ShowStatus("Build Equation and Save 1 of 256");
  // SwVersion lies at FFC0, which counts as -64 of a signed 16-bit address.
  // The box answered Cancel, as Retry would pick again.
  std::vector<std::string> boxes;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!b || !b->isVisible() || !b->button(QMessageBox::Cancel)) return;
    boxes.push_back(b->text().toStdString());
    b->button(QMessageBox::Cancel)->click();
  });
  answer.start(10);
  PickInSearch("SetupFlag", [] { PickInSearch("SwVersion"); });
  editorstest::Click(w->RunCmd[0]);
  answer.stop();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string& box = boxes[0];
  EXPECT_NE(box.find("The end address must lie above the start address."), std::string::npos) << box;
  EXPECT_NE(box.find("FFC0 (-64)"), std::string::npos) << box;
  EXPECT_NE(box.find("signed 16-bit"), std::string::npos) << box;
  EXPECT_EQ(p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 24"), 0);

  // A run's line is the status line's while it runs and at its end: no
  // text of earlier work stays there.
  std::vector<std::string> seen;
  QObject watch;
  QObject::connect(
      BarOf(*p_), &QProgressBar::valueChanged, &watch, [&] { seen.push_back(p_->Status()); }, Qt::QueuedConnection);
  PickInSearch("SetupFlag", [] { PickInSearch("CaInTmpCa"); });
  editorstest::Click(w->RunCmd[0]);
  for (const std::string& line : seen) EXPECT_EQ(line.find("Build Equation"), std::string::npos) << line;
  EXPECT_EQ(p_->Status().rfind("Create Read done: ", 0), 0u) << p_->Status();
}

TEST_P(ScriptWindow, StopDuringCreateReadEndsItWithoutMadeUpReplies) {
  StoreScript* w = OnReceived(24, "Stopped read");
  ASSERT_NE(w, nullptr);
  vyr::test::ModalCatcher boxes;
  p_->module.With([](sim::Module& m) { m.SetFaults({{sim::Fault::Delay, 1.0, 250}}); });
  // Stop while the reads run, once the first has been read (no dialog is
  // up by then).
  PickInSearch("SetupFlag", [] { PickInSearch("Tr0"); });
  OnceARowIsDone stop(BarOf(*p_), [&] { editorstest::Click(w->RunCmd[5]); });
  editorstest::Click(w->RunCmd[0]);
  EXPECT_TRUE(stop.Done()) << "the reads ended before one was read";
  EXPECT_TRUE(p_->p.Main().TheStatus().OnLine());
  EXPECT_NE(p_->p.Text("LabOffLine"), "Dummy data");
  for (const std::string& box : boxes.shown) EXPECT_EQ(box.find("dummy"), std::string::npos) << box;
  const int32_t reads = p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 24 AND Ty = 'b'");
  EXPECT_EQ(p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 24 AND Ty = 'b' AND CmdRec IS NOT NULL"), reads);
  EXPECT_LT(reads, 5);
  EXPECT_EQ(w->CurrentView(), 1);
}

TEST_P(ScriptWindow, RunsWithoutRowsToSendSayWhy) {
  ASSERT_TRUE(p_->Start());
  p_->Script(26, "Data only", {{3072, "a", "System", ""}, {3072, "d", "0001", ""}});
  StoreScript* w = Open(26);
  ASSERT_NE(w, nullptr);
  struct Case {
    int tab;
    QPushButton* button;
    const char* title;
    const char* why;
  };
  const Case cases[] = {
      {1, w->RunCmd[1], "Step (one read)", "holds no read rows: Create Read makes them"},
      {1, w->RunCmd[2], "Read To End", "holds no read rows: Create Read makes them"},
      {1, w->RunCmd[3], "Read All", "holds no read rows: Create Read makes them"},
      {3, w->GoCmd[0], "Step", "holds no write rows: Update To Go"},
      {3, w->GoCmd[1], "Run To End", "holds no write rows: Update To Go"},
      {3, w->GoCmd[2], "Run All", "holds no write rows: Update To Go"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ClickTab(w, c.tab);
    const size_t requests = p_->module.With([](sim::Module& m) { return m.Requests().size(); });
    vyr::test::ModalCatcher boxes;
    editorstest::Click(c.button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 5000));
    EXPECT_EQ(boxes.shown[0].rfind(std::string(c.title) + ": Script 26 " + c.why, 0), 0u) << boxes.shown[0];
    EXPECT_EQ(w->labRun->text().toStdString(), std::string(c.title) + ": nothing to send");
    EXPECT_EQ(p_->module.With([](sim::Module& m) { return m.Requests().size(); }), requests);
    EXPECT_TRUE(c.button->isEnabled());
  }
}

TEST_P(ScriptWindow, LongRunsShowTheirRowsAndTheirEnd) {
  ASSERT_TRUE(p_->Start());
  std::vector<std::tuple<int, std::string, std::string, std::string>> rows;
  for (int a = 3072; a < 3072 + 4 * 12; a += 4) {
    rows.emplace_back(a, "b", vyr::modVyrScript::MakeAddressCommand(static_cast<vb::Integer>(a), "1RB"), "");
    rows.emplace_back(a, "z2", "1W@0000000" + std::to_string(a % 10), "");
  }
  rows.emplace_back(3072, "z1", vyr::modVyrScript::MakeAddressCommand(3072, "1RB"), "");
  p_->Script(27, "Long", rows);
  StoreScript* w = Open(27);
  ASSERT_NE(w, nullptr);
  QProgressBar* bar = BarOf(*p_);
  ASSERT_NE(bar, nullptr);
  // What the window shows while each reply is on its way: looked at once
  // the bar has moved, while the run waits for the next reply.
  std::vector<std::pair<std::string, int>> seen;
  QObject watch;
  QObject::connect(
      bar, &QProgressBar::valueChanged, &watch,
      [&] {
        const std::string line = w->labRun->text().toStdString();
        if (seen.empty() || seen.back().first != line) seen.emplace_back(line, bar->value());
      },
      Qt::QueuedConnection);
  p_->module.With([](sim::Module& m) { m.SetFaults({{sim::Fault::Delay, 1.0, 40}}); });

  struct Case {
    int tab;
    QPushButton* run;
    const char* name;
    int rows;  // of the view, comment rows none
  };
  const Case cases[] = {{1, w->RunCmd[3], "Read All", 12}, {3, w->GoCmd[2], "Run All", 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickTab(w, c.tab);
    seen.clear();
    editorstest::Click(c.run);
    const std::string of = " of " + std::to_string(c.rows);
    const std::string done = std::string(c.name) + " done: " + std::to_string(c.rows) + of + " rows";
    EXPECT_EQ(w->labRun->text().toStdString(), done);
    EXPECT_EQ(p_->Status(), done) << "no request left on the status line";
    EXPECT_EQ(bar->value(), 0);
    // Rows done of rows to do as the run went, the bar with them.
    int between = 0;
    for (const auto& [line, value] : seen) {
      for (int k = 1; k < c.rows; ++k)
        if (line == std::string(c.name) + ": " + std::to_string(k) + of + " rows") {
          ++between;
          EXPECT_EQ(value, (100 * k + c.rows / 2) / c.rows) << line;
        }
    }
    EXPECT_GE(between, c.rows / 2) << ::testing::PrintToString(seen);
  }

  // Failed: the row and why.
  ClickTab(w, 1);
  p_->Exec("UPDATE Script SET CmdRec = NULL WHERE Script = 27");
  ClickCell(w, 0, 0);
  p_->module.With([](sim::Module& m) {
    m.SetFaults({});
    m.InjectNext(sim::Fault::Drop);
  });
  editorstest::Click(w->RunCmd[2]);
  EXPECT_EQ(p_->Status(), "Time Out");
  EXPECT_EQ(w->labRun->text().toStdString(), "Read To End failed at row 1 of 12: Time Out");

  // Stopped, once a row has been read: the row it stopped at.
  p_->module.With([](sim::Module& m) { m.SetFaults({{sim::Fault::Delay, 1.0, 40}}); });
  OnceARowIsDone stop(bar, [&] { editorstest::Click(w->RunCmd[5]); });
  editorstest::Click(w->RunCmd[3]);
  ASSERT_TRUE(stop.Done()) << "the run ended before a row was read";
  EXPECT_EQ(p_->Status(), "Stoped By User");
  const int32_t read = p_->p.Number("SELECT Count(*) FROM Script WHERE Script = 27 AND Ty = 'b' AND CmdRec IS NOT NULL");
  ASSERT_GT(read, 0);
  ASSERT_LT(read, 12);
  EXPECT_EQ(w->labRun->text().toStdString(), "Read All stopped at row " + std::to_string(read + 1) + " of 12");
}

TEST_P(ScriptWindow, TheEnginesBuildsTellTheirRowsAndTheirEnd) {
  ASSERT_TRUE(p_->Start());
  p_->Script(31, "Builds");
  StoreScript* w = Open(31);
  ASSERT_NE(w, nullptr);
  // The builds walk the memory map byte by byte; what they count is the
  // script's rows they made. Create Read and Build Data on the Received
  // tab, then Update To Go on the Data tab.
  struct Case {
    std::string name;
    int tab;
    QPushButton* button;
    const char* made;  // the rows the build makes, or null where only "n of n" is known
  };
  const Case cases[] = {
      {"Create Read", 1, w->RunCmd[0], "SELECT Count(*) FROM Script WHERE Script = 31 AND Ty IN ('a', 'b')"},
      {"Build Data", 1, w->RunCmd[4], "SELECT Count(*) FROM Script WHERE Script = 31 AND Ty = 'd'"},
      {"Update To Go", 2, w->DatCmd[0], nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickTab(w, c.tab);
    if (c.name == "Create Read") {
      PickInSearch("SetupFlag", [] { PickInSearch("CaInTmpCa"); });
    } else {
      ChooseOption(0);
    }
    editorstest::Click(c.button);
    const std::string line = w->labRun->text().toStdString();
    const std::string done = c.name + " done: ";
    ASSERT_EQ(line.rfind(done, 0), 0u) << line;
    // "n of n rows"
    const std::string counts = line.substr(done.size());
    const std::string n = counts.substr(0, counts.find(' '));
    EXPECT_EQ(counts, n + " of " + n + " rows");
    EXPECT_GT(std::stoi(n), 0);
    if (c.made) {
      EXPECT_EQ(std::stoi(n), p_->p.Number(c.made));
    }
    EXPECT_EQ(p_->Status(), line);
  }
}

TEST_P(ScriptWindow, TextCellsShowUpToTheirFirstZeroByte) {
  ASSERT_TRUE(p_->Start());
  p_->Script(28, "Blank texts", {{3072, "a", "System", ""}});
  // Cells of a blank module read back: a text, then zero bytes, or only those.
  p_->Exec("INSERT INTO Script (Script, [Add], Ty, DatSend, CmdRec) VALUES (28, 3200, 'd', 'Pump' || char(0, 0, 0, 0), "
           "char(0, 0))");
  p_->Exec("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (28, 3208, 'd', char(0, 0, 0, 0, 0, 0, 0, 0))");
  StoreScript* w = Open(28);
  ASSERT_NE(w, nullptr);
  QAbstractItemModel* m = w->DBGrid1->model();
  const int pump = GridRowOf(w, "d", "3200");
  const int blank = GridRowOf(w, "d", "3208");
  ASSERT_GE(pump, 0);
  ASSERT_GE(blank, 0);
  EXPECT_EQ(m->index(pump, 2).data().toString(), QStringLiteral("Pump"));
  EXPECT_EQ(m->index(pump, 3).data().toString(), QString());
  EXPECT_EQ(m->index(blank, 2).data().toString(), QString());
  EXPECT_EQ(m->index(GridRowOf(w, "a", "3072"), 2).data().toString(), QStringLiteral("System"));
  // The stored text keeps its bytes.
  EXPECT_EQ(p_->Value("SELECT DatSend FROM Script WHERE Script = 28 AND [Add] = 3200"), std::string("Pump\0\0\0\0", 8));
}

// The buttons of window whose caption is cut: "name: needs of room".
std::vector<std::string> CutCaptions(QWidget* window) {
  std::vector<std::string> cut;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(window) || b->text().isEmpty()) continue;
    QString text = b->text();
    text.remove(QLatin1Char('&'));
    const bool option = qobject_cast<QRadioButton*>(b) != nullptr;
    // a push button's frame, an option's indicator
    const int room = b->width() - (option ? 20 : 4);
    const int needed = b->fontMetrics().horizontalAdvance(text);
    if (needed > room)
      cut.push_back(b->objectName().toStdString() + " \"" + text.toStdString() + "\": " + std::to_string(needed) +
                    " of " + std::to_string(room));
  }
  return cut;
}

TEST_P(ScriptWindow, CommandCaptionsFitOnEveryTabInAnyFont) {
  ASSERT_TRUE(p_->Start());
  p_->Script(29, "Fonts", kRows);
  const QFont before = QApplication::font();
  QFont large = before;
  large.setPointSizeF(before.pointSizeF() * 1.5);
  QFont serif(QStringLiteral("DejaVu Serif"));
  serif.setPointSizeF(before.pointSizeF() * 1.2);
  for (const QFont& font : {before, large, serif}) {
    SCOPED_TRACE(font.toString().toStdString());
    QApplication::setFont(font);
    StoreScript* w = Open(29);
    ASSERT_NE(w, nullptr);
    for (int tab = 0; tab < 4; ++tab) {
      ClickTab(w, tab);
      QApplication::processEvents();
      EXPECT_EQ(CutCaptions(w), std::vector<std::string>{}) << "tab " << tab;
    }
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    QApplication::processEvents();
  }
  QApplication::setFont(before);
}

TEST_P(ScriptWindow, TheRangeChoosersShowEachOptionWhole) {
  ASSERT_TRUE(p_->Start());
  p_->Script(30, "Choosers", kRows);
  StoreScript* w = Open(30);
  ASSERT_NE(w, nullptr);
  struct Case {
    int tab;
    QPushButton* press;
    size_t options;
  };
  for (const Case& c : {Case{2, w->DatCmd[0], 4}, Case{1, w->RunCmd[4], 3}}) {
    SCOPED_TRACE(c.press->text().toStdString());
    ClickTab(w, c.tab);
    ClickCell(w, GridRowOf(w, c.tab == 2 ? "d" : "b", "3076"), 0);
    bool shown = false;
    editorstest::WhenShown("SelectOption", [&](QWidget* d) {
      shown = true;
      auto* chooser = static_cast<vyr::SelectOption*>(d);
      ASSERT_EQ(chooser->OneOfTheFollowing.size(), c.options);
      EXPECT_EQ(CutCaptions(chooser), std::vector<std::string>{});
      for (QRadioButton* a : chooser->OneOfTheFollowing) {
        EXPECT_TRUE(chooser->rect().contains(a->geometry())) << a->text().toStdString();
        for (QAbstractButton* b : chooser->findChildren<QAbstractButton*>())
          if (a != b && b->isVisible()) {
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->text().toStdString() << " / " << b->text().toStdString();
          }
      }
      // Without a message its area goes: the first option stands beside OK.
      EXPECT_FALSE(chooser->txtMessage->isVisible());
      EXPECT_LT(chooser->OneOfTheFollowing[0]->geometry().top(), chooser->OK->geometry().bottom());
      editorstest::Click(chooser->cmdCancel);
    });
    editorstest::Click(c.press);
    EXPECT_TRUE(shown);
  }
}

TEST_P(ScriptWindow, ResetAndChecksumTalkToTheModule) {
  ASSERT_TRUE(p_->Start());
  p_->Script(25, "Reset");
  StoreScript* w = Open(25);
  ASSERT_NE(w, nullptr);
  const int resets = p_->module.With([](sim::Module& m) { return m.Resets(); });
  editorstest::Click(w->GenCmd[1]);
  EXPECT_NE(p_->Status().find("Reset complete !"), std::string::npos) << p_->Status();
  ChooseOption(0);
  editorstest::Click(w->GenCmd[2]);
  EXPECT_NE(p_->Status().find("Update Checksum and Reset complete !"), std::string::npos) << p_->Status();
  EXPECT_EQ(p_->module.With([](sim::Module& m) { return m.Resets(); }), resets + 2);
}

INSTANTIATE_TEST_SUITE_P(BothModels, ScriptWindow, vyr::test::BothModels(), vyr::test::ModelParamName{});

}  // namespace
}  // namespace scripttest
