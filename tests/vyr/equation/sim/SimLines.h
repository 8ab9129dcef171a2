#pragma once
// Program lists for the simulator tests: each code with its standard
// display text, "name" labels as the editor writes them, the end line last.
#include <string>
#include <vector>

#include "taldo/TaldoEquation.h"
#include "vyr/equation/EquStore.h"

namespace equtest {

// ":name" is the label line of name; "$name", "#name", ... a branch to it;
// "K1000name" a hot-key branch; any other text a plain instruction code.
inline std::vector<std::string> Lines(const vyr::Model& model, const std::vector<std::string>& codes) {
  std::vector<std::string> list;
  for (const std::string& c : codes) {
    const bool hot = c.size() > 5 && c[0] == 'K';
    const bool twoChar = c.size() > 2 && (c[0] == '?' || (c[0] == 'E' && (c[1] == '0' || c[1] == '1')));
    const bool branch = c.size() > 1 && std::string("$#[]{NOP").find(c[0]) != std::string::npos && c != "}";
    if (c.size() > 1 && c[0] == ':') {
      list.push_back("LAB: " + vyr::modEquShared::FixedLabelName(c.substr(1)) + "\t:");
    } else if (hot || twoChar || branch) {
      const size_t n = hot ? 5 : twoChar ? 2 : 1;
      const std::string code = c.substr(0, n);
      const std::string text = vyr::taldo::EquCodeToText(model, code);
      list.push_back((code == "$" || code == "{" ? "" : "If") + text +
                     vyr::modEquShared::FixedLabelName(c.substr(n)) + "\t" + code);
    } else {
      list.push_back(vyr::taldo::EquCodeToText(model, c) + "\t" + c);
    }
  }
  list.push_back("<End>\t.");
  return list;
}

}  // namespace equtest
