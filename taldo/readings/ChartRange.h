#pragma once
// Window: taldo/readings/forms/frmChartX.h
// The X axis dialog's check of its four boxes (from date and time, to date
// and time): which boxes hold no date or time, and whether the range they
// make is valid.
#include <array>
#include <string>

#include "platform/vb/Value.h"

namespace vyr::taldo {

struct ChartRangeCheck {
  bool valid = false;
  std::string labMsg;
  vb::Date from{}, to{};
};

// boxTags: the boxes' Tag texts ("From Date", "From Time", "To Date", "To Time").
ChartRangeCheck TestTheData(const std::array<std::string, 4>& boxes);

// The boxes' texts for a range: the dates as "Short Date", the times as "Long Time".
std::array<std::string, 4> ChartRangeTexts(vb::Date from, vb::Date to);

}  // namespace vyr::taldo
