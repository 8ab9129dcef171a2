#pragma once
// The download of an image range's to-go rows and the module's resets.
#include <functional>
#include <string>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/store/ScriptEnv.h"

namespace vyr::modVyrScript {

// Sends the "z1" and "z2" rows of start..end in address order after one
// pointer read at the first row, keeping each reply in its row. True when
// every exchange succeeded; the first failure ends it. image is accepted
// and not used: the rows are read through a recordset of their own.
bool RunToGoBlock(ScriptEnv& env, const std::string& script, platform::db::Recordset* image, vb::Integer start,
                  vb::Integer end);
// "1Wd", a 5-second wait, and the module's mode awaited. whileWaiting,
// when given, runs once at the start of the wait.
bool ResetModule(ScriptEnv& env, const std::function<void()>& whileWaiting = {});
// After the user's confirmation: "1Wc", then the serial number polled.
bool UpdateChecksumAndReset(ScriptEnv& env);

}  // namespace vyr::modVyrScript
