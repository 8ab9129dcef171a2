#include <gtest/gtest.h>

#include "vyr/core/Model.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;

struct ProgramRow {
  DeviceModel device;
  Edition edition;
  const char* title;
  const char* folder;
  const char* frontDb;
  const char* memMap;
  const char* captionPrefix;
};

const ProgramRow kPrograms[] = {
    {DeviceModel::Taldo, Edition::Debug, "VYR Debug", "KORV/TALDO/Test", "VyrEdit", "MemMapEditQ",
     "TALDO Debug "},
    {DeviceModel::Taldo, Edition::EndUser, "TALDO", "KORV/TALDO/Run", "VyrRun", "MemMapRun",
     "TALDO Programmer "},
    {DeviceModel::Merin, Edition::Debug, "VYR Debug Merin", "KORV/MERIN/Test", "VyrEdit",
     "MemMapEditQ", "TALDO Debug "},
    {DeviceModel::Merin, Edition::EndUser, "VYR Config Merin", "KORV/MERIN/Run", "VyrRun",
     "MemMapRun", "MERIN Programmer "},
};

TEST(ModelProfile, EachProgramHasItsOwnTitleFolderAndDatabase) {
  for (const auto& row : kPrograms) {
    const auto m = vyr::ModelProfile(row.device, row.edition);
    SCOPED_TRACE(row.title);
    EXPECT_EQ(m.device, row.device);
    EXPECT_EQ(m.edition, row.edition);
    EXPECT_EQ(m.programTitle, row.title);
    EXPECT_EQ(m.dataFolder, row.folder);
    EXPECT_EQ(m.frontDbBaseName, row.frontDb);
    EXPECT_EQ(m.memMapSource, row.memMap);
    EXPECT_EQ(m.mainCaptionPrefix, row.captionPrefix);
    EXPECT_EQ(m.hasOffLineMode, row.edition == Edition::Debug);
  }
}

TEST(ModelProfile, ReadBlocksLieInOrderInsideTheToGoRange) {
  for (const auto& row : kPrograms) {
    const auto m = vyr::ModelProfile(row.device, row.edition);
    SCOPED_TRACE(row.title);
    const auto& r = m.ranges;
    ASSERT_EQ(r.deviceReadBlocks.size(), 5u);
    int32_t previousLast = -1;
    for (const auto& b : r.deviceReadBlocks) {
      EXPECT_LE(b.first, b.last);
      EXPECT_GT(b.first, previousLast);
      EXPECT_TRUE(r.toGo.Contains(b.first) && r.toGo.Contains(b.last));
      previousLast = b.last;
    }
    EXPECT_EQ(r.readBackData.first, r.deviceReadBlocks.front().first);
    EXPECT_EQ(r.readBackData.last, r.deviceReadBlocks.back().last);
    EXPECT_TRUE(r.imageClear.Contains(r.toGo.first) && r.imageClear.Contains(r.toGo.last));
    EXPECT_LT(r.toGo.last, r.protectedAreaFirst);
  }
}

TEST(ModelProfile, MerinRangesEndAtItsShorterImage) {
  const auto taldo = vyr::ModelProfile(DeviceModel::Taldo, Edition::Debug);
  const auto merin = vyr::ModelProfile(DeviceModel::Merin, Edition::EndUser);
  EXPECT_EQ(taldo.ranges.toGo, (vyr::AddressRange{0x0C00, 0x2A08}));
  EXPECT_EQ(merin.ranges.toGo, (vyr::AddressRange{0x0C00, 0x295C}));
  EXPECT_FALSE(taldo.ranges.keepImageClearAll.has_value());
  EXPECT_EQ(merin.ranges.keepImageClearAll, (vyr::AddressRange{0x2C00, 0x2FFF}));
  EXPECT_EQ(merin.ranges.keepImageClearToGo, (vyr::AddressRange{0x0C00, 0x2FFF}));
}

TEST(ModelProfile, EditMenuSwitchesNameCopyAndDelete) {
  for (const auto& row : kPrograms) {
    const auto m = vyr::ModelProfile(row.device, row.edition);
    SCOPED_TRACE(row.title);
    ASSERT_LT(static_cast<size_t>(m.editDeleteItem), m.editMenu.size());
    EXPECT_NE(m.editMenu[m.editCopyItem].find("Copy"), std::string::npos);
    EXPECT_NE(m.editMenu[m.editDeleteItem].find("Delete"), std::string::npos);
    for (auto hidden : m.editItemsHiddenAtLoad) {
      ASSERT_LT(static_cast<size_t>(hidden), m.editMenu.size());
      EXPECT_NE(hidden, m.editCopyItem);
      EXPECT_NE(m.editMenu[hidden], "About");
    }
  }
}

}  // namespace
