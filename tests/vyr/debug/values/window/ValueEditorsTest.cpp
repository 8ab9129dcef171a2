// The value editors in each debug program, offscreen, driven by clicks:
// each opens from a data row of its type in the script window, shows the
// row's value, takes clicks and typing and writes the row on OK; Cancel
// writes nothing; the entry boxes' checks; the memory-map editor's Test
// Edit opens the same editors.
#include "tests/vyr/debug/window/ScriptWindowFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>

#include "codec/Codec.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/link/Decode.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/debug/values/forms/AnalogIn.h"
#include "vyr/debug/values/forms/DebValue.h"
#include "vyr/debug/values/forms/DigitalIn.h"
#include "vyr/debug/values/forms/MuxConfig.h"
#include "vyr/debug/values/forms/OutputConfig.h"
#include "vyr/debug/values/forms/RelayConfig.h"
#include "vyr/debug/values/forms/RemoteControl.h"
#include "vyr/debug/values/forms/SetupFlags.h"
#include "vyr/debug/values/forms/WriteBinary.h"
#include "vyr/editors/forms/MemMap.h"

namespace scripttest {
namespace {

using namespace vyr::debug::values;
using editorstest::Click;
using editorstest::ClickBox;

// A test item of the remote-control type, which no shipped item has, on
// bytes of the spare area.
constexpr int kRemoteAt = 11256;

// Drives the value editors through real clicks in a running debug program, once per model. Most
// tests go through EditRow: it stores one data row in script 12, opens the script window on it,
// double-clicks the data cell, runs the test's action inside the editor and returns what the
// database then holds. The editors are modal, so whatever is to happen in one must be registered
// before the click that opens it. The remaining tests reach an editor from a programmed module's
// script and from the memory-map editor, and SetUp adds an item for the one type that lacks one.
class ValueEditors : public ::testing::TestWithParam<DeviceModel> {
 protected:
  void SetUp() override {
    p_ = std::make_unique<ScriptProgram>(GetParam());
    ASSERT_TRUE(p_->p.StartWith());
    // Both tables must name type 26 for this address: the update changes an existing lookup row,
    // the insert adds the item itself.
    p_->Exec("UPDATE MemMapLookEdit SET DT = 26 WHERE LookAdd = " + std::to_string(kRemoteAt));
    p_->Exec("INSERT INTO MemMapEdit (MemKey, Description, AddHex, AddDec, DT, MemAbout) VALUES ('RemoteCtl', "
             "'Remote control', '2BF8', " + std::to_string(kRemoteAt) + ", 26, 'Remote switching of the outputs')");
    // The program opened this recordset at its start, so it must be queried again to include the
    // new item.
    p_->p.session.MemMapRs().Requery();
  }
  void TearDown() override {
    // When SetUp stopped early there may be no program or no main window, hence both checks. The
    // child windows close while the program still exists.
    if (p_ && p_->p.ui.MainWindow()) p_->p.Main().Mdi()->closeAllSubWindows();
    p_.reset();
  }
  bool Taldo() const { return GetParam() == DeviceModel::Taldo; }
  // A script of one data row, its window on the Data view.
  StoreScript* OpenRow(int add, const std::string& datSend) {
    // EditRow may run several times in one test, so the script left by the previous run is removed
    // first.
    p_->Exec("DELETE FROM Script WHERE Script = 12");
    p_->Exec("DELETE FROM ScriptHeader WHERE Script = 12");
    p_->Script(12, "Editors", {{add, "d", datSend, ""}});
    StoreScript* w = p_->Windows().Open(12);
    // Tab 2 is the Data view, where the row of kind d can be clicked.
    if (w) ClickTab(w, 2);
    return w;
  }
  // Double-clicks the row's data cell; action runs in the editor formName.
  std::string EditRow(int add, const std::string& datSend, const char* formName,
                      std::function<void(QWidget*)> action) {
    StoreScript* w = OpenRow(add, datSend);
    // Returned as a value no test expects, so the comparison fails instead of a null window being
    // used.
    if (!w) return "<no window>";
    bool shown = false;
    // Registered before the double-click, which does not return until the modal editor has closed.
    // That is also why the lambda may hold shown by reference.
    editorstest::WhenShown(formName, [&shown, action](QWidget* d) {
      shown = true;
      // The offscreen platform activates no window by itself.
      d->activateWindow();
      // Keyboard focus and the checks on leaving a box depend on an active window, so the action
      // waits for it.
      EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 2000));
      action(d);
    });
    // The grid row is found by kind and by address as text of at least four digits; column 2 is
    // the data cell, and true makes it a double-click.
    ClickCell(w, GridRowOf(w, "d", vb::Format(vb::Value(add), "0000").c_str()), 2, true);
    EXPECT_TRUE(shown) << formName << " did not open";
    // Read from the database while the script window is still open, so the value was stored by the
    // editor's OK and not by closing the window.
    const std::string stored =
        p_->Value("SELECT DatSend FROM Script WHERE Script = 12 AND Ty = 'd' AND [Add] = " + std::to_string(add));
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    // Lets the events posted by closing run before another call opens the script again.
    QApplication::processEvents();
    return stored;
  }
  // Declared before p_ and therefore destroyed after it, so the program has its home folder until
  // its end.
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  std::unique_ptr<ScriptProgram> p_;
};

// One character per box in index order, so a failure shows at a glance which box differs.
std::string Checked(const std::vector<QCheckBox*>& boxes) {
  std::string out;
  for (QCheckBox* b : boxes) out += b->isChecked() ? '1' : '0';
  return out;
}
template <size_t N>
std::string Checked(const std::array<QCheckBox*, N>& boxes) {
  return Checked(std::vector<QCheckBox*>(boxes.begin(), boxes.end()));
}
std::string Caption(QAbstractButton* b) { return b->text().toStdString(); }

TEST_P(ValueEditors, EachSettingByteEditorEditsItsRowByClicks) {
  // SetupFlags: ticking bits 0 and 7.
  EXPECT_EQ(EditRow(3072, "00", "SetupFlags",
                    [](QWidget* d) {
                      auto* w = static_cast<SetupFlags*>(d);
                      EXPECT_EQ(w->windowTitle(), "Setup Flags");
                      EXPECT_EQ(Checked(w->chkOption), "00000000");
                      EXPECT_EQ(Caption(w->chkOption[3]), "Update Access MOD on measurement.");
                      EXPECT_EQ(w->Message->toPlainText(), "System set-up flags.") << "the DtEdit row's About";
                      // Bit 0 and bit 7 make 1 + 128 = 0x81.
                      ClickBox(w->chkOption[0]);
                      ClickBox(w->chkOption[7]);
                      Click(w->OK);
                    }),
            "81");
  EXPECT_EQ(EditRow(kRemoteAt, "00", "RemoteControl",
                    [](QWidget* d) {
                      auto* w = static_cast<RemoteControl*>(d);
                      EXPECT_EQ(w->windowTitle(), "Remotely Control Outputs");
                      EXPECT_EQ(Caption(w->chkOption[7]), "Enable control of; Analog Output");
                      // Boxes 1 and 4 are bits 1 and 4: 2 + 16 = 0x12.
                      ClickBox(w->chkOption[1]);
                      ClickBox(w->chkOption[4]);
                      Click(w->OK);
                    }),
            "12");
  // AnalogIn 127: boxes 0 to 5 and 60Hz; to 2500Hz without box 0.
  EXPECT_EQ(EditRow(3102, "7?", "AnalogIn",
                    [](QWidget* d) {
                      auto* w = static_cast<AnalogIn*>(d);
                      EXPECT_EQ(w->windowTitle(), "Configeration Of Analog Input");
                      EXPECT_EQ(Checked(w->chkOption), "111111");
                      EXPECT_TRUE(w->optSamples[1]->isChecked());
                      EXPECT_EQ(Caption(w->optSamples[1]), "60Hz");
                      // From 0x7F the rate goes from 1 to 3, so the top bits become 0xC0, and box
                      // 0 clears bit 0: the result is 0xFE, "?>".
                      ClickBox(w->optSamples[3]);
                      ClickBox(w->chkOption[0]);
                      Click(w->OK);
                    }),
            "?>");
  // DigitalIn function 12 shows as Counter; Period and "Channel enabled".
  EXPECT_EQ(EditRow(3272, "0<", "DigitalIn",
                    [](QWidget* d) {
                      auto* w = static_cast<DigitalIn*>(d);
                      EXPECT_EQ(w->windowTitle(), "Digital Input Function");
                      EXPECT_TRUE(w->optFunction[8]->isChecked());
                      EXPECT_EQ(Caption(w->optFunction[8]), "Counter");
                      EXPECT_EQ(Checked(w->chkOption), "0000");
                      // Function 2 replaces the folded Counter, and box 1 sets bit 5: 0x20 + 2 =
                      // 0x22.
                      ClickBox(w->optFunction[2]);
                      ClickBox(w->chkOption[1]);
                      Click(w->OK);
                    }),
            "22");
  // OutputConfig "3:": both out of range; a new type keeps the source
  // character.
  EXPECT_EQ(EditRow(4104, "3:", "OutputConfig",
                    [](QWidget* d) {
                      auto* w = static_cast<OutputConfig*>(d);
                      EXPECT_EQ(w->windowTitle(), "Output Configeration");
                      EXPECT_TRUE(w->optOS[10]->isChecked());
                      EXPECT_EQ(Caption(w->optOS[10]), "Out of Range");
                      EXPECT_TRUE(w->optOutPut[6]->isChecked());
                      EXPECT_EQ(Caption(w->optOutPut[6]), "Out Of Range");
                      // The source group stays on its out-of-range button, so the stored character
                      // 3 is kept and just the type changes to 4.
                      ClickBox(w->optOutPut[4]);
                      Click(w->OK);
                    }),
            "34");
  EXPECT_EQ(EditRow(4104, "37", "OutputConfig",
                    [](QWidget* d) {
                      auto* w = static_cast<OutputConfig*>(d);
                      EXPECT_TRUE(w->optOS[3]->isChecked());
                      EXPECT_TRUE(w->optOutPut[6]->isChecked());
                      // OK without a change still rewrites the row: type 7 has no button of its
                      // own and goes back as 6.
                      Click(w->OK);
                    }),
            "36");
}

TEST_P(ValueEditors, AnalogInShowsTheChannelAsProgrammingEnabledIt) {
  // A module whose CH1 is in use, programmed into the simulated module by
  // the module window's Program.
  QTest::mouseClick(p_->p.Label("LabCom"), Qt::LeftButton);
  // Connecting runs in the background, so the test waits for the label before it goes on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return p_->p.Text("LabOffLine") == "Configure Mode"; }, 10000));
  p_->module.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
  const int32_t id = 31;
  p_->Exec("INSERT INTO ModuleHeader (Module, Description) VALUES (31, 'CH1 in use')");
  // SqlText turns keys and values into SQL literals, so quotes in them cannot break the statement.
  for (const auto& [key, value] : vyr::test::Configured(GetParam(), p_->p.session.MainDb()))
    p_->Exec("INSERT INTO Module (Module, [Key], txtValue) VALUES (31, " + vyr::SqlText(key) + ", " +
             vyr::SqlText(value) + ")");
  p_->p.Windows().OpenRecordWindow("Module", id);
  vyr::VYR* module = p_->p.ModuleWindow(id);
  ASSERT_NE(module, nullptr);
  QTest::mouseClick(module->cmdGeneral[1], Qt::LeftButton);
  // The caption changes within the click, so programming has finished before the memory is read.
  ASSERT_EQ(module->cmdGeneral[1]->text().toStdString(), "Programed");
  qobject_cast<QMdiSubWindow*>(module->parentWidget())->close();
  QApplication::processEvents();

  // The byte programming wrote at CH1's configuration, in the module and
  // in the module's image.
  const int add = p_->p.Number("SELECT AddDec FROM MemMapEdit WHERE MemKey = 'A1Config'");
  // A missing item would give no usable address, and the checks below would read the wrong byte.
  ASSERT_GT(add, 0);
  const uint8_t written = p_->Memory(static_cast<uint16_t>(add), 1)[0];
  // Asserted because the rest of the test unticks this bit and would prove nothing if it were
  // clear.
  ASSERT_TRUE(written & 0x20) << "the channel enabled, as the trace reads it";
  EXPECT_FALSE(written & 0x10) << "bit 4 is no channel's";
  // Decodes one byte as type 20, the analog input type, in the way a trace shows it. Decoding it
  // with and without 0x20 ties the words "Channel Enabled" to that bit alone.
  const auto decoded = [&](uint8_t b) { return vyr::modVyr::DecodeDataValue(p_->p.Main().Profile(), codec::CharString(b), 20); };
  EXPECT_NE(decoded(written).find(", Channel Enabled"), std::string::npos) << decoded(written);
  EXPECT_EQ(decoded(written & ~0x20).find(", Channel Enabled"), std::string::npos);
  const std::string of = " FROM Script WHERE Script = 31 AND Ty = 'd' AND [Add] = " + std::to_string(add);
  const std::string coded = p_->Value("SELECT DatSend" + of);
  // The first two characters of the row are the byte, so the module's memory and its image in the
  // script agree before the editor opens.
  ASSERT_EQ(coded.substr(0, 2), codec::CharString(written));

  // Programming stored the module's image as a script under the module's own number, 31.
  StoreScript* w = p_->Windows().Open(id);
  ASSERT_NE(w, nullptr);
  ClickTab(w, 2);
  bool shown = false;
  editorstest::WhenShown("AnalogIn", [&](QWidget* d) {
    shown = true;
    auto* e = static_cast<AnalogIn*>(d);
    EXPECT_EQ(Caption(e->chkOption[4]), "Channel Enabled");
    EXPECT_TRUE(e->chkOption[4]->isChecked());
    // Boxes and bits cross here: box 5 shows bit 4 and box 3 shows bit 3. Shifting right by 6
    // leaves the rate, 0 to 3, which is the index of its button.
    EXPECT_EQ(e->chkOption[5]->isChecked(), (written & 0x10) != 0);
    EXPECT_EQ(e->chkOption[3]->isChecked(), (written & 0x08) != 0);
    EXPECT_TRUE(e->optSamples[written >> 6]->isChecked());
    // Unticked, the byte loses bit 5 and nothing else.
    ClickBox(e->chkOption[4]);
    Click(e->OK);
  });
  ClickCell(w, GridRowOf(w, "d", vb::Format(vb::Value(add), "0000").c_str()), 2, true);
  EXPECT_TRUE(shown);
  // The expected byte is computed from the one programming wrote, so the test holds for either
  // model's settings.
  EXPECT_EQ(p_->Value("SELECT DatSend" + of), codec::CharString(written & ~0x20));
}

TEST_P(ValueEditors, RelayEditorOffersTheModelsOperations) {
  const bool taldo = Taldo();
  // "2;": Digital Input 1 and the last operation.
  EXPECT_EQ(EditRow(8713, "2;", "RelayConfig",
                    [taldo](QWidget* d) {
                      auto* w = static_cast<RelayConfig*>(d);
                      EXPECT_EQ(w->windowTitle(), "Relay Configeration");
                      ASSERT_EQ(w->optOutPut.size(), taldo ? 10u : 8u);
                      // The last button differs by model, and so does what 11 in "2;" turns into:
                      // Taldo has ten operations and stores 9, Merin has eight and stores 7.
                      EXPECT_EQ(Caption(w->optOutPut.back()), taldo ? "Reverse Latch active below" : "Out of range");
                      EXPECT_TRUE(w->optOS[2]->isChecked());
                      EXPECT_TRUE(w->optOutPut.back()->isChecked());
                      Click(w->OK);
                    }),
            taldo ? "29" : "27");
  EXPECT_EQ(EditRow(8713, ":8", "RelayConfig",
                    [taldo](QWidget* d) {
                      auto* w = static_cast<RelayConfig*>(d);
                      EXPECT_TRUE(w->optOS[10]->isChecked());
                      EXPECT_EQ(Caption(w->optOS[10]), "Disabled");
                      // Operation 8 exists on Taldo; on Merin it falls back to the last button, 7.
                      EXPECT_TRUE(w->optOutPut[taldo ? 8 : 7]->isChecked());
                      // Operation 6 exists on both models, so both store "?6". The source 10 reads
                      // as disabled and is written as 15.
                      ClickBox(w->optOutPut[6]);
                      Click(w->OK);
                    }),
            "?6");
}

TEST_P(ValueEditors, EntryBoxEditorsCheckWhatIsTyped) {
  // DebValue shows volts; 11.475 V is byte 128.
  EXPECT_EQ(EditRow(3077, "??", "DebValue",
                    [](QWidget* d) {
                      auto* w = static_cast<DebValue*>(d);
                      EXPECT_EQ(w->windowTitle(), "Digital Input Threashold");
                      EXPECT_EQ(w->txtIn->text(), " 22.95");
                      // Selecting everything first makes the typed text replace the old value
                      // instead of adding to it.
                      w->txtIn->selectAll();
                      QTest::keyClicks(w->txtIn, "11.475");
                      // 11.475 / 0.09 = 127.5, which rounds to the even 128, 0x80.
                      Click(w->OK);
                    }),
            "80");
  // Too high: OK keeps the window open with the message; Cancel after it
  // writes nothing.
  vyr::test::ModalCatcher boxes;
  EXPECT_EQ(EditRow(3077, "40", "DebValue",
                    [&boxes](QWidget* d) {
                      auto* w = static_cast<DebValue*>(d);
                      w->txtIn->selectAll();
                      QTest::keyClicks(w->txtIn, "23");
                      Click(w->OK);
                      // A refused entry must leave the editor open, or the user would lose the
                      // chance to correct it.
                      EXPECT_TRUE(w->isVisible());
                      ASSERT_EQ(boxes.shown.size(), 1u);
                      EXPECT_NE(boxes.shown[0].find("Digital threashold must be > 0 < 22.95Vdc"), std::string::npos);
                      EXPECT_EQ(w->focusWidget(), w->txtIn) << "the focus back in the box";
                      // The box still holds 23, which would fail again, yet the count of messages
                      // after the editor closes stays at one.
                      Click(w->cmdCancel);
                    }),
            "40");
  EXPECT_EQ(boxes.shown.size(), 1u) << "leaving the box for Cancel checks nothing";

  // MuxConfig: hexadecimal; too big and no number are told apart.
  boxes.shown.clear();
  EXPECT_EQ(EditRow(3078, "1?", "MuxConfig",
                    [&boxes](QWidget* d) {
                      auto* w = static_cast<MuxConfig*>(d);
                      EXPECT_EQ(w->windowTitle(), "Configeration Of MUX");
                      EXPECT_EQ(w->txtIn->text(), "1F");
                      // One dialog goes through all three entries: 100 is hexadecimal but above
                      // FF, G is no number, and a is accepted as 0x0A, stored as "0:".
                      w->txtIn->selectAll();
                      QTest::keyClicks(w->txtIn, "100");
                      Click(w->OK);
                      w->txtIn->selectAll();
                      QTest::keyClicks(w->txtIn, "G");
                      Click(w->OK);
                      ASSERT_EQ(boxes.shown.size(), 2u);
                      // The overflow message is joined from its title and the error text.
                      EXPECT_EQ(boxes.shown[0], "Must be between 0 and FF Hex: Overflow");
                      EXPECT_NE(boxes.shown[1].find("Input must be a number between 0 and FF Hex"), std::string::npos);
                      w->txtIn->selectAll();
                      QTest::keyClicks(w->txtIn, "a");
                      Click(w->OK);
                    }),
            "0:");
}

TEST_P(ValueEditors, LeavingTheEntryBoxChecksItButNotForCancel) {
  vyr::test::ModalCatcher boxes;
  EXPECT_EQ(EditRow(3077, "40", "DebValue",
                    [&boxes](QWidget* d) {
                      auto* w = static_cast<DebValue*>(d);
                      EXPECT_EQ(QApplication::focusWidget(), w->txtIn) << "the window opens in the box";
                      w->txtIn->selectAll();
                      // Below zero and so refused by the threshold check.
                      QTest::keyClicks(w->txtIn, "-1");
                      // Tab to the next control: told, and the focus comes back.
                      QTest::keyClick(w->txtIn, Qt::Key_Tab);
                      // The check follows the loss of focus through the event loop, so the test
                      // waits for the message instead of looking at once.
                      EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, 5000));
                      EXPECT_EQ(w->focusWidget(), w->txtIn);
                      // A click on Cancel leaves without a word.
                      Click(w->cmdCancel);
                    }),
            "40");
  // Still the one message from Tab; Cancel added none, although -1 was in the box.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("Digital threashold"), std::string::npos);
  // Escape is Cancel too.
  EXPECT_EQ(EditRow(3078, "40", "MuxConfig",
                    [](QWidget* d) {
                      auto* w = static_cast<MuxConfig*>(d);
                      w->txtIn->selectAll();
                      // An entry that would be refused, so silence after Escape shows that the
                      // check was skipped.
                      QTest::keyClicks(w->txtIn, "G");
                      QTest::keyClick(w->txtIn, Qt::Key_Escape);
                    }),
            "40");
  // The catcher still stands from the first editor, so a message from the second would raise the
  // count to two.
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_P(ValueEditors, MuxLookUpTakesTheChosenKey) {
  EXPECT_EQ(EditRow(3078, "00", "MuxConfig",
                    [](QWidget* d) {
                      auto* w = static_cast<MuxConfig*>(d);
                      // Prepared before the click because the search dialog is modal and holds
                      // cmdLookup's click until a key is picked.
                      PickInSearch("1B", [] {});
                      Click(w->cmdLookup);
                      EXPECT_EQ(w->txtIn->text(), "1B");
                      Click(w->OK);
                    }),
            "1;");
}

TEST_P(ValueEditors, CancelLeavesTheRowAsItWas) {
  EXPECT_EQ(EditRow(3102, "7?", "AnalogIn",
                    [](QWidget* d) {
                      auto* w = static_cast<AnalogIn*>(d);
                      // Both a box and a rate are changed, so the old value in the row can come
                      // only from the cancelled write.
                      ClickBox(w->chkOption[2]);
                      ClickBox(w->optSamples[0]);
                      QTest::keyClick(w, Qt::Key_Escape);
                    }),
            "7?");
  EXPECT_EQ(EditRow(11248, "12345678", "WriteBinary",
                    [](QWidget* d) {
                      auto* w = static_cast<WriteBinary*>(d);
                      // Answers the field dialog that cmdChange opens. Coded String is the option
                      // chosen at first, so AB becomes its character codes 41 and 42, filled up
                      // with two blanks, 20 20.
                      TypeInField(std::string("AB"));
                      Click(w->cmdChange);
                      // The change shows in the editor at once but stays there: the row is not
                      // written until OK.
                      EXPECT_EQ(w->LabResult[4]->text(), "41422020");
                      Click(w->cmdCancel);
                    }),
            "12345678");
}

// Types one text per field into the field dialog.
void TypeInFields(vyr::editors::Ed* ed, const std::vector<std::string>& texts) {
  // Stops at the shorter of the two lists, so spare texts or spare fields are left alone.
  for (size_t i = 0; i < texts.size() && i < ed->GenImp.size(); ++i) {
    ed->GenImp[i]->selectAll();
    QTest::keyClicks(ed->GenImp[i], QString::fromStdString(texts[i]));
  }
}

TEST_P(ValueEditors, WriteBinaryShowsSixReadingsAndTakesAnEntry) {
  vyr::test::ModalCatcher boxes;
  // The expected message is read from the same table, so a changed text there does not break the
  // test.
  const std::string about = p_->Value("SELECT About FROM DtEdit WHERE DT = 14");
  EXPECT_EQ(EditRow(11248, "4142434?", "WriteBinary",
                    [&boxes, about](QWidget* d) {
                      auto* w = static_cast<WriteBinary*>(d);
                      EXPECT_EQ(w->windowTitle(), "Write Binary Data");
                      EXPECT_EQ(w->Message->toPlainText().toStdString(), about) << "the DtEdit row's About";
                      EXPECT_EQ(w->LabHead[2]->text(), "Long Integer:");
                      // The labels follow the order of the codec's readings: two integers, long,
                      // float, coded text and characters. The bytes 41 42 43 4F therefore read as
                      // 4142 and 434F, then as one long.
                      EXPECT_EQ(w->LabResult[0]->text(), "4142");
                      EXPECT_EQ(w->LabResult[1]->text(), "434F");
                      EXPECT_EQ(w->LabResult[2]->text(), "4142434F");
                      EXPECT_EQ(w->LabResult[4]->text(), "4142434?");
                      EXPECT_EQ(w->LabResult[5]->text(), "ABCO");
                      EXPECT_TRUE(w->OptDataType[4]->isChecked()) << "Coded String first";
                      // Two integers; a first try out of range is told and
                      // tried again with what was typed.
                      ClickBox(w->OptDataType[0]);
                      // Registered before cmdChange is clicked, as that click returns only after
                      // the last field dialog has closed.
                      editorstest::WhenShown("Ed", [](QWidget* e) {
                        auto* ed = static_cast<vyr::editors::Ed*>(e);
                        EXPECT_EQ(ed->GenImp.size(), 2u);
                        EXPECT_EQ(ed->GenLab[0]->text(), "Integer (1):");
                        ed->GenImp[0]->selectAll();
                        QTest::keyClicks(ed->GenImp[0], "10000");
                        // Nested because the second dialog opens during the same click, after the
                        // overflow message. It must be registered before the first dialog's OK.
                        editorstest::WhenShown("Ed", [](QWidget* again) {
                          auto* ed2 = static_cast<vyr::editors::Ed*>(again);
                          EXPECT_EQ(ed2->GenImp[0]->text(), "10000") << "shown again as typed";
                          TypeInFields(ed2, {"FFFF", "1"});
                          Click(ed2->OK);
                        });
                        Click(ed->OK);
                      });
                      Click(w->cmdChange);
                      ASSERT_EQ(boxes.shown.size(), 1u);
                      EXPECT_NE(boxes.shown[0].find("Overflow"), std::string::npos);
                      // Both readings change, so the whole list is built anew from the new value.
                      EXPECT_EQ(w->LabResult[4]->text(), "????0001");
                      EXPECT_EQ(w->LabResult[2]->text(), "FFFF0001");
                      Click(w->OK);
                    }),
            "????0001");
}

TEST_P(ValueEditors, MemMapTestEditOpensTheEditorOfTheItemsType) {
  QAction* item = p_->p.EditItem("Mem Map");
  ASSERT_NE(item, nullptr);
  // Moves the program's shared recordset, so that the memory-map editor opens on this item.
  p_->p.session.MemMapRs().FindFirst("MemKey = 'SetupFlag'");
  p_->p.Choose(p_->p.Main().EditMenu(), item);
  vyr::editors::MemMap* editor = nullptr;
  // The menu returns no window, so the editor is found by its type among the child windows.
  for (QMdiSubWindow* sub : p_->p.Main().Mdi()->subWindowList())
    if (auto* m = qobject_cast<vyr::editors::MemMap*>(sub->widget())) editor = m;
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->cmdCmd[2]->isEnabled());
  editor->txtTest->setText("01");
  editorstest::WhenShown("SetupFlags", [](QWidget* d) {
    auto* w = static_cast<SetupFlags*>(d);
    EXPECT_TRUE(w->chkOption[0]->isChecked());
    // The text 01 has bit 0 set; box 2 adds 4, which gives 05.
    ClickBox(w->chkOption[2]);
    Click(w->OK);
  });
  // Blocks until the modal editor has closed, so the text can be checked on the next line.
  Click(editor->cmdCmd[2]);
  EXPECT_EQ(editor->txtTest->text(), "05");
  EXPECT_TRUE(editor->cmdCmd[2]->isEnabled()) << "the button comes back";
  // Cancel changes nothing.
  editorstest::WhenShown("SetupFlags", [](QWidget* d) {
    auto* w = static_cast<SetupFlags*>(d);
    // This tick would turn 05 into 45 if Cancel wrote it back.
    ClickBox(w->chkOption[6]);
    Click(w->cmdCancel);
  });
  Click(editor->cmdCmd[2]);
  EXPECT_EQ(editor->txtTest->text(), "05");
}

INSTANTIATE_TEST_SUITE_P(BothModels, ValueEditors, vyr::test::BothModels(), vyr::test::ModelParamName{});

}  // namespace
}  // namespace scripttest
