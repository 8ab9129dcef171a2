#pragma once
// Window: vyr/editors/forms/MemMap.h
// The rebuild of the memory map's derived tables ("Update Dec Address"):
// decimal addresses of groups and items, the byte map (every byte of every
// item, then filler chunks over what no item covers inside a group), each
// group's list of unmapped stretches, and the run tables the end-user
// programs read. The editor window, the build's tool that makes the shipped
// byte map and the tests all run this one procedure.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "platform/vb/Value.h"
#include "vyr/core/Model.h"
#include "vyr/core/UserNotifier.h"

namespace vyr::editors {

// A hexadecimal address text: one to four digits (blanks around allowed), a
// signed 16-bit value (8000 to FFFF give -32768 to -1).
enum class HexReading { Address, NotHex, TooLong };
HexReading ReadHexAddress(const std::string& text, vb::Integer& address);
// Upper-case digits without leading zeros; a negative value as its four
// digits of two's complement.
std::string AddressHex(vb::Integer address);
// The criterion that finds an item of MemMapRs by its key.
std::string MemKeyCriterion(const std::string& key);
// a + b as a signed 16-bit sum; beyond it the old runtime's overflow (6).
vb::Integer Add16(int32_t a, int32_t b);

// What the rebuild and the editor's long commands reach of their window.
class MemMapUi {
 public:
  virtual ~MemMapUi() = default;
  // txtTest, the status line of the long commands.
  virtual void SetTest(const std::string& text) = 0;
  virtual std::string Test() const = 0;
  virtual void SetProgress(int16_t percent) = 0;
  virtual void Hourglass() = 0;
  // Lets pending paints and timers run (not the user's input).
  virtual void DoEvents() = 0;
};

struct MemMapEnv {
  const Model& model;
  platform::db::Database& db;
  platform::db::Recordset& memMapRs;  // the program's MemMapRs
  platform::ui::Prompter& prompter;
  UserNotifier& notifier;  // DataTypeSize's reports
  MemMapUi& ui;
};

// One unmapped stretch of a group: its first address and its length.
struct Hole {
  vb::Integer first = 0;
  vb::Integer length = 0;
};
inline constexpr int kMaxHoles = 50;

// Titles of the two failure boxes.
inline constexpr const char* kItemStepTitle = "Renumber MemMapEdit.AddDec and add to MemMapLookEdit";
inline constexpr const char* kHoleStepTitle = "Fill holes in MemMapLookEdit";

// True when the run tables were written and the closing message shown. The
// failures it reports itself end it with False after their box; the others
// (the first DELETE, an empty group table, a group that cannot be saved)
// reach the caller as RuntimeError. The whole rebuild is one transaction: a
// failure leaves every table as it was (MemMapRs is read again).
bool RebuildMemoryMap(MemMapEnv& env);

// The byte map while it is rebuilt.
struct ByteMap;
// Adds the filler bytes of the holes to the byte map.
void FillTheHoles(MemMapEnv& env, ByteMap& byteMap, const std::vector<Hole>& holes);

}  // namespace vyr::editors
