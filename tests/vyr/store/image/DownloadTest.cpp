// Programming and read-back end to end against the simulated module on a
// pseudo-terminal, on copies of each model's shipped databases: every key of
// the to-go range written by memory key, the to-go rows built and
// downloaded, the module reset; then the read blocks read back into a new
// image and its data rows read by key. Faults on the line make the download
// fail, never succeed with the module's memory unlike the image.
#include <gtest/gtest.h>

#include <map>

#include "codec/Codec.h"
#include "platform/vb/Runtime.h"
#include "tests/vyr/store/image/ImageFixture.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/ImageDownload.h"
#include "vyr/store/ScriptAccess.h"
#include "vyr/store/ScriptRows.h"

namespace imagetest {
namespace {

using namespace vyr::modVyrScript;

uint8_t Pattern(int32_t a) { return static_cast<uint8_t>(a * 7 + 3); }

struct Written {
  std::string key;
  int dt;
  vb::Value value;     // as written
  vb::Value readBack;  // as ScriptReadValue gives it
};

class Programming : public ImageTest, public ::testing::WithParamInterface<vyr::DeviceModel> {
 protected:
  void SetUp() override {
    UseShipped(GetParam());
    Connect();
    WithSim([](sim::Module& m) {
      for (int32_t a = 0; a < 0x10000; ++a) m.Poke(static_cast<uint16_t>(a), Pattern(a));
    });
  }
  // A value for every key of the to-go range, by its DataType.
  std::vector<Written> WriteEveryKey() {
    std::vector<Written> out;
    auto rs = db_->OpenRecordset("SELECT MemKey, AddDec, DT FROM MemMapEdit WHERE AddDec >= " +
                                     std::to_string(model_.ranges.toGo.first) + " AND AddDec <= " +
                                     std::to_string(model_.ranges.toGo.last) + " ORDER BY AddDec",
                                 platform::db::RecordsetType::Snapshot);
    int i = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++i) {
      const std::string key = rs->Get("MemKey").ToString();
      const int dt = vb::CInt(rs->Get("DT"));
      Written w{key, dt, {}, {}};
      switch (dt) {
        case 1: w.value = w.readBack = vb::Value(static_cast<vb::Long>(40000 + i)); break;
        case 2: w.value = w.readBack = vb::Value(static_cast<vb::Integer>(-100 - i)); break;
        case 3: w.value = w.readBack = vb::Value(static_cast<vb::Long>(100000 * i + 7)); break;
        case 4: w.value = w.readBack = vb::Value(static_cast<vb::Single>(1.5f + static_cast<float>(i))); break;
        case 31:
          w.value = vb::Value(vb::Hex(vb::Value(static_cast<vb::Integer>(i * 11 % 256))));
          w.readBack = vb::Value(static_cast<vb::Byte>(i * 11 % 256));
          break;
        case 24: case 27: w.value = w.readBack = vb::Value(std::to_string(10 + i % 90)); break;
        default:
          if (dt >= 58) {
            const std::string text = "K" + key + std::to_string(i);
            w.value = vb::Value(text);
            w.readBack = vb::Value((text + std::string(400, ' ')).substr(0, static_cast<size_t>(8 * (dt == 99 ? 41 : dt - 57))));
          } else {
            w.value = w.readBack = vb::Value(static_cast<vb::Byte>(i * 37 % 256));
          }
      }
      EXPECT_TRUE(ScriptWriteValueTo(*env_, "7", Image(), w.value, key)) << key;
      out.push_back(w);
    }
    return out;
  }
  // The bytes the image's data rows give the module.
  std::map<int32_t, uint8_t> ImageBytes() {
    std::map<int32_t, uint8_t> bytes;
    auto rs = db_->OpenRecordset(ScriptSelectSql("7", 1, model_.ranges.toGo.last, "d", false),
                                 platform::db::RecordsetType::Snapshot);
    auto look = db_->OpenRecordset("SELECT LookAdd, DT FROM MemMapLookEdit", platform::db::RecordsetType::Snapshot);
    std::map<int32_t, int> dtAt;
    for (; !look->Eof(); look->MoveNext()) dtAt[vb::CLng(look->Get("LookAdd"))] = vb::CInt(look->Get("DT"));
    for (; !rs->Eof(); rs->MoveNext()) {
      const int32_t add = vb::CLng(rs->Get("Add"));
      const std::string dat = rs->Get("DatSend").ToString();
      if (dtAt[add] >= 58) {
        for (size_t k = 0; k < dat.size(); ++k) bytes[add + static_cast<int32_t>(k)] = static_cast<uint8_t>(dat[k]);
      } else {
        for (size_t k = 0; k + 1 < dat.size(); k += 2)
          bytes[add + static_cast<int32_t>(k / 2)] = codec::GetChar(dat, static_cast<int32_t>(k));
      }
    }
    return bytes;
  }
  // Addresses where the module's memory differs from the image over the
  // pattern it started with.
  std::vector<int32_t> Differences(const std::map<int32_t, uint8_t>& image) {
    return WithSim([&](sim::Module& m) {
      std::vector<int32_t> diff;
      for (int32_t a = 0; a < 0x10000; ++a) {
        auto it = image.find(a);
        const uint8_t want = it == image.end() ? Pattern(a) : it->second;
        if (m.Peek(static_cast<uint16_t>(a)) != want) diff.push_back(a);
      }
      return diff;
    });
  }
  bool BuildToGo() {
    const bool mustReadPacked = false;
    return UpdateToGo(*env_, "7", Image(), static_cast<vb::Integer>(model_.ranges.toGo.first),
                      static_cast<vb::Integer>(model_.ranges.toGo.last), mustReadPacked);
  }
  bool Download() {
    return RunToGoBlock(*env_, "7", &Image(), static_cast<vb::Integer>(model_.ranges.toGo.first),
                        static_cast<vb::Integer>(model_.ranges.toGo.last));
  }
};

TEST_P(Programming, WrittenKeysDownloadExactlyAndReadBackByKey) {
  const auto written = WriteEveryKey();
  ASSERT_TRUE(BuildToGo());
  ASSERT_TRUE(Download());
  ASSERT_TRUE(ResetModule(*env_));
  EXPECT_EQ(WithSim([](sim::Module& m) { return m.Resets(); }), 1);
  const auto bytes = ImageBytes();
  EXPECT_GT(bytes.size(), 1000u);
  EXPECT_EQ(Differences(bytes), std::vector<int32_t>{});

  auto& image8 = Image("8");
  for (const auto& block : model_.ranges.deviceReadBlocks)
    ASSERT_TRUE(MakeMemBlockRead(*env_, image8, "8", static_cast<vb::Integer>(block.first),
                                 static_cast<vb::Integer>(block.last), true));
  ASSERT_TRUE(MakeMemBlock(*env_, "8", image8, static_cast<vb::Integer>(model_.ranges.readBackData.first),
                           static_cast<vb::Integer>(model_.ranges.readBackData.last)));
  int compared = 0;
  const bool noDeviceRead = true;
  for (const auto& w : written) {
    memMap_->FindFirst("MemKey = '" + w.key + "'");
    const int32_t add = vb::CLng(memMap_->Get("AddDec"));
    bool inBlock = false;
    for (const auto& b : model_.ranges.deviceReadBlocks) inBlock = inBlock || b.Contains(add);
    if (!inBlock) continue;
    const vb::Value got = ScriptReadValue(*env_, "8", image8, w.key, noDeviceRead);
    if (w.dt == 12 || w.dt == 14 || w.dt == 11) continue;  // not readable by key
    EXPECT_EQ(vb::CStr(got), vb::CStr(w.readBack)) << w.key << " DT " << w.dt;
    ++compared;
  }
  EXPECT_GT(compared, 150);  // every key of the read blocks
}

TEST_P(Programming, FaultsOnTheLineFailTheDownloadAndARepeatMakesTheModuleEqualTheImage) {
  WriteEveryKey();
  ASSERT_TRUE(BuildToGo());
  const auto bytes = ImageBytes();
  for (sim::Fault fault : {sim::Fault::Drop, sim::Fault::BadLrc, sim::Fault::WrongPointer}) {
    SCOPED_TRACE(sim::FaultName(fault));
    const size_t traced = Traced("RunToGoBlock SendRecieve failed");
    WithSim([&](sim::Module& m) {
      m.SetSeed(5);
      m.SetFaults({{fault, 0.01, -1}});
    });
    EXPECT_FALSE(Download());
    EXPECT_EQ(Traced("RunToGoBlock SendRecieve failed"), traced + 1);
    EXPECT_LE(program_->bar.prgBar(), 100);
    WithSim([](sim::Module& m) { m.SetFaults({}); });
    ASSERT_TRUE(Download());
    EXPECT_EQ(Differences(bytes), std::vector<int32_t>{});
  }
}

TEST_P(Programming, NoWriteFollowsAFailedPointerPlacement) {
  WriteEveryKey();
  ASSERT_TRUE(BuildToGo());
  const size_t from = RequestsSeen();
  WithSim([](sim::Module& m) { m.InjectNext(sim::Fault::Drop); });
  EXPECT_FALSE(Download());
  EXPECT_EQ(RequestsSince(from), std::vector<std::string>{"1RB0<00"});
  EXPECT_EQ(Traced("Down load C00 to " + HexText(static_cast<vb::Integer>(model_.ranges.toGo.last)) + "  Failed"), 1u);
}

// Stops the program once when the progress bar passes the half.
struct StopAtHalf : vyr::TraceSink {
  vyr::Status* status = nullptr;
  vyr::TraceSink* next = nullptr;
  int sent = 0, stopAt = 0;
  void AddMessage(const std::string& text) override {
    if (text.find("(sent)") != std::string::npos && ++sent == stopAt) status->SetStopRequested(true);
    next->AddMessage(text);
  }
};

TEST_P(Programming, AStopEndsTheDownloadOnlyAndLaterExchangesWork) {
  WriteEveryKey();
  ASSERT_TRUE(BuildToGo());
  StopAtHalf stop;
  stop.status = &program_->status;
  stop.next = &program_->trace;
  stop.stopAt = 50;
  program_->report.SetTraceSink(&stop);
  EXPECT_FALSE(Download());
  EXPECT_GE(stop.sent, 50);
  program_->report.SetTraceSink(&program_->trace);
  EXPECT_FALSE(program_->status.StopRequested());
  vb::Value value;
  const std::string floatKey = "A1CalFac";
  EXPECT_TRUE(ReadVyrViaKey(*env_, value, floatKey)) << vb::CStr(value);
  ASSERT_TRUE(Download());
  EXPECT_EQ(Differences(ImageBytes()), std::vector<int32_t>{});
}

INSTANTIATE_TEST_SUITE_P(BothModels, Programming, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
}  // namespace imagetest
