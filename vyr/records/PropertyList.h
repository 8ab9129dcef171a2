#pragma once
// Window: vyr/records/forms/VYR.h
// The module window's property list: the lines that show the settings of
// the selected block. The settings become one to three lines each; range,
// limit, calibration, source, control and range-type settings become the
// summary lines on top. Pure text work on the rows; the window puts the
// lines into its list box.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "vyr/records/ModuleDiagram.h"

namespace vyr::records {

// The condition on ModuleKeys.Ch of a block's rows ("" for an index
// without a channel key); the pulse inputs also take channel 'D'.
std::string BlockCondition(int block);
// The statement of a block's rows, as SelectListMakeSQL builds it; "" when
// the block has no channel key.
std::string SelectListSql(const std::string& moduleId, int block);

struct PropertyInputs {
  int block = 0;
  bool isOutput = false;
  std::string p1ControlText;
  std::string p2ControlText;
  // The tips of the memory labels M4 to M9.
  std::array<std::string, 6> memoryTips;
  // The Range row's description of a range type; nullopt when none has it.
  std::function<std::optional<std::string>(const std::string& type)> rangeName;
  // The printout's lines: a trim text stays whole, for the printer wraps it
  // at its blanks, where the list cuts it after 25 characters.
  bool wholeTrimTexts = false;
};

// The lines of the list, top to bottom, the rows by channel and description
// in reading order (a number in a description by its value). No rows give
// no lines.
std::vector<std::string> PropertyLines(const std::vector<SettingRow>& rows, const PropertyInputs& in);

// The description of the Range row of type, from db.
std::optional<std::string> RangeDescription(platform::db::Database& db, const std::string& type);

}  // namespace vyr::records
