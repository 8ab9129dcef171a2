#pragma once
// Merin program lists for the tests: each code with its display text,
// "name" labels as the editor writes them, the end line last.
#include <string>
#include <vector>

#include "merin/MerinEquation.h"
#include "tests/vyr/equation/fixture/EquFixture.h"
#include "vyr/equation/EquStore.h"

namespace merintest {

using vyr::modEquShared::ProgramList;

// ":name" is the label line of name; "$name", "#name", "?1name", ... a
// branch or test to it; any other text a plain instruction code.
inline ProgramList Lines(const std::vector<std::string>& codes) {
  using vyr::merin::EquCodeToText;
  using vyr::modEquShared::FixedLabelName;
  ProgramList list;
  for (const std::string& c : codes) {
    const bool test = c.size() > 2 && (c[0] == '?' || c[0] == 'E');
    const bool branch = c.size() > 1 && std::string("$#[]{").find(c[0]) != std::string::npos;
    if (c.size() > 1 && c[0] == ':') {
      list.push_back("LAB: " + FixedLabelName(c.substr(1)) + "\t:");
    } else if (test || branch) {
      const std::string code = c.substr(0, test ? 2 : 1);
      list.push_back((code == "$" || code == "{" ? "" : "If") + EquCodeToText(code) + FixedLabelName(c.substr(code.size())) +
                     "\t" + code);
    } else {
      list.push_back(EquCodeToText(c) + "\t" + c);
    }
  }
  list.push_back("<End>\t.");
  return list;
}

// The equation tests on copies of the Merin program's shipped databases.
class MerinTest : public equtest::EquTest {
 protected:
  MerinTest() : EquTest(vyr::DeviceModel::Merin) {}
};

}  // namespace merintest
