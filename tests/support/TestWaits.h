#pragma once
// The profile with the waits of tests that only sit them out: a reply
// time-out well above a paced reply's round trip, the mode wait checked
// every tenth of a second for as long in all as the module's own, and a
// short reset. The tests of the real values use ModelProfile as it is.
#include <cstdint>

#include "vyr/core/Model.h"

namespace vyr::test {

inline Model WithTestWaits(Model profile) {
  WaitTimes& w = profile.waits;
  w.replyTimeout = 500;
  w.modeWaitRoundsInterlocked = static_cast<int16_t>(w.modeWaitRoundsInterlocked * w.modeWaitRound / 100);
  w.modeWaitRoundsFree = static_cast<int16_t>(w.modeWaitRoundsFree * w.modeWaitRound / 100);
  w.modeWaitRound = 100;
  w.reset = 100;
  return profile;
}

}  // namespace vyr::test
