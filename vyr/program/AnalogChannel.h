#pragma once
// What the analog input programmer and reader share about one channel:
// where it is (channel key and index), what it works on, and the block's
// trap every step runs under.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

#include "platform/db/Recordset.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Value.h"
#include "vyr/program/BlockTrap.h"
#include "vyr/program/ProgramEnv.h"
#include "vyr/store/Names.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

// Single arithmetic: a result beyond the Single range is an overflow, never
// an infinity written into the module or the settings.
inline vb::Single ToSingle(double value) {
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<vb::Single>::max()) vb::Raise(6);
  return static_cast<vb::Single>(value);
}

// The bit of SetupFlagByte that puts A1, A2 out of use.
inline constexpr uint8_t kUnusedBit[2] = {0x40, 0x01};

inline bool MuxIn(const std::string& mux, std::initializer_list<const char*> list) {
  for (const char* m : list)
    if (mux == m) return true;
  return false;
}
// The mux ranges whose resistance scale is in kilo-ohms.
inline bool ScaleInKilo(const std::string& mux) {
  return MuxIn(mux, {"1E", "67", "A7", "E7", "33", "7C", "BC", "FC", "1B", "64", "A4", "E4"});
}
// A resistance channel's scale: k times its resistance constant, in the
// unit of its mux range.
inline double ResistanceScale(vb::Single k, vb::Single res, const std::string& mux) {
  double scale = static_cast<double>(k) * res;
  if (ScaleInKilo(mux)) scale *= 0.001;
  return scale;
}

struct AnalogChannel {
  AnalogChannel(ProgramEnv& env, BlockTrap& trap, platform::db::Recordset& settings, platform::db::Recordset& image,
                const std::string& moduleId, vb::Integer index)
      : env(env),
        trap(trap),
        settings(settings),
        image(image),
        moduleId(moduleId),
        index(index),
        ch(modVyrWiz::ChannelKey(index)),
        i(std::to_string(index)) {}

  // An image cell, read from the module when the image lacks it (False,
  // which counts as 0, when that fails).
  vb::Value Cell(const std::string& key) {
    return modVyrScript::ScriptReadValue(env.script, moduleId, image, key, false);
  }

  // The resistance constant of a resistance channel's wiring (mg "Re2w",
  // "Pt3w" ...) on mux range mux: the range's own for two wires; on A1 the
  // sum of the constants of the three- and four-wire ranges' two parts.
  // None for more wires on A2, where no constant exists.
  std::optional<vb::Single> ResistanceConstant(const std::string& mg, const std::string& mux) {
    if (vb::Right(mg, 2) == "2w") return vb::CSng(Cell(mux + "res"));
    if (index != 0) return std::nullopt;
    const double base = vb::Val("&H" + mux);
    const vb::Single a = vb::CSng(Cell(vb::Hex(vb::Value(base + 3)) + "res"));
    const vb::Single b = vb::CSng(Cell(vb::Hex(vb::Value(base + 24)) + "res"));
    return ToSingle(static_cast<double>(a) + b);
  }

  ProgramEnv& env;
  BlockTrap& trap;
  platform::db::Recordset& settings;
  platform::db::Recordset& image;
  const std::string& moduleId;
  const vb::Integer index;  // 0 A1, 1 A2
  const std::string ch;     // "A1", "A2"
  const std::string i;      // the index as decimal text
};

}  // namespace vyr::program
