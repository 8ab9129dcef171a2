/*
 * Holds the rules behind the header dialog, apart from its window. ReadHeaderFields fills the
 * fields from the row, TestResult checks the two typed texts, and WriteHeaderFields stores the
 * answer using the maximum TestResult parsed. The interval travels between them as an index into
 * RecordIntervals.
 */
#include "taldo/readings/ReadingsHeaderRules.h"

#include "platform/vb/Runtime.h"
#include "vyr/core/link/Trace.h"
#include "vyr/core/modVyr.h"

namespace vyr::taldo {

// Built on the first call and kept, so the returned reference stays valid. The three ranges give 1
// + 20 + 63 = 84 entries.
const std::vector<int32_t>& RecordIntervals() {
  static const std::vector<int32_t> intervals = [] {
    std::vector<int32_t> v{50};
    for (int32_t ms = 100; ms <= 2000; ms += 100) v.push_back(ms);
    for (int32_t ms = 3000; ms <= 65000; ms += 1000) v.push_back(ms);
    return v;
  }();
  return intervals;
}

std::vector<std::string> RecordIntervalTexts() {
  std::vector<std::string> texts;
  for (int32_t ms : RecordIntervals()) texts.push_back(FormatMilliseconds(ms));
  return texts;
}

int IndexOfInterval(int32_t ms) {
  // Compares the shown texts and not the numbers, so a value between two entries still matches if
  // it is formatted like one of them.
  const std::string text = FormatMilliseconds(ms);
  const std::vector<std::string> texts = RecordIntervalTexts();
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) return static_cast<int>(i);
  return -1;
}

HeaderCheck TestResult(const std::string& maxText, const std::string& description) {
  HeaderCheck c;
  // A whole number and nothing else: "12abc" would pass the number at its
  // start and then fail in the Long field.
  const std::string t = vb::Trim(maxText);
  // Six digits at most keep stol within range. A sign or a decimal point fails the digit test, v
  // becomes 0, and the range test below rejects it.
  bool digits = !t.empty() && t.size() <= 6;
  for (char ch : t) digits = digits && ch >= '0' && ch <= '9';
  const int32_t v = digits ? static_cast<int32_t>(std::stol(t)) : 0;
  if (v <= 9 || v > 32000) {
    c.focus = HeaderCheck::Field::Max;
    c.message = "Maximum number of readings must be between 10 and 32000";
    return c;
  }
  c.max = v;
  // The length is taken untrimmed: "Test" fails and "Test1" passes.
  if (description.size() > 4) {
    c.ok = true;
    return c;
  }
  c.focus = HeaderCheck::Field::Description;
  c.message = "The description must have more than 4 digits";
  return c;
}

HeaderFields ReadHeaderFields(platform::db::Recordset& header) {
  HeaderFields f;
  f.maxText = modVyr::VarToStr(header.Get("Max"));
  f.description = modVyr::VarToStr(header.Get("Description"));
  const vb::Value autoStop = header.Get("AutoStop");
  f.autoStop = !(autoStop.IsNull() || autoStop.IsEmpty()) && vb::CBool(autoStop);
  const vb::Value speed = header.Get("Speed");
  // Writes the default into the row itself, so the row must be in edit mode when this is called.
  if (speed.IsNull() || speed.IsEmpty() || vb::CLng(speed) == 0) header.Set("Speed", vb::Value(vb::Long{500}));
  f.intervalIndex = IndexOfInterval(vb::CLng(header.Get("Speed")));
  return f;
}

void WriteHeaderFields(platform::db::Recordset& header, bool readOnly, const HeaderCheck& checked,
                       const HeaderFields& fields) {
  if (!readOnly) {
    header.Set("Max", vb::Value(static_cast<vb::Long>(checked.max)));
    header.Set("AutoStop", vb::Value(fields.autoStop));
    const std::vector<int32_t>& intervals = RecordIntervals();
    if (fields.intervalIndex >= 0 && fields.intervalIndex < static_cast<int>(intervals.size()))
      header.Set("Speed", vb::Value(static_cast<vb::Long>(intervals[static_cast<size_t>(fields.intervalIndex)])));
  }
  header.Set("Description", vb::Value(fields.description));
}

}  // namespace vyr::taldo
