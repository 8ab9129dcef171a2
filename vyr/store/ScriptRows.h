#pragma once
// The memory image's rows (table Script) and the requests that ask the
// module for memory: the row writers every image builder goes through, the
// range deletion and selection, and the dummy data of the off-line mode.
// image is the caller's open, updatable recordset of one image's rows; the
// writers search it by address and kind only and never requery it.
#include <string>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"
#include "vyr/store/ScriptEnv.h"

namespace vyr::modVyrScript {

// A number as it goes into a criterion or SQL: decimal, a blank before it
// when not negative.
std::string NumberText(vb::Long value);
// A script number given as text, read as a number, as number text.
std::string ScriptNumberText(const std::string& script);
// Upper-case hexadecimal without leading zeros (16-bit two's complement
// for negative addresses).
std::string HexText(vb::Integer value);

// A "d" row: with replace, the address's "d" row is edited when it has one.
bool AddAddress(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer address,
                const std::string& value, bool replace);
// Appends a "z2" row: prefix ("1W@" or "1WA") followed by data.
bool AddAddressToGo(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer address,
                    const std::string& data, const std::string& prefix);
// Asks the module (or off line, without mustRead, makes dummy data) and
// writes a "b" or "z1" row (kind) holding request and reply.
bool AddReadCommand(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer address,
                    const std::string& prefix, const std::string& kind, bool mustRead, bool replace);
// An "a" heading row unless the address has one.
bool AddMemMapLabel(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, vb::Integer address,
                    const std::string& heading);

// prefix followed by the address as 4 nibble characters.
std::string MakeAddressCommand(vb::Integer address, const std::string& prefix);
// The next 8 dummy characters, codes 48 to 95 over and over.
std::string MakeDummyData(Status& status);

// Deletes the image's rows whose kind begins with kindPrefix ("" for all)
// from start to end + 40.
bool DeleteScriptAdd(ScriptEnv& env, const std::string& script, vb::Integer start, vb::Integer end,
                     const std::string& kindPrefix);
// The SQL of the image's rows in start..end (all rows for start <= 0) of
// the kind prefix, ordered by address and kind; headings adds the "a" rows.
std::string ScriptSelectSql(const std::string& script, vb::Integer start, vb::Integer end,
                            const std::string& kindPrefix, bool withHeadings);

// The progress bar from a recordset's percentage position, kept in 0..100.
void ProgressFrom(ScriptEnv& env, double percent);
// The rows a build has done of those it has to do, to env.rowsDone.
void TellRows(ScriptEnv& env, size_t done, size_t toDo);
// The script rows a walk of the memory map has made so far, to env.rowsDone.
void TellRowsMade(ScriptEnv& env, size_t made);

}  // namespace vyr::modVyrScript
