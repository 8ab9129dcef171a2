// The live trim windows of TaldoDebug against the simulated module, opened
// from the Edit menu and driven by keys and clicks: which constants the
// trim switches open, Send and Write and where they stop, the refusals of
// values the module cannot hold, and the reads after the port was closed.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "codec/Codec.h"
#include "tests/support/Folders.h"
#include "tests/vyr/core/forms/frame/ModalCatcher.h"
#include "tests/taldo/trim/forms/TrimProgram.h"
#include "vyr/store/ScriptRows.h"

namespace {

using namespace trimtest;
using vyr::taldo::TrimMde;
using vyr::taldo::TrimMem;
using vyr::taldo::TrimStyle;

std::string ReadRequest(uint16_t address) {
  return vyr::modVyrScript::MakeAddressCommand(static_cast<int16_t>(address), "1RB");
}
std::string WriteRequest(float value) { return "1W@" + codec::FloatString(value); }
size_t Count(const std::vector<std::string>& requests, const std::string& request) {
  return static_cast<size_t>(std::count(requests.begin(), requests.end(), request));
}

void Type(QLineEdit* box, const char* text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::fromLatin1(text));
}

// The cursor is in box (once its window is active again).
bool CursorIn(QWidget* box) { return QTest::qWaitFor([box] { return QApplication::focusWidget() == box; }, 2000); }

// Answers the next message box with OK and keeps its text.
void AnswerBox(QString& text) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, &text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    text = box->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  timer->start();
}

class TrimWindows : public ::testing::Test {
 protected:
  void Start(uint16_t tr0, uint16_t tr1, uint16_t tr5) {
    p_ = std::make_unique<TrimProgram>(TrimmedModule(tr0, tr1, tr5));
    ASSERT_TRUE(p_->Start());
  }
  void SetSwitches(uint16_t tr0, uint16_t tr1, uint16_t tr5) {
    p_->peer.With([&](sim::Module& m) {
      m.Write(kTr0, Word(tr0));
      m.Write(kTr1, Word(tr1));
      m.Write(kTr5, Word(tr5));
    });
  }
  static std::string Open(TrimMde* w) {
    std::string open;
    for (int i = 0; i < vyr::taldo::kTrimConstants; ++i)
      if (w->ConTxt[i]->isEnabled()) open += static_cast<char>('a' + i);
    return open;
  }
  // Makes the main window active, then the trim window again; returns once
  // the trim window's activation has been handled (its handler may hand
  // the focus back to the main window).
  void Reactivate(QWidget* w) {
    p_->Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &p_->Main(); }));
    Activations seen;
    w->installEventFilter(&seen);
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.count > 0; }));
    w->removeEventFilter(&seen);
  }
  struct Activations : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::WindowActivate) ++count;
      return false;
    }
  };
  // Closes the port and opens it again (the module speaks until its mode is known).
  void ReopenPort() {
    p_->Main().CloseComPort();
    p_->peer.With([](sim::Module& m) { m.SetUnsolicitedInterval(200); });
    ASSERT_TRUE(p_->Main().CanReadComPort());
    p_->peer.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
  }
  void Close(QWidget* w) {
    w->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  std::unique_ptr<TrimProgram> p_;
};

TEST_F(TrimWindows, FixedToolWindowsWithTheirCaptionsWholeAndTrimMemoryCentred) {
  Start(1, 1, 0x1E);
  // A main window larger than the trim windows, away from the screen's edge.
  p_->Main().setGeometry(100, 80, 900, 700);
  auto* constants = p_->Open<TrimMde>("Trim Constants");
  ASSERT_NE(constants, nullptr);
  auto* memory = p_->Open<TrimMem>("Trim Memory");
  ASSERT_NE(memory, nullptr);
  QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  title.setBold(true);
  for (QWidget* w : {static_cast<QWidget*>(constants), static_cast<QWidget*>(memory)}) {
    SCOPED_TRACE(w->windowTitle().toStdString());
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(w->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "fixed";
    // The caption whole, with room for the frame's icon and close box.
    EXPECT_GE(w->width(), QFontMetrics(title).horizontalAdvance(w->windowTitle()) + 60);
  }
  // Centred on its owner, not at the owner's corner over Trim Constants.
  const QPoint off = memory->frameGeometry().center() - p_->Main().frameGeometry().center();
  EXPECT_LE(off.manhattanLength(), 4) << off.x() << "," << off.y();
}

TEST_F(TrimWindows, TheSwitchesOpenTheConstantsTheTrimMenuOffers) {
  Start(1, 1, 6);
  ASSERT_TRUE(p_->EditItem("Trim Constants")->isEnabled());
  ASSERT_TRUE(p_->EditItem("Trim Memory")->isEnabled());
  struct Case {
    uint16_t tr0, tr1, tr5;
    const char* open;
    const char* frame;
  };
  const Case cases[] = {
      {1, 1, 6, "ab", "Trim Enabled"},       // bits 1 and 2: Con_a and Con_b
      {1, 1, 1, "", "Trim Enabled"},         // bit 0 opens nothing
      {1, 1, 0x3FE, "abcdefghi", "Trim Enabled"},
      {1, 0, 0x3FE, "", "Trim Disabled"},    // sections off
      {0, 1, 0x3FE, "", "Trim Disabled"},    // trim menu off: Tr1 is not asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tr0) + " " + std::to_string(c.tr1) + " " + std::to_string(c.tr5));
    SetSwitches(c.tr0, c.tr1, c.tr5);
    const size_t before = p_->RequestsSeen();
    TrimMde* w = p_->Open<TrimMde>("Trim Constants");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Open(w), c.open);
    EXPECT_EQ(w->Frame2->title().toStdString(), c.frame);
    EXPECT_EQ(w->labSerialNo->text(), "SN:49400");
    EXPECT_EQ(w->ConLab[1]->text(), "Offset  ");
    EXPECT_EQ(w->ConTxt[1]->text(), " 2.5");
    EXPECT_FALSE(w->cmdSend->isEnabled());
    EXPECT_EQ(Count(p_->RequestsSince(before), ReadRequest(kTr1)), c.tr0 ? 1u : 0u);
    Close(w);
  }
}

TEST_F(TrimWindows, AFailedReadOfTheConstantsSwitchOpensNone) {
  Start(1, 0x3FE, 6);
  // Were the section switch's value taken, every constant would open.
  p_->peer.With([](sim::Module& m) { m.InjectOnRequest(ReadRequest(kTr5), sim::Fault::Drop); });
  TrimMde* w = p_->Open<TrimMde>("Trim Constants");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Frame2->title(), "Trim Enabled");
  EXPECT_EQ(Open(w), "");
}

TEST_F(TrimWindows, ALabelShowsItsTextUpToTheFirstNul) {
  Start(1, 1, 6);
  // Con_h and Con_i as a blank module holds them, Con_h with two characters set.
  p_->peer.With([](sim::Module& m) {
    m.Write(static_cast<uint16_t>(kElabA + 8 * 7), std::string("Ab\0\0\0\0\0\0", 8));
    m.Write(static_cast<uint16_t>(kElabA + 8 * 8), std::string(8, '\0'));
  });
  TrimMde* w = p_->Open<TrimMde>("Trim Constants");
  ASSERT_NE(w, nullptr);
  const std::pair<int, const char*> shown[] = {{7, "Ab"}, {8, ""}, {0, "Gain    "}};
  for (const auto& [box, text] : shown) EXPECT_EQ(w->ConLab[box]->text().toStdString(), text) << box;
}

TEST_F(TrimWindows, SendWritesTheOpenConstantsAndStopsAtTheFirstFailure) {
  Start(1, 1, 0x0E);  // Con_a, Con_b, Con_c
  TrimMde* w = p_->Open<TrimMde>("Trim Constants");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Open(w), "abc");
  Type(w->ConTxt[1], "abc");
  EXPECT_FALSE(w->cmdSend->isEnabled());
  EXPECT_EQ(w->Logic().con[1].nameStyle, TrimStyle::EnabledForEditError);
  Type(w->ConTxt[1], "1e39");  // a number no single holds
  EXPECT_FALSE(w->cmdSend->isEnabled());
  // Numbers the runtime reads otherwise than typed (as 25 and 1000, or as 2 and 1).
  for (const char* misread : {"2,5", "1,000"}) {
    Type(w->ConTxt[1], misread);
    EXPECT_FALSE(w->cmdSend->isEnabled()) << misread;
    EXPECT_EQ(w->Logic().con[1].nameStyle, TrimStyle::EnabledForEditError) << misread;
  }
  Type(w->ConTxt[0], "0.5");
  Type(w->ConTxt[1], "-7.25");
  Type(w->ConTxt[2], "3");
  ASSERT_TRUE(w->cmdSend->isEnabled());
  EXPECT_EQ(w->Logic().con[1].nameStyle, TrimStyle::EnabledForEditCaption);

  // The second write gets no answer: the third is not sent.
  p_->peer.With([](sim::Module& m) { m.InjectOnRequest(WriteRequest(-7.25f), sim::Fault::Drop); });
  const size_t before = p_->RequestsSeen();
  QTest::mouseClick(w->cmdSend, Qt::LeftButton);
  const std::vector<std::string> sent = p_->RequestsSince(before);
  EXPECT_EQ(Count(sent, WriteRequest(0.5f)), 1u);
  EXPECT_EQ(Count(sent, WriteRequest(-7.25f)), 1u);
  EXPECT_EQ(Count(sent, WriteRequest(3.0f)), 0u);
  EXPECT_EQ(p_->peer.With([](sim::Module& m) { return m.Read(kEconA, 4); }), Single(0.5f));
  EXPECT_TRUE(CursorIn(w->ConTxt[1]));
  EXPECT_TRUE(w->cmdSend->isEnabled()) << "the window is not read again";

  // All three go when the module answers.
  const size_t again = p_->RequestsSeen();
  QTest::mouseClick(w->cmdSend, Qt::LeftButton);
  EXPECT_EQ(Count(p_->RequestsSince(again), WriteRequest(3.0f)), 1u);
  EXPECT_EQ(p_->peer.With([](sim::Module& m) { return m.Read(kEconA + 8, 4); }), Single(3.0f));
}

// A write lets the window's events run, so the user may type into a box
// while Send or Write goes on: the values checked before the first write are
// the values written, and none is dropped half way.
TEST_F(TrimWindows, SendAndWriteWriteTheValuesTheyCheckedWhateverABoxBecomesMeanwhile) {
  Start(1, 1, 0x0E);  // Con_a, Con_b, Con_c
  // Types text into box once the module holds first at address.
  auto typeOnceWritten = [this](QTimer& timer, bool& typed, uint16_t address, float first, QLineEdit* box,
                                const char* text) {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [=, this, &timer, &typed] {
      if (p_->peer.With([address](sim::Module& m) { return m.Read(address, 4); }) != Single(first)) return;
      timer.stop();
      Type(box, text);
      typed = true;
    });
    timer.start();
  };
  TrimMde* constants = p_->Open<TrimMde>("Trim Constants");
  ASSERT_NE(constants, nullptr);
  Type(constants->ConTxt[0], "0.5");
  Type(constants->ConTxt[1], "-7.25");
  Type(constants->ConTxt[2], "3");
  ASSERT_TRUE(constants->cmdSend->isEnabled());
  for (const char* typedMeanwhile : {"abc", "1e39"}) {
    SCOPED_TRACE(typedMeanwhile);
    p_->peer.With([](sim::Module& m) { m.Write(kEconA, Single(1.5f)); });
    vyr::test::ModalCatcher boxes;  // a refusal half way would be one
    QTimer timer;
    bool typed = false;
    typeOnceWritten(timer, typed, kEconA, 0.5f, constants->ConTxt[1], typedMeanwhile);
    const size_t before = p_->RequestsSeen();
    QTest::mouseClick(constants->cmdSend, Qt::LeftButton);
    ASSERT_TRUE(typed) << "the box was typed into after the first write";
    const std::vector<std::string> sent = p_->RequestsSince(before);
    EXPECT_EQ(Count(sent, WriteRequest(-7.25f)), 1u);
    EXPECT_EQ(Count(sent, WriteRequest(3.0f)), 1u);
    EXPECT_EQ(p_->peer.With([](sim::Module& m) { return m.Read(kEconA, 12); }),
              Single(0.5f) + Single(-7.25f) + Single(3.0f));
    EXPECT_EQ(constants->Logic().stoppedAt, -1);
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.shown);
    // The box shows what was typed, refused, for the next Send.
    EXPECT_EQ(constants->Logic().con[1].nameStyle, TrimStyle::EnabledForEditError);
    EXPECT_FALSE(constants->cmdSend->isEnabled());
    Type(constants->ConTxt[1], "-7.25");
  }
  Close(constants);

  TrimMem* memory = p_->Open<TrimMem>("Trim Memory");
  ASSERT_NE(memory, nullptr);
  const char* typed[] = {"11", "12", "13", "14", "15", "16"};
  for (int i = 0; i < 6; ++i) Type(memory->ConTxt[i], typed[i]);
  vyr::test::ModalCatcher boxes;
  QTimer timer;
  bool typedMeanwhile = false;
  typeOnceWritten(timer, typedMeanwhile, kMem4, 11, memory->ConTxt[3], "1e39");
  const size_t before = p_->RequestsSeen();
  QTest::mouseClick(memory->cmdSend[1], Qt::LeftButton);
  ASSERT_TRUE(typedMeanwhile);
  EXPECT_EQ(Count(p_->RequestsSince(before), WriteRequest(14)), 1u);
  EXPECT_EQ(p_->peer.With([](sim::Module& m) { return m.Read(kMem4, 24); }),
            Single(11) + Single(12) + Single(13) + Single(14) + Single(15) + Single(16));
  EXPECT_EQ(memory->Logic().stoppedAt, -1);
  EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.shown);
}

TEST_F(TrimWindows, TheTrimMemoryIsReadAndWrittenAtItsAddresses) {
  Start(1, 1, 6);
  TrimMem* w = p_->Open<TrimMem>("Trim Memory");
  ASSERT_NE(w, nullptr);
  const char* shown[] = {" 2", "-2", " .25", " 100", " 0", " 12.5"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w->ConTxt[i]->text().toStdString(), shown[i]) << i;

  Type(w->ConTxt[0], "1.5");
  const size_t before = p_->RequestsSeen();
  QTest::mouseClick(w->cmdSend[1], Qt::LeftButton);
  const std::vector<std::string> sent = p_->RequestsSince(before);
  ASSERT_EQ(sent.size(), 7u);
  EXPECT_EQ(sent[0], "1RB0210");      // the pointer to 528
  EXPECT_EQ(sent[1], "1W@3?<00000");  // 1.5, sign and exponent byte first
  EXPECT_EQ(sent[2], WriteRequest(-2.0f));
  EXPECT_EQ(p_->peer.With([](sim::Module& m) { return m.Read(kMem4, 24); }),
            Single(1.5f) + Single(-2) + Single(0.25f) + Single(100) + Single(0) + Single(12.5f));
}

TEST_F(TrimWindows, AFailingThirdWriteStopsTheSequenceThere) {
  Start(1, 1, 6);
  TrimMem* w = p_->Open<TrimMem>("Trim Memory");
  ASSERT_NE(w, nullptr);
  const char* typed[] = {"11", "12", "13", "14", "15", "16"};
  for (int i = 0; i < 6; ++i) Type(w->ConTxt[i], typed[i]);
  p_->peer.With([](sim::Module& m) { m.InjectOnRequest(WriteRequest(13), sim::Fault::WrongPointer); });
  const size_t before = p_->RequestsSeen();
  QTest::mouseClick(w->cmdSend[1], Qt::LeftButton);
  const std::vector<std::string> sent = p_->RequestsSince(before);
  ASSERT_EQ(sent.size(), 4u) << "the pointer read and three writes";
  EXPECT_EQ(sent[3], WriteRequest(13));
  EXPECT_EQ(p_->peer.With([](sim::Module& m) { return m.Read(kMem4 + 12, 4); }), Single(100)) << "Mem_7 untouched";
  EXPECT_TRUE(CursorIn(w->ConTxt[2]));
}

TEST_F(TrimWindows, BoxesTheModuleCannotHoldAreRefusedBeforeAnyWrite) {
  Start(1, 1, 6);
  TrimMem* w = p_->Open<TrimMem>("Trim Memory");
  ASSERT_NE(w, nullptr);
  // A value that could not be read shows "fail", which is no number to write.
  p_->peer.With([](sim::Module& m) { m.InjectOnRequest(ReadRequest(kMem4 + 8), sim::Fault::Drop); });
  QTest::mouseClick(w->cmdSend[0], Qt::LeftButton);
  ASSERT_EQ(w->ConTxt[2]->text(), "fail");
  EXPECT_EQ(w->ConTxt[3]->text(), " 100") << "the other values are still read";
  // Each refusal comes before any request, names the box and puts the cursor in it.
  auto refusedAt = [&](int box) {
    QString refused;
    AnswerBox(refused);
    const size_t before = p_->RequestsSeen();
    QTest::mouseClick(w->cmdSend[1], Qt::LeftButton);
    EXPECT_TRUE(p_->RequestsSince(before).empty()) << box;
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Mem_%1 holds \"").arg(box + 4))) << refused.toStdString();
    EXPECT_TRUE(CursorIn(w->ConTxt[box])) << box;
    return refused.toStdString();
  };
  refusedAt(2);
  const std::pair<int, const char*> unwritable[] = {{4, "3.5e38"}, {5, "twelve"}, {0, ""}, {1, "2,5"}, {3, "1,000"}};
  for (const auto& [box, text] : unwritable) {
    for (int i = 0; i < 6; ++i) Type(w->ConTxt[i], "1");
    Type(w->ConTxt[box], text);
    if (!*text) QTest::keyClick(w->ConTxt[box], Qt::Key_Backspace);  // an empty box
    const std::string refused = refusedAt(box);
    // A number beyond a single is told in the words of every box of singles.
    const bool beyond = std::string(text) == "3.5e38";
    EXPECT_EQ(refused.find("Must lie between -3.402823E+38 and 3.402823E+38 (Overflow)") != std::string::npos, beyond)
        << refused;
  }
}

TEST_F(TrimWindows, BothWindowsReadAgainAfterThePortWasClosed) {
  Start(1, 1, 6);
  TrimMde* constants = p_->Open<TrimMde>("Trim Constants");
  TrimMem* memory = p_->Open<TrimMem>("Trim Memory");
  ASSERT_NE(constants, nullptr);
  ASSERT_NE(memory, nullptr);
  // Activations alone read nothing.
  const size_t quiet = p_->RequestsSeen();
  Reactivate(constants);
  Reactivate(memory);
  EXPECT_EQ(p_->RequestsSeen(), quiet);

  p_->peer.With([](sim::Module& m) {
    m.Write(kEconA, Single(7.5f));
    m.Write(kMem4, Single(-3.5f));
  });
  ReopenPort();
  Reactivate(constants);
  EXPECT_EQ(constants->ConTxt[0]->text(), " 7.5");
  EXPECT_TRUE(constants->ConTxt[0]->isEnabled());
  Reactivate(memory);
  EXPECT_EQ(memory->ConTxt[0]->text(), "-3.5");

  // Typing while the port is closed reads the module instead.
  p_->peer.With([](sim::Module& m) { m.Write(kEconA, Single(8.5f)); });
  p_->Main().CloseComPort();
  p_->peer.With([](sim::Module& m) { m.SetUnsolicitedInterval(200); });
  Type(constants->ConTxt[0], "9");
  EXPECT_EQ(constants->ConTxt[0]->text(), " 8.5");
  EXPECT_TRUE(p_->Main().MSComm1().PortOpen());
}

}  // namespace
