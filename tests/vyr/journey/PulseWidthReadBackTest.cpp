// A module with two pulse-width relays, through the debug program's windows
// against vyrsim on port 1: the record programmed by its window's button,
// Read Program From VYR by the File item (the read-back record's Verify run
// as the window opens it, Next pressed on every page), then Configure on
// each relay, Next to the end. RLY1's on-time rises with its source, so the
// module tells its action; RLY2's on-time is the same whatever its source
// does, so nothing tells its action and it must stay unchosen, in the
// Verify and in the Modify. Each relay keeps its type's picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>

#include "platform/vb/Runtime.h"
#include "sim/PeerProcess.h"
#include "tests/support/Folders.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

using vyr::DeviceModel;

// The user who presses only Next (Close at the end) on each wizard page,
// each press from an event of its own once the event loop waits.
class NextOnly {
 public:
  NextOnly() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start();
  }
  int presses = 0;
  std::string stuck;

 private:
  void Step() {
    auto* wizard = qobject_cast<vyr::VYRwiz*>(QApplication::activeModalWidget());
    if (!wizard || !wizard->isVisible() || pressing_) return;
    QPushButton* next = wizard->CmdBackNext[vyr::modWizShared::kNext];
    if (!next->isEnabled()) {
      if (++stuckTicks_ < 50) return;
      stuck += wizard->labMessage->text().toStdString() + "\n";
      wizard->reject();
      return;
    }
    stuckTicks_ = 0;
    pressing_ = true;
    QTimer::singleShot(0, next, [this, next] {
      ++presses;
      QTest::mouseClick(next, Qt::LeftButton);
      pressing_ = false;
    });
  }
  QTimer timer_;
  bool pressing_ = false;
  int stuckTicks_ = 0;
};

class PulseWidthJourney : public ::testing::TestWithParam<DeviceModel> {
 protected:
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
};

// The settings of the shipped range types, then the record's own.
std::map<std::string, std::string> Definition(vyr::test::ModelProgram& p) {
  std::map<std::string, std::string> out;
  for (const char* type : {"VyrIdent", "A1Dc10V", "A2NotSet", "D1NotSet", "D2NotSet", "O1NotSet", "FiNotSet", "R1PWM",
                           "R2PWM"}) {
    auto rs = p.session.MainDb().OpenRecordset(
        std::string("SELECT [Key], [Value] FROM RangeDet WHERE Type = ") + vyr::SqlText(type),
        platform::db::RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext())
      out[rs->Get("Key").ToString()] = rs->Get("Value").IsNull() ? "" : rs->Get("Value").ToString();
  }
  for (const auto& [key, value] : std::map<std::string, std::string>{
           {"A1EngUnt", "bar"}, {"A1EngMin", "0"}, {"A1EngMax", "250"},
           {"R1PwmVal", "5"}, {"R1CalMin", "100"}, {"R1CalMax", "200"}, {"R1ValMin", "10"}, {"R1ValMax", "90"},
           {"R2Action", "Reverse PWM"}, {"R2Graphi", "R2RevPwm"}, {"R2PwmVal", "2"}, {"R2CalMin", "0"},
           {"R2CalMax", "100"}, {"R2ValMin", "40"}, {"R2ValMax", "40"}})
    out[key] = value;
  return out;
}

// Configure on the block's button, the Modify walked with Next alone.
void Configure(vyr::VYR* window, int block, NextOnly& user) {
  QTest::mouseClick(window->cmdAng[static_cast<size_t>(block)], Qt::LeftButton);
  QPushButton* configure = window->cmdGeneral[0];
  ASSERT_TRUE(configure->isEnabled()) << configure->toolTip().toStdString();
  const int before = user.presses;
  QTest::mouseClick(configure, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 30000));
  EXPECT_GT(user.presses, before) << "the Modify was not shown";
}

TEST_P(PulseWidthJourney, ReadBackVerifyAndConfigureKeepWhatTheModuleTells) {
  const DeviceModel device = GetParam();
  sim::PeerProcess vyrsim({"--model", vyr::ByModel<const char*>(device, "taldo", "merin"), "--register", "1",
                           "--serial", "49400", "--mode", "7"});
  vyr::test::ModelProgram p(device, vyr::Edition::Debug);
  NextOnly user;
  ASSERT_TRUE(p.StartWith());

  constexpr int32_t id = 12;
  p.session.MainDb().Execute("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (12, 'Heaters', 0)");
  for (const auto& [key, value] : Definition(p))
    p.session.MainDb().Execute("INSERT INTO Module (Module, Key, txtValue) VALUES (12, " + vyr::SqlText(key) + ", " +
                               vyr::SqlText(value) + ")");
  p.Windows().OpenRecordWindow("Module", id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.ModuleWindow(id) != nullptr; }));
  vyr::VYR* window = p.ModuleWindow(id);

  QTest::mouseClick(p.Label("LabCom"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.Text("LabOffLine") == "Configure Mode"; }, 10000));
  QPushButton* program = window->cmdGeneral[1];
  QTest::mouseClick(program, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return program->text() != "Programing.."; }, 60000));
  ASSERT_EQ(program->text().toStdString(), "Programed") << p.Status();

  // Read Program From VYR by the File item; the new record's window opens
  // and runs its Verify.
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[3]);
  int32_t readId = -1;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        readId = p.Number("SELECT Module FROM ModuleHeader WHERE Module <> 12");
        return readId > 0 && p.ModuleWindow(readId) != nullptr && !QApplication::activeModalWidget();
      },
      60000));
  auto readBack = p.Settings(readId);
  EXPECT_EQ(user.stuck, "");
  EXPECT_EQ(readBack["R1Type"], "R1PWM");
  EXPECT_EQ(readBack["R1Action"], "Direct PWM");
  EXPECT_EQ(readBack["R2Action"], "") << "nothing in the module tells RLY2's action";
  vyr::VYR* readWindow = p.ModuleWindow(readId);
  ASSERT_NE(readWindow, nullptr);
  EXPECT_EQ(readWindow->CurrentDiagram().tags[5], "R1DirPwm");
  EXPECT_EQ(readWindow->CurrentDiagram().tags[6], "R2DirPwm") << "RLY2 shows its type's picture";

  for (int block : {5, 6}) {
    SCOPED_TRACE(block);
    Configure(readWindow, block, user);
    const auto configured = p.Settings(readId);
    EXPECT_EQ(configured.at("R1Action"), "Direct PWM");
    EXPECT_EQ(configured.count("R2Action") ? configured.at("R2Action") : "", "");
    EXPECT_EQ(configured.at("R1Graphi"), "R1DirPwm");
    EXPECT_EQ(configured.at("R2Graphi"), "R2DirPwm");
    EXPECT_EQ(readWindow->CurrentDiagram().tags[6], "R2DirPwm");
    for (const char* key : {"R1CalMin", "R1CalMax", "R1ValMin", "R1ValMax", "R1PwmVal"})
      EXPECT_EQ(vb::Val(configured.at(key)), vb::Val(Definition(p).at(key))) << key;
  }
  EXPECT_EQ(user.stuck, "");
}

INSTANTIATE_TEST_SUITE_P(Models, PulseWidthJourney, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
