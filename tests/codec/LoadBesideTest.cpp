// A program whose run path does not lead to the codec (as under a
// sanitizer, whose interceptor makes the dlopen call) still finds it beside
// itself.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "codec/Codec.h"

namespace {

TEST(CodecBeside, FoundInTheProgramsFolderWithoutARunPath) {
  void* byName = dlopen("libvyr_conv.so", RTLD_NOW | RTLD_LOCAL);
  if (byName) dlclose(byName);
  ASSERT_EQ(byName, nullptr) << "this program must not find the codec by name (LD_LIBRARY_PATH set?)";
  EXPECT_EQ(codec::IntString(0x1234), "1234");
  EXPECT_EQ(codec::GetInt("1234", 0), 0x1234);
}

}  // namespace
