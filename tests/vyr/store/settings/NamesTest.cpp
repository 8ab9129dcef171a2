// Channel and source names of both models.
#include <gtest/gtest.h>

#include "vyr/store/Names.h"

namespace {

using namespace vyr::modVyrWiz;
using vyr::modVyrScript::ChannelName;

const vyr::Model kTaldo = vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug);
const vyr::Model kMerin = vyr::ModelProfile(vyr::DeviceModel::Merin, vyr::Edition::Debug);

TEST(ChannelNames, KeysPrefixesAndDisplayNames) {
  const char* keys[] = {"A1", "A2", "D1", "D2", "O1", "R1", "R2", "Co", "Fi", "E", "Tr"};
  for (vb::Integer i = 0; i <= 10; ++i) {
    EXPECT_EQ(ChannelKey(i), keys[i]) << i;
    EXPECT_EQ(IsOutputChannel(i), i >= 4 && i <= 6) << i;
  }
  EXPECT_EQ(ChannelKey(11), "");
  EXPECT_EQ(ChannelKey(-1), "");
  EXPECT_FALSE(IsOutputChannel(-4));

  const std::pair<vb::Integer, const char*> prefixes[] = {
      {0, "A1"}, {1, "A2"}, {2, "D1"}, {3, "D2"}, {4, "E4"}, {9, "E9"}, {16, "E16"}, {-1, "E-1"}};
  for (const auto& [no, prefix] : prefixes) EXPECT_EQ(ChannelPrefix(no), prefix) << no;

  const std::pair<const char*, const char*> names[] = {
      {"A1", " Channel 1 "}, {"A2", " Channel 2 "}, {"Ad", " Differential "}, {"D1", " Pulse 1 "},
      {"D2", " Pulse 2 "},   {"O1", " Output 1 "},  {"R1", " Relay 1 "},      {"R2", " Relay 2 "},
      {"Co", " Control "},   {"Fi", " Fieldbus "},  {"E", "E"},               {"Tr", "Tr"},
      {"a1", "a1"},          {"", ""}};
  for (const auto& [code, name] : names) EXPECT_EQ(ChannelName(code), name) << code;
}

TEST(SourceNames, EveryCodeOfBothModels) {
  struct Case {
    vb::Integer no;
    const char* taldo;
    const char* merin;
  };
  const Case cases[] = {
      {0, "Ch1", "Ch1"},          {1, "Ch2", "Ch2"},          {2, "P1 ", "P1 "},
      {3, "P2 ", "P2 "},          {4, "M4 ", "m4 "},          {5, "M5 ", "m5 "},
      {9, "M9 ", "m9 "},          {10, "??", "??"},           {15, "??", "??"},
      {16, "Inp ", "Inp "},       {17, "Out ", "Out "},       {18, "Ry1 ", "Ry1 "},
      {19, "Ry2 ", "Ry2 "},       {20, "Con ", "Con "},       {21, "Sys ", "Sys "},
      {22, "??", "??"},           {32, "HTrp ", "HTrp "},     {33, "LTrp ", "LTrp "},
      {34, "OnDl ", "OnDl "},     {35, "OfDl ", "OfDl "},     {36, "OvTm ", "OvTm "},
      {37, "??", "??"},           {48, "Con_a", "Con_a"},     {58, "Con_k", "Con_k"},
      {59, "??", "??"},           {64, "EconA", "EconA"},     {74, "EconK", "EconK"},
      {80, "ElabA", "ElabA"},     {90, "ElabK", "ElabK"},     {91, "??", "??"},
      {96, "Aux ", "Aux "},       {97, "Trig ", "Trig "},     {112, "Trim ", "Trim "},
      {113, "Config ", "Config "}, {114, "ConfigDef", "ConfigDef"}, {115, "HotKey ", "??"},
      {116, "??", "??"},          {-1, "??", "??"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SourceName(kTaldo, c.no), c.taldo) << c.no;
    EXPECT_EQ(SourceName(kMerin, c.no), c.merin) << c.no;
  }
}

TEST(SourceNames, CodesFromNamesOfBothModels) {
  struct Case {
    const char* name;
    vb::Integer taldo;
    vb::Integer merin;
  };
  const Case cases[] = {
      {"Ch1", 0, 0},      {"Ch1 extra", 0, 0}, {"Ch2", 1, 1},    {"P1 ", 2, 2},   {"P2 ", 3, 3},
      {"P1", 255, 255},   {"M4 ", 4, 255},     {"M5 ", 5, 255},  {"M5 Temp", 5, 255}, {"M9 ", 9, 255},
      {"m7 ", 255, 7},    {"m4 ", 255, 4},     {"M3 ", 255, 255}, {"m9x", 255, 255}, {"Inp ", 255, 255},
      {"ch1", 255, 255},  {"", 255, 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SourceCode(kTaldo, c.name), c.taldo) << c.name;
    EXPECT_EQ(SourceCode(kMerin, c.name), c.merin) << c.name;
  }
  // Each memory's name reads back as its code in its own model.
  for (vb::Integer no = 0; no <= 9; ++no) {
    EXPECT_EQ(SourceCode(kTaldo, SourceName(kTaldo, no)), no);
    EXPECT_EQ(SourceCode(kMerin, SourceName(kMerin, no)), no);
  }
}

TEST(SourceNames, GroupBases) {
  const std::pair<vb::Integer, vb::Integer> bases[] = {{0, 111}, {1, 15}, {2, -1}, {3, 31},
                                                       {4, 31},  {5, 47}, {6, 95}, {7, 0}, {-1, 0}};
  for (const auto& [group, base] : bases) EXPECT_EQ(SourceGroupBase(group), base) << group;
  // A group's first member is a named source.
  for (vb::Integer g = 0; g <= 6; ++g) EXPECT_NE(SourceName(kTaldo, SourceGroupBase(g) + 1), "??") << g;
}

}  // namespace
