// Linked into the test executables that also run under a decimal-comma
// locale. When VYR_TEST_LOCALE names a locale (CTest sets it for the
// "DecimalComma." copies of their cases), the whole process runs under it,
// as a program does on a German desktop: the C library's numeric locale is
// set before main, and Qt, which sets the locale from the environment when
// its application starts, keeps it. The build makes the locale in its own
// folder (LOCPATH) when the system has not generated it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

std::string& Problem() {
  static std::string problem;
  return problem;
}

bool TryLocale(const char* name) {
  if (!std::setlocale(LC_ALL, name)) return false;
  const std::lconv* conv = std::localeconv();
  return conv && std::string(conv->decimal_point) == ",";
}

const bool kApplied = [] {
  const char* wanted = std::getenv("VYR_TEST_LOCALE");
  if (!wanted || !*wanted) return false;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LC_ALL", wanted, 1);
  if (TryLocale(wanted)) return true;
#ifdef VYR_TEST_LOCALE_DIR
  setenv("LOCPATH", VYR_TEST_LOCALE_DIR, 1);
  if (TryLocale(wanted)) return true;
  unsetenv("LOCPATH");
#endif
  std::setlocale(LC_ALL, "C");
  unsetenv("LC_ALL");
  Problem() = std::string("no locale ") + wanted +
              " with a decimal comma on this system: the system has not generated it (locale-gen, package"
              " \"locales\") and the build could not make one (localedef with the i18n sources)";
  return true;
}();

class DecimalCommaEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!Problem().empty()) GTEST_SKIP() << Problem();
    // Qt's application start set the locale again from the environment.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the decimal-comma locale is not in force";
  }
};

const auto* const kEnvironment =
    kApplied ? ::testing::AddGlobalTestEnvironment(new DecimalCommaEnvironment) : nullptr;

}  // namespace
