// The user guide that the Help menu opens is printed by the build beside the
// programs, under the name the model profile gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "vyr/core/Model.h"

namespace {

TEST(UserGuide, IsAPdfOfSeveralPagesBesideTheProgram) {
  const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  for (vyr::DeviceModel model : {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin}) {
    const std::filesystem::path guide =
        bin / vyr::ModelProfile(model, vyr::Edition::Debug).userGuideFile;
    std::ifstream in(guide, std::ios::binary);
    ASSERT_TRUE(in) << guide;
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Page objects are "/Type /Page"; the tree above them is "/Type /Pages".
    int pages = 0;
    const std::string mark = "/Type /Page";
    for (size_t at = pdf.find(mark); at != std::string::npos; at = pdf.find(mark, at + 1)) {
      if (pdf.compare(at + mark.size(), 1, "s") != 0) ++pages;
    }
    EXPECT_GT(pages, 1) << guide;
  }
}

}  // namespace
