#pragma once
// Window: taldo/readings/forms/ReadingsHeader.h
// The readings header dialog's rules: the 84 record intervals it offers, the
// check of the maximum and the name, and what it reads from and writes to
// the header row. The dialog (forms/ReadingsHeader) shows them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/Recordset.h"

namespace vyr::taldo {

// 50; 100 to 2000 in steps of 100; 3000 to 65000 in steps of 1000 (ms).
const std::vector<int32_t>& RecordIntervals();
// Their texts as the list shows them ("50 mS", "1.0 S", ...).
std::vector<std::string> RecordIntervalTexts();
// The index of the first interval whose text is that of ms; -1 for none.
int IndexOfInterval(int32_t ms);

// TestResult: the maximum must be a whole number from 10 to 32000 (the
// number it checked is the one stored) and the name longer than 4
// characters.
struct HeaderCheck {
  bool ok = false;
  enum class Field { None, Max, Description } focus = Field::None;
  std::string message;
  int32_t max = 0;  // the checked maximum
};
HeaderCheck TestResult(const std::string& maxText, const std::string& description);

// What the dialog shows of the row (Speed 0 becomes 500 in the row first).
struct HeaderFields {
  std::string maxText;
  std::string description;
  bool autoStop = false;
  int intervalIndex = -1;  // -1: none selected
};
HeaderFields ReadHeaderFields(platform::db::Recordset& header);
// Writes the dialog's answer into the row (still in edit mode): "Record
// Replace" (readOnly False) stores max, stop option and interval (an
// interval of -1 keeps Speed); both store the name.
void WriteHeaderFields(platform::db::Recordset& header, bool readOnly, const HeaderCheck& checked,
                       const HeaderFields& fields);

}  // namespace vyr::taldo
