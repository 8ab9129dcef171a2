// The image engine in the end-user programs, on copies of each model's
// shipped run databases against the simulated module: every read goes to the
// module (a failed one is told and writes no row, never made-up data), the
// read walk writes no heading rows and reports little or nothing, a text
// type without a size ends the walk, and the download keeps no replies and
// traces nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/vb/Runtime.h"
#include "tests/support/Folders.h"
#include "tests/support/ModuleWorld.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/ImageDownload.h"
#include "vyr/store/ScriptAccess.h"
#include "vyr/store/ScriptRows.h"

namespace {

namespace fs = std::filesystem;
using namespace vyr::modVyrScript;
using vyr::DeviceModel;

constexpr const char* kScript = "7";

class EndUserEngine : public vyr::test::ModuleWorld, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override {
    NewWorld(GetParam(), vyr::Edition::EndUser);
    const fs::path shipped = vyr::test::ExeFolder() / "data" / model_.shippedFolder;
    for (const std::string& base : {model_.frontDbBaseName, model_.dataDbBaseName})
      fs::copy_file(shipped / (base + ".db"), dir_ / (base + ".db"));
    Open(dir_ / (model_.frontDbBaseName + ".db"));
    Connect();
  }
  void TearDown() override {
    image_.reset();
    ModuleWorld::TearDown();
  }
  platform::db::Recordset& Image() {
    if (!image_)
      image_ = db_->OpenRecordset("SELECT * FROM Script WHERE Script = " + std::string(kScript),
                                  platform::db::RecordsetType::Dynaset);
    return *image_;
  }
  int Count(const std::string& where) {
    auto rs = db_->OpenRecordset("SELECT Count(*) FROM Script WHERE Script = 7 AND " + where,
                                 platform::db::RecordsetType::Snapshot);
    return vb::CInt(rs->Get(0));
  }
  void AddRow(int32_t add, const std::string& ty, const std::string& datSend) {
    Exec("INSERT INTO Script (Script, [Add], Ty, DatSend) VALUES (7, " + std::to_string(add) + ", " +
         vyr::SqlText(ty) + ", " + vyr::SqlText(datSend) + ")");
  }
  void Mute() {
    WithSim([](sim::Module& m) { m.SetFaults({{sim::Fault::Drop, 1.0, -1}}); });
  }
  // Trace lines of the engine's own (the link's lines name the frames).
  std::vector<std::string> EngineTrace() {
    std::vector<std::string> lines;
    for (const std::string& line : TraceLines())
      for (const char* own : {"Make Memory Block", "MakeMemBlockRead", "Add Read Command", "RunToGoBlock", "Down load"})
        if (line.find(own) != std::string::npos) lines.push_back(line);
    return lines;
  }
  bool Walk(int32_t start, int32_t end) {
    return MakeMemBlockRead(*script_, Image(), kScript, static_cast<vb::Integer>(start),
                            static_cast<vb::Integer>(end), true);
  }
  int32_t FirstCell(const std::string& where) {
    auto rs = db_->OpenRecordset("SELECT Min(PartOff) FROM MemMapLookRun WHERE LookAdd = PartOff AND " + where,
                                 platform::db::RecordsetType::Snapshot);
    return rs->Get(0).IsNull() ? -1 : vb::CLng(rs->Get(0));
  }
  std::unique_ptr<platform::db::Recordset> image_;
};

TEST_P(EndUserEngine, AnOptionalReadOfAMuteModuleIsToldAndWritesNoMadeUpRow) {
  Mute();
  prompter_.AnswerEnter();
  const bool mustRead = false;
  EXPECT_FALSE(AddReadCommand(*script_, kScript, Image(), 3072, "1RB", "b", mustRead, false));
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].prompt, "Failed to read the VYR");
  EXPECT_EQ(prompter_.Calls()[0].style, platform::ui::vbOKOnly);
  EXPECT_EQ(Count("True"), 0);
  // Still on line: the next read goes to the module again.
  WithSim([](sim::Module& m) { m.SetFaults({}); });
  EXPECT_TRUE(AddReadCommand(*script_, kScript, Image(), 3072, "1RB", "b", mustRead, false));
  EXPECT_EQ(Count("Ty = 'b' AND CmdRec Is Not Null"), 1);
}

TEST_P(EndUserEngine, AReadBackOfAMuteModuleStopsAtItsFirstReadWithLittleOrNoTrace) {
  AddRow(3100, "a", "An old heading");
  Mute();
  EXPECT_FALSE(Walk(3072, 3408));
  EXPECT_EQ(StatusLine(), "Failed to read the VYR.");
  EXPECT_EQ(notifier_.beeps, 1);
  EXPECT_TRUE(prompter_.Calls().empty());
  EXPECT_EQ(Count("Ty = 'b'"), 0);
  const std::vector<std::string> expected =
      GetParam() == DeviceModel::Taldo ? std::vector<std::string>{"Make Memory Block Read  failed to read at 3072"}
                                       : std::vector<std::string>{};
  const std::vector<std::string> own = EngineTrace();
  ASSERT_EQ(own.size(), expected.size());
  for (size_t i = 0; i < own.size(); ++i) EXPECT_NE(own[i].find(expected[i]), std::string::npos) << own[i];
}

TEST_P(EndUserEngine, TheReadWalkDropsHeadingsWritesNoneAndReadsTextsInPieces) {
  AddRow(3100, "a", "An old heading");
  const int32_t text = FirstCell("DT >= 59 AND DT <= 73 AND PartOff >= 3072 AND PartOff <= 3400");
  ASSERT_GT(text, 0) << "a text cell of two pieces or more in the first read block";
  const size_t from = RequestsSeen();
  ASSERT_TRUE(Walk(3072, 3408));
  EXPECT_EQ(Count("Ty = 'a'"), 0);
  EXPECT_GT(Count("Ty = 'b'"), 10);
  const std::vector<std::string> sent = RequestsSince(from);
  auto asked = [&](const std::string& request) { return std::count(sent.begin(), sent.end(), request); };
  EXPECT_EQ(asked(MakeAddressCommand(static_cast<vb::Integer>(text), "1RC")), 1);
  EXPECT_EQ(asked(MakeAddressCommand(static_cast<vb::Integer>(text + 8), "1RC")), 1);
  EXPECT_TRUE(EngineTrace().empty());
}

TEST_P(EndUserEngine, TheDownloadKeepsEveryRowAsBuiltAndAMuteModuleFailsItWithoutTrace) {
  const vb::Value value(std::string("Plant 7"));
  // The build starts at the range's first byte.
  ASSERT_TRUE(AddAddress(*script_, kScript, Image(), 3072, "00", false));
  ASSERT_TRUE(ScriptWriteValueTo(*script_, kScript, Image(), value, "CoAbout"));
  const auto& toGo = model_.ranges.toGo;
  ASSERT_TRUE(UpdateToGo(*script_, kScript, Image(), static_cast<vb::Integer>(toGo.first),
                         static_cast<vb::Integer>(toGo.last), false))
      << StatusLine() << " / " << (TraceLines().empty() ? "" : TraceLines().back());
  auto replies = [&] {
    std::map<std::pair<int32_t, std::string>, std::string> out;
    auto rs = db_->OpenRecordset("SELECT * FROM Script WHERE Script = 7 AND Ty Like 'z*'",
                                 platform::db::RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext())
      out[{vb::CLng(rs->Get("Add")), rs->Get("Ty").ToString()}] =
          rs->Get("CmdRec").IsNull() ? "(Null)" : rs->Get("CmdRec").ToString();
    return out;
  };
  const auto built = replies();
  ASSERT_FALSE(built.empty());
  EXPECT_TRUE(RunToGoBlock(*script_, kScript, &Image(), static_cast<vb::Integer>(toGo.first),
                           static_cast<vb::Integer>(toGo.last)));
  EXPECT_EQ(replies(), built);
  memMap_->FindFirst("MemKey = 'CoAbout'");
  const auto about = static_cast<uint16_t>(vb::CLng(memMap_->Get("AddDec")));
  EXPECT_EQ(SimMemory(about, 7), "Plant 7");

  Mute();
  EXPECT_FALSE(RunToGoBlock(*script_, kScript, &Image(), static_cast<vb::Integer>(toGo.first),
                            static_cast<vb::Integer>(toGo.last)));
  const std::string range = GetParam() == DeviceModel::Taldo ? "C00 to 2A08" : "C00 to 295C";
  EXPECT_EQ(StatusLine(), "Down load " + range + "  Failed");
  EXPECT_EQ(replies(), built);
  EXPECT_TRUE(EngineTrace().empty());
}

INSTANTIATE_TEST_SUITE_P(Models, EndUserEngine, vyr::test::BothModels(), vyr::test::ModelParamName());

// A text type the older model gives no size (74 to 98) would hold the walk
// on its cell for ever: the walk ends there, told.
class UnsizedText : public EndUserEngine {};

TEST_P(UnsizedText, EndsTheReadWalkWithUnknownType) {
  const int32_t text = FirstCell("DT >= 59 AND DT <= 73 AND PartOff >= 3072 AND PartOff <= 3400");
  ASSERT_GT(text, 0);
  Exec("UPDATE MemMapLookRun SET DT = 80 WHERE PartOff = " + std::to_string(text));
  EXPECT_FALSE(Walk(3072, 3408));
  EXPECT_EQ(StatusLine(), "Unknown type: 80'");
  EXPECT_GT(Count("Ty = 'b'"), 0);
  EXPECT_EQ(Count("Ty = 'b' AND [Add] >= " + std::to_string(text)), 0);
}

INSTANTIATE_TEST_SUITE_P(Models, UnsizedText, ::testing::Values(DeviceModel::Merin), vyr::test::ModelParamName());

}  // namespace
