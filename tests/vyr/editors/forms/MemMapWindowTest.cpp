// The memory-map editor window by clicks and keys on real databases: an
// array of copies made through the field dialog and then rebuilt, the
// window while the rebuild runs, bound edits saved on a move (and a
// refused one), Goto through the search dialog, Delete on the first item,
// a failing command and the button that waits for the script window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "tests/vyr/editors/MemMapFixture.h"
#include "tests/vyr/editors/forms/FormsDriver.h"
#include "vyr/editors/forms/FormBits.h"
#include "vyr/editors/forms/MemMap.h"
#include "vyr/editors/forms/Seek.h"

namespace editorstest {
namespace {

using namespace vyr::editors;

class MemMapWindow : public MemMapTest {
 protected:
  void TearDown() override {
    window_.reset();
    MemMapTest::TearDown();
  }
  MemMap& Open() {
    MemMapServices services{model_,
                            *db_,
                            Rs(),
                            *prompter_,
                            std::shared_ptr<vyr::UserNotifier>(&ui_, [](vyr::UserNotifier*) {}),
                            [this](int16_t percent) { progress_.push_back(percent); },
                            [this](int16_t pointer) { pointer_ = pointer; },
                            {}};
    window_ = std::make_unique<MemMap>(std::move(services));
    window_->show();
    return *window_;
  }
  QString Box(int i) {
    QWidget* box = window_->txtFields[static_cast<size_t>(i)];
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) return memo->toPlainText();
    return static_cast<QLineEdit*>(box)->text();
  }
  void Retype(int i, const QString& text) {
    auto* box = static_cast<QLineEdit*>(window_->txtFields[static_cast<size_t>(i)]);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
  }
  void Arrow(int i) { Click(window_->datPrimaryRS->arrows[static_cast<size_t>(i)]); }
  QString Status() { return window_->txtTest->text(); }

  std::unique_ptr<MemMap> window_;
  std::vector<int16_t> progress_;
  int16_t pointer_ = -1;
};

TEST_F(MemMapWindow, AnArrayMadeByClicksIsRebuiltWithTheOtherCommandsHeldBack) {
  for (DeviceModel model : kBothModels) {
    SCOPED_TRACE(static_cast<int>(model));
    Use(model);
    EmptyMap();
    Group("100", "2A0", "Array");  // a closing hole, so that the rebuild yields
    Item("AI", "100", 3, true, "Gain");
    MemMap& w = Open();
    EXPECT_EQ(w.windowTitle(), "frmMemMap");
    EXPECT_EQ(Box(0), "AI");
    EXPECT_EQ(Box(1), "Gain");
    EXPECT_EQ(Box(7), "Signed 32-bit integer") << "the DataType's description through the query";

    QStringList offered;
    WhenShown("Ed", [&](QWidget* d) {
      for (int i = 0; i < 3; ++i) offered << Child<QLineEdit>(d, Indexed("GenImp", i))->text();
      EXPECT_EQ(d->windowTitle(), "Create Array");
      Click(Child<QPushButton>(d, "OK"));
    });
    Click(w.cmdCmd[3]);
    EXPECT_EQ(offered, (QStringList{"101", "Gain", "AI"}));
    EXPECT_EQ(Status(), "Done");
    EXPECT_EQ(Count("SELECT * FROM MemMapEdit WHERE MemKey Like 'AI###'"), 100);
    EXPECT_EQ(Scalar("SELECT AddHex & ' ' & Description FROM MemMapEdit WHERE MemKey = 'AI100'"), "290 Gain 100 of 101");
    EXPECT_EQ(Box(0), "AI") << "the window stays on the item it copied";
    EXPECT_TRUE(w.cmdCmd[3]->isEnabled());
    EXPECT_EQ(pointer_, 0);

    // While the map is rebuilt nothing else may run on it.
    std::vector<bool> enabledDuring;
    bool sawRebuild = false;
    QTimer::singleShot(0, &w, [&] {
      sawRebuild = w.Rebuilding();
      for (QPushButton* b : w.cmdCmd) enabledDuring.push_back(b->isEnabled());
      for (QPushButton* b : w.datPrimaryRS->arrows) enabledDuring.push_back(b->isEnabled());
    });
    prompter_->AnswerEnter();
    Click(w.cmdCmd[1]);
    EXPECT_TRUE(sawRebuild);
    EXPECT_EQ(enabledDuring, std::vector<bool>(9, false));
    EXPECT_EQ(LastBox().prompt, "Un maped Mem/Add Sections\r\nArray\r\n294 to 2A0, ");
    EXPECT_EQ(Scalar("SELECT AddDec FROM MemMapEdit WHERE MemKey = 'AI100'"), "656");
    EXPECT_EQ(Count("SELECT * FROM MemMapRun"), 101);
    EXPECT_EQ(Count("SELECT * FROM MemMapLookRun"), 404 + 12);
    EXPECT_EQ(Box(3), "256") << "the bound boxes follow MemMapRs again";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.cmdCmd[static_cast<size_t>(i)]->isEnabled(), i != 2) << i;
    EXPECT_EQ(pointer_, 0);
    EXPECT_FALSE(progress_.empty());
    Arrow(3);
    EXPECT_EQ(Box(0), "AI100");
    EXPECT_EQ(Box(3), "656");
    Shot(&w, "memory-map-editor.png");
    window_.reset();
  }
}

TEST_F(MemMapWindow, BoundEditsAreSavedOnAMoveAndARefusedOneIsTold) {
  Use(DeviceModel::Taldo);
  EmptyMap();
  for (const char* key : {"A", "B", "C"}) Item(key, "100", 5);
  Exec("UPDATE MemMapEdit SET AddDec = Asc(MemKey)");
  MemMap& w = Open();
  EXPECT_EQ(Box(0), "A");
  Retype(1, "Renamed");
  Arrow(2);
  EXPECT_EQ(Box(0), "B");
  EXPECT_EQ(Scalar("SELECT Description FROM MemMapEdit WHERE MemKey = 'A'"), "Renamed");
  // Another user of MemMapRs moves it; the edit still goes to the item shown.
  Retype(2, "1F0");
  Rs().MoveLast();
  Arrow(1);
  EXPECT_EQ(Scalar("SELECT AddHex FROM MemMapEdit WHERE MemKey = 'B'"), "1F0");
  EXPECT_EQ(Scalar("SELECT AddHex FROM MemMapEdit WHERE MemKey = 'C'"), "100");
  EXPECT_EQ(Box(0), "A");

  // The data type box (two characters) takes what reads whole as a
  // number: the runtime reads "1," as 1 and ",5" as 5; "2,5" is cut to
  // "2," as it is typed. The refused box shows the stored type again.
  for (const char* typed : {"x", "1,", ",5", "2,5"}) {
    SCOPED_TRACE(typed);
    Retype(5, typed);
    EXPECT_EQ(Box(5), QString::fromLatin1(typed).left(2));
    prompter_->AnswerEnter();
    Arrow(2);
    EXPECT_EQ(LastBox().prompt, "Data error event hit err:Data type conversion error. (DT)");
    EXPECT_EQ(Box(0), "A") << "the window stays on the row it could not save";
    EXPECT_EQ(Scalar("SELECT DT FROM MemMapEdit WHERE MemKey = 'A'"), "5");
    EXPECT_EQ(Box(5), "5");
  }
  // Another box changed beside the refused one keeps what was typed.
  Retype(1, "Kept");
  Retype(5, "2,");
  prompter_->AnswerEnter();
  Arrow(2);
  EXPECT_EQ(Box(1), "Kept");
  EXPECT_EQ(Box(5), "5");
  Arrow(2);
  EXPECT_EQ(Scalar("SELECT Description FROM MemMapEdit WHERE MemKey = 'A'"), "Kept");
  EXPECT_EQ(Box(0), "B");
  (void)w;
}

TEST_F(MemMapWindow, GotoFindsAnItemAndDeleteOnTheFirstShowsTheNext) {
  Use(DeviceModel::Taldo);
  EmptyMap();
  for (const char* key : {"A", "B", "C"}) Item(key, "100", 5);
  Exec("UPDATE MemMapEdit SET AddDec = Asc(MemKey)");
  MemMap& w = Open();
  WhenShown("Seek", [&](QWidget* d) {
    auto* seek = static_cast<Seek*>(d);
    QTest::keyClicks(Child<QLineEdit>(d, "Filter(0)"), "C");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seek->QueryRunning && Child<QListWidget>(d, "List1")->count() == 1; }));
    Child<QListWidget>(d, "List1")->setFocus();
    QTest::keyClick(Child<QListWidget>(d, "List1"), Qt::Key_Return);
  });
  Click(w.cmdCmd[0]);
  EXPECT_EQ(Box(0), "C");
  WhenShown("Seek", [&](QWidget* d) { Click(Child<QPushButton>(d, "CmdCancel")); });
  Click(w.cmdCmd[0]);
  EXPECT_EQ(Box(0), "C") << "a cancelled search stays on the item";

  Arrow(0);
  Click(w.cmdCmd[4]);
  EXPECT_EQ(Rows("SELECT MemKey FROM MemMapEdit ORDER BY MemKey"), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(Box(0), "B");
  EXPECT_TRUE(w.cmdCmd[4]->isEnabled());
}

TEST_F(MemMapWindow, AFailingCommandIsToldAndItsButtonComesBack) {
  Use(DeviceModel::Merin);
  EmptyMap();
  Item("NoLen", "100", 3, true, "", "Null");
  MemMap& w = Open();
  prompter_->AnswerEnter();
  Click(w.cmdCmd[3]);
  EXPECT_EQ(LastBox().style, platform::ui::vbCritical);
  EXPECT_EQ(LastBox().title, "");
  EXPECT_TRUE(Status().endsWith("!!??")) << Status().toStdString();
  EXPECT_TRUE(w.cmdCmd[3]->isEnabled());
  EXPECT_EQ(Count("SELECT * FROM MemMapEdit"), 1);

  EXPECT_FALSE(w.cmdCmd[2]->isEnabled()) << "Test Edit waits for the script window's editing by type";
  EXPECT_FALSE(w.cmdCmd[2]->toolTip().isEmpty());
}

TEST_F(MemMapWindow, ADescriptionLongerThanItsBoxSurvivesShowingAndMovingOn) {
  for (DeviceModel model : kBothModels) {
    SCOPED_TRACE(static_cast<int>(model));
    Use(model);
    const std::string key = Scalar("SELECT MemKey FROM MemMapEdit WHERE Len(Description) > 50 ORDER BY MemKey");
    ASSERT_FALSE(key.empty()) << "the shipped map has long descriptions";
    const std::string stored = Scalar("SELECT Description FROM MemMapEdit WHERE MemKey = '" + key + "'");
    Rs().FindFirst(MemKeyCriterion(key));
    ASSERT_FALSE(Rs().NoMatch());
    MemMap& w = Open();
    EXPECT_EQ(Box(1).toStdString(), stored) << "shown whole";
    // Typing at its end adds nothing to a text past the limit.
    auto* box = static_cast<QLineEdit*>(w.txtFields[1]);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, "XY");
    EXPECT_EQ(Box(1).toStdString(), stored);
    Arrow(2);
    Arrow(1);
    EXPECT_EQ(Scalar("SELECT Description FROM MemMapEdit WHERE MemKey = '" + key + "'"), stored);
    EXPECT_EQ(Box(1).toStdString(), stored);
    // Shortened by the user, it is written so; it still cannot grow.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "XY");
    Arrow(2);
    EXPECT_EQ(Scalar("SELECT Description FROM MemMapEdit WHERE MemKey = '" + key + "'"),
              stored.substr(0, stored.size() - 1));
    window_.reset();
  }
}

}  // namespace
}  // namespace editorstest
