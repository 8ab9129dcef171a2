// The block diagram worked out from a module's settings in copies of each
// model's shipped databases: rails, overlays, enable pictures, control
// texts, picture keys and the description from the standard.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/vb/Runtime.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/records/ModuleDiagram.h"
#include "vyr/store/Names.h"

namespace {

using vyr::DeviceModel;
using vyr::records::Diagram;
using vyr::records::EnablePicture;
using vyr::records::kNoRail;

class DiagramTest : public programtest::ProgramTest, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override {
    Use(GetParam());
    NewModule();
  }
  Diagram Draw(const std::map<std::string, std::string>& settings) {
    Set(settings);
    return vyr::records::BuildDiagram(model_, vyr::records::ReadSettingRows(*db_, moduleId_),
                                      vyr::records::DesignTags());
  }
  std::string Source(int no) { return vyr::modVyrWiz::SourceName(model_, static_cast<vb::Integer>(no)); }
  bool Taldo() const { return GetParam() == DeviceModel::Taldo; }
};

TEST_P(DiagramTest, RailsGoOnePerDistinctSourceInOutputOrder) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> sources;  // by output key; values are SourceNo or a name
    std::array<uint8_t, 3> outputRail, railSource;
  };
  const std::string ch1 = Source(0), ch2 = Source(1), p2 = Source(3), m5 = Source(5);
  const Case cases[] = {
      {"all from Ch1", {{"O1Source", ch1}, {"R1Source", ch1}, {"R2Source", ch1}}, {0, 0, 0}, {0, kNoRail, kNoRail}},
      {"Ch1, M5, Ch1", {{"O1Source", ch1}, {"R1Source", m5}, {"R2Source", ch1}}, {0, 1, 0}, {0, 5, kNoRail}},
      {"RLY1 without a source", {{"O1Source", ch2}, {"R2Source", p2}}, {0, kNoRail, 1}, {1, 3, kNoRail}},
      {"a name that is no source", {{"O1Source", "Con_a"}, {"R1Source", ch1}}, {kNoRail, 0, kNoRail},
       {0, kNoRail, kNoRail}},
  };
  for (const Case& c : cases) {
    NewModule();
    std::map<std::string, std::string> settings = c.sources;
    settings["A1Graphi"] = "A1HiVolt";
    const Diagram d = Draw(settings);
    ASSERT_TRUE(d.drawn) << c.name;
    EXPECT_EQ(d.outputRail, c.outputRail) << c.name;
    EXPECT_EQ(d.railSource, c.railSource) << c.name;
  }
}

TEST_P(DiagramTest, LinesRunFromTheOutputAlongItsRailIntoTheSource) {
  const Diagram d = Draw({{"O1Source", Source(0)}, {"R1Source", Source(5)}, {"R2Source", Source(0)}});
  const auto lines = vyr::records::RailLines(d);
  ASSERT_EQ(lines.size(), 3u);
  // O1 (2925, 0, 1065 high) to the right edge of CH1 (0, 120): rail 0.
  const auto o1 = vyr::records::JoinPoints(lines[0]);
  EXPECT_EQ(o1[0].x, 2925);
  EXPECT_EQ(o1[0].y, 532);  // 532.5 rounds to even
  EXPECT_EQ(o1[1].x, 2100);
  EXPECT_EQ(o1[2].x, 2100);
  EXPECT_EQ(o1[2].y, 652);
  EXPECT_EQ(o1[3].x, 1065);
  // RLY1 to the right edge of the M5 label (1365 + 540, 840 + 255 / 2), rail 1.
  const auto r1 = vyr::records::JoinPoints(lines[1]);
  EXPECT_EQ(r1[1].x, 2200);
  EXPECT_EQ(r1[3].x, 1905);
  EXPECT_EQ(r1[3].y, 968);
  EXPECT_EQ(vyr::records::RailColour(lines[1].rail), 0x008000u);
  // RLY2 shares Ch1's rail.
  EXPECT_EQ(lines[2].rail, 0);
  EXPECT_EQ(vyr::records::RailColour(0), 0x000080u);
  EXPECT_EQ(vyr::records::RailColour(2), 0x008080u);
}

TEST_P(DiagramTest, ControlledBlocksCarryTheOverlayOfTheirInput) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> settings;
    int block;
    const char* overlay;
  };
  const Case cases[] = {
      {"CH1 tare by P1", {{"A1HoldTy", "Tare"}, {"ObjTare", "D1"}}, 0, "D1ResHol"},
      {"CH2 hold by P2", {{"A2HoldTy", "Hold"}, {"ObjHold", "D2"}}, 1, "D2ResHol"},
      {"P2 peak reset by P1", {{"D2HoldTy", "Peak"}, {"ObjReset", "D1"}}, 3, "D1ResHol"},
      {"peak without a reset input", {{"A1HoldTy", "Peak"}, {"A1Graphi", "A1HiVolt"}}, 0, "D-ResHol"},
      {"valley, reset by something else", {{"A2HoldTy", "Valley"}, {"ObjReset", "Q3"}}, 1, ""},
      {"no hold", {{"A1HoldTy", "None"}, {"ObjTare", "D1"}}, 0, ""},
  };
  for (const Case& c : cases) {
    NewModule();
    const Diagram d = Draw(c.settings);
    ASSERT_TRUE(d.drawn) << c.name;
    EXPECT_EQ(d.overlays[static_cast<size_t>(c.block)], c.overlay) << c.name;
    for (int b = 0; b < vyr::records::kPictureBlocks; ++b) {
      if (b != c.block) {
        EXPECT_EQ(d.overlays[static_cast<size_t>(b)], "") << c.name << " block " << b;
      }
    }
  }
}

TEST_P(DiagramTest, LatchingRelaysAndPowerEnableFollowTheModelsActions) {
  // The model's own latching action resets from a pulse input and runs the timer.
  const std::string latch = Taldo() ? "Dir.LatOn" : "Latch";
  Diagram d = Draw({{"R1Action", latch}, {"ObjReset", "D?"}, {"R1PowEna", "N"}, {"R2Action", "Direct PWM"},
                    {"R2PowEna", "N"}});
  EXPECT_EQ(d.overlays[5], "D-ResHol");
  EXPECT_EQ(d.enables[0].show, EnablePicture::Show::Picture);
  EXPECT_EQ(d.enables[0].tag, "CoTimer");
  EXPECT_EQ(d.enables[1].show, EnablePicture::Show::Remove);
  EXPECT_EQ(d.enables[1].tag, "None");

  // The other model's latching action is unknown here: no overlay, no timer.
  NewModule();
  d = Draw({{"R1Action", Taldo() ? "Latch" : "Dir.LatOn"}, {"ObjReset", "D1"}});
  EXPECT_EQ(d.overlays[5], "");
  EXPECT_EQ(d.enables[0].show, EnablePicture::Show::Remove);

  // A power enable driven by a pulse input draws its mark over the timer.
  struct Case {
    const char* enable;  // ObjEnabl, "" for none
    const char* overlay;
  };
  for (const Case& c : {Case{"D1", "D1Over"}, Case{"D2", "D2Over"}, Case{"D?", "D-ResHol"}, Case{"", "D-ResHol"},
                        Case{"X", ""}}) {
    NewModule();
    std::map<std::string, std::string> settings{{"R2Action", "Window"}, {"R2PowEna", "Y"}};
    if (*c.enable) settings["ObjEnabl"] = c.enable;
    d = Draw(settings);
    EXPECT_EQ(d.enables[1].show, EnablePicture::Show::Overlay) << c.enable;
    EXPECT_EQ(d.enables[1].tag, "CoTimer") << c.enable;
    EXPECT_EQ(d.enables[1].overlay, c.overlay) << c.enable;
  }
}

TEST_P(DiagramTest, ControlTextsNameTheFunctionEachPulseInputDrives) {
  Diagram d = Draw({{"ObjTare", "D1"}, {"ObjHold", "D2"}});
  EXPECT_EQ(d.p1ControlText, "Tare input");
  EXPECT_EQ(d.p2ControlText, "Hold input");
  NewModule();
  d = Draw({{"ObjReset", "D?"}, {"ObjEnabl", "D?"}});
  EXPECT_EQ(d.p1ControlText, "");
  EXPECT_EQ(d.p2ControlText, "");
}

TEST_P(DiagramTest, PictureKeysComeFromEachChannelsOwnPictureRow) {
  auto previous = vyr::records::DesignTags();
  previous[2] = "D1Contac";
  const Diagram d = Draw({{"A1Graphi", "A1Thermo"},
                          {"O1Graphi", "O1Transm"},
                          {"R2Graphi", "R2DirWin"},
                          // Text blocks' picture rows sort between the channels.
                          {"VyGraphi", "CoVyrIde"},
                          {"EGraphi", "EUser"},
                          {"TrGraphi", "TrMenu"}});
  ASSERT_TRUE(d.drawn);
  EXPECT_EQ(d.tags[0], "A1Thermo");
  EXPECT_EQ(d.tags[1], "A2");  // design tag: no picture
  EXPECT_EQ(d.tags[3], "D2");
  EXPECT_EQ(d.tags[4], "O1Transm");
  EXPECT_EQ(d.tags[6], "R2DirWin");
  // A block without a picture row keeps the key it had.
  const Diagram again = vyr::records::BuildDiagram(model_, {{"A1Graphi", "A1LoVolt", "A1", "g", "z"},
                                                            {"A2Type", "x", "A2", "r", "t"}},
                                                   previous);
  EXPECT_EQ(again.tags[0], "A1LoVolt");
  EXPECT_EQ(again.tags[2], "D1Contac");
}

TEST_P(DiagramTest, FewerThanTwoDescribedRowsIsAnUnconfiguredModule) {
  EXPECT_FALSE(Draw({}).drawn);
  EXPECT_FALSE(Draw({{"A1Graphi", "A1HiVolt"}}).drawn);
  // A key ModuleKeys does not describe does not count.
  EXPECT_FALSE(Draw({{"NoSuchKey", "1"}}).drawn);
  EXPECT_TRUE(Draw({{"O1Graphi", "O1Transm"}}).drawn);
}

TEST_P(DiagramTest, DescriptionOfTheStandardUsesTheGroupsOwnItem) {
  auto description = [this](const std::string& table, const std::string& where) {
    auto rs = db_->OpenRecordset("SELECT Description FROM " + table + " WHERE " + where,
                                 platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? std::string("<none>") : vb::CStr(rs->Get("Description"));
  };
  const std::string group2 = description("Menu1", "Mgrp = 2");
  const std::string item1 = description("Menu2", "Mgrp = 2 AND Itm = 1");
  ASSERT_NE(item1, "<none>");
  EXPECT_EQ(vyr::records::StandardDescription(*db_, "2", "1"), group2 + " " + item1);

  // Values from a file go in as numbers or not at all, and a part not
  // found is left out: no query's failure text becomes a description.
  EXPECT_EQ(vyr::records::StandardDescription(*db_, "2 OR 1=1", "1"), "");
  EXPECT_EQ(vyr::records::StandardDescription(*db_, ".", "."), "");
  EXPECT_EQ(vyr::records::StandardDescription(*db_, "2", "."), group2);
  // An item the group does not have leaves its part out.
  EXPECT_EQ(vyr::records::StandardDescription(*db_, "2", "999"), group2);
}

INSTANTIATE_TEST_SUITE_P(Models, DiagramTest, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
