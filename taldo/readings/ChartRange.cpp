/*
 * Turns the four texts of a chart range into two date values and back. TestTheData joins each date
 * with its time, converts both ends and compares them; ChartRangeTexts goes the other way.
 */
#include "taldo/readings/ChartRange.h"

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"

namespace vyr::taldo {

namespace {
constexpr std::array<const char*, 4> kTags{"From Date", "From Time", "To Date", "To Time"};

// Leaves out untouched on failure, and turns a conversion error into false so that the caller sees
// one kind of failure.
bool ToDate(const std::string& text, vb::Date& out) {
  try {
    if (!vb::IsDate(vb::Value(text))) return false;
    out = vb::CDate(vb::Value(text));
    return true;
  } catch (const vb::RuntimeError&) {
    return false;
  }
}
}  // namespace

ChartRangeCheck TestTheData(const std::array<std::string, 4>& boxes) {
  ChartRangeCheck c;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (!vb::IsDate(vb::Value(boxes[i]))) c.labMsg += std::string(kTags[i]) + " falty ";
  if (!ToDate(boxes[0] + " " + boxes[1], c.from)) {
    c.labMsg = "From Date + Time falty";
  } else if (!ToDate(boxes[2] + " " + boxes[3], c.to)) {
    // The first failing test decides the message. Equal ends pass, since the test below is a
    // strict comparison.
    c.labMsg = "TO Date + Time falty";
  } else if (c.from.serial > c.to.serial) {
    c.labMsg = "TO Date must be after from date";
  } else {
    c.valid = true;
  }
  return c;
}

std::array<std::string, 4> ChartRangeTexts(vb::Date from, vb::Date to) {
  return {vb::Format(vb::Value(from), "Short Date"), vb::Format(vb::Value(from), "Long Time"),
          vb::Format(vb::Value(to), "Short Date"), vb::Format(vb::Value(to), "Long Time")};
}

}  // namespace vyr::taldo
