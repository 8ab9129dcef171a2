#pragma once
// The script window's steps over the current row of its view: a read of
// the Received view, the pointer reset and a send of the To Go view. Each
// stores the reply in its row and moves on, or on a failed exchange beeps,
// shows the failure and stays on the row. ScriptLoopDone ends the loops
// that repeat them.
#include "platform/db/Recordset.h"
#include "vyr/store/ScriptEnv.h"

namespace vyr::debug {

// One read row ("b") sent, its reply stored; a comment row is passed over.
void ReadStep(ScriptEnv& env, platform::db::Recordset& view);
// "1RB" with the address of the current row (past one comment row), which
// sets the module's pointer; nothing is stored.
void PointerResetStep(ScriptEnv& env, platform::db::Recordset& view);
// One "z1"/"z2" row sent with its address as the expected pointer.
void SendStep(ScriptEnv& env, platform::db::Recordset& view);

// Read steps from the current row until ScriptLoopDone.
void ReadLoop(ScriptEnv& env, platform::db::Recordset& view);
// The pointer reset, then send steps until ScriptLoopDone.
void SendLoop(ScriptEnv& env, platform::db::Recordset& view);

}  // namespace vyr::debug
