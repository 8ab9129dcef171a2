#pragma once
// What the analog input programmer and reader share about one channel:
// where it is (channel key and index), what it works on, and the block's
// trap every step runs under.
#include <cmath>
#include <limits>
#include <string>

#include "platform/db/Recordset.h"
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
