#include "vyr/equation/EngInCal.h"

#include <cmath>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/NumberText.h"
#include "vyr/store/Results.h"

namespace vyr::modEquShared {

namespace {

const CalDesign kTaldo{
    .captions = {"Min Value", "Max Value", "Eng. Min", "Eng. Max", "Input 1", "Input 2", "Reading 1", "Reading 2",
                 "Min Value", "Max Value"},
    .tags = {"Range Min Value", "Range Max Value", "Eng Min Value", "Eng Max Value", "Test input 1", "Test input 2",
             "Test reading 1", "Test reading 2", "New Min Value", "New Max Value"},
    .frames = {"1 Current VYR Input Settings", "2 Enter Test Data", "3 New Settings"},
    .groups = {"Range", "Engineering", "Known Inputs", "Test Readings", "Range"},
    .banners = {"Program VYR with initial settings for type of input",
                "Take two measurements from VYR display for known amounts of input material, temperature, speed, "
                "weight, flow, etc",
                "Program VYR with range settings. Repeat procedure the VYR readings are now correct."},
    .initialTexts = {"", "", "", "", "", "", "", "", "", ""},
    .presentLocked = true,
    .resultsReadOnly = false,
    .showsStatusLabel = false,
    .testPointsAtEnds = true,
    .spanFactorFirst = false,
};

const CalDesign kMerin{
    .captions = {"Min Value", "Max Value", "Eng. Min", "Eng. Max", "Eng. Min", "Eng. Max", "Disp. Min", "Disp. Max",
                 "Min Value", "Max Value"},
    .tags = {},
    .frames = {"Current VYR Input Settings", "Enter Readings From Tests", "New Settings"},
    .groups = {"Range", "Engineering", "Input in Eng Units", "Readings from VYR", "Range"},
    .banners = {"", "", ""},
    .initialTexts = {"0", " ", " 0", " ", " 0", " ", " 0", " ", " ", " "},
    .presentLocked = false,
    .resultsReadOnly = true,
    .showsStatusLabel = true,
    .testPointsAtEnds = false,
    .spanFactorFirst = true,
};

// a / b with the old runtime's errors: 0 / 0 is an invalid operation
// (overflow), x / 0 a division by zero.
double Divide(double a, double b) {
  if (b == 0) throw vb::RuntimeError(a == 0 ? vb::err::Overflow : vb::err::DivisionByZero);
  return a / b;
}

vb::Single Stored(double v) {
  if (!std::isfinite(v)) throw vb::RuntimeError(vb::err::Overflow);
  return vb::CSng(vb::Value(v));
}

}  // namespace

const CalDesign& CalDesignOf(DeviceModel model) { return ByModel(model, kTaldo, kMerin); }

EngInCal::EngInCal(const Model& model, std::function<std::string(const std::string& key)> getMessage,
                   UserNotifier& notifier)
    : design(CalDesignOf(model.device)), model_(model), getMessage_(std::move(getMessage)), notifier_(notifier) {
  for (int i = 0; i < kCalBoxes; ++i) txtField[i] = design.initialTexts[i];
  FieldCheck(0);  // the load's check, on the design texts
}

void EngInCal::SetText(int index, const std::string& text) {
  if (index < 0 || index >= kCalBoxes || txtField[index] == text) return;
  txtField[index] = text;
  FieldCheck(index);
}

void EngInCal::FillFrom(const std::array<std::string, 4>& page) {
  for (int i = 0; i < 4; ++i) SetText(i, page[i]);
  if (design.testPointsAtEnds) {
    SetText(4, txtField[2]);
    SetText(6, txtField[2]);
    SetText(5, txtField[3]);
    SetText(7, txtField[3]);
  } else {
    // Each reading starts as its known input, the second too: a dialog
    // that opened waiting for it would open red, before anything is typed.
    SetText(5, txtField[3]);
    SetText(6, txtField[4]);
    SetText(7, txtField[5]);
  }
}

void EngInCal::FieldCheck(int index) {
  std::string msg;
  for (int i = 0; i < 8; ++i) {
    const std::optional<std::string> tag =
        design.tags[i] ? std::optional<std::string>(design.tags[i]) : std::nullopt;
    captionRed[i] = !modVyrWiz::CheckSingle(txtField[i], msg, tag);
  }
  if (msg.empty()) CaculateZero(msg);
  if (msg.empty()) CaculateSpan(msg);
  okEnabled = msg.empty();
  // New Settings shows figures of the boxes as they stand or none: typed
  // key by key, "1e39" passes as "1e3", whose figures would stay.
  if (!okEnabled) txtField[8] = txtField[9] = "";
  ShowMessage(static_cast<int16_t>(index), msg);
}

vb::Single EngInCal::NewRangeEnd(double engEnd) const {
  const auto [rMin, rMax, eMin, eMax, i1, d1, i2, d2] = typed_;
  const double shift = Divide(engEnd - i1, i2 - i1) * (d2 - d1) + (d1 - eMin);
  const double v = design.spanFactorFirst ? rMin + shift * Divide(rMax - rMin, eMax - eMin)
                                          : rMin + Divide(shift * (rMax - rMin), eMax - eMin);
  return Stored(v);
}

void EngInCal::Result(int box, double engEnd, const char* name, std::string& msg) {
  try {
    CalResult = NewRangeEnd(engEnd);
    txtField[box] = ConvertSingleToAUStext(model_, notifier_, CalResult, vb::Integer{0});
    captionRed[box] = false;
  } catch (...) {
    msg = std::string(name) + vb::CurrentError().Description();
    captionRed[box] = true;
  }
}

void EngInCal::CaculateZero(std::string& msg) {
  try {
    vb::Single* into[] = {&CalRangeMin, &CalRangeMax, &CalEngMin, &CalEngMax,
                          &CalInput1,   &CalReading1, &CalInput2, &CalReading2};
    const int boxes[] = {0, 1, 2, 3, 4, 6, 5, 7};
    for (int k = 0; k < 8; ++k) {
      *into[k] = vb::ValSingle(txtField[boxes[k]]);
      typed_[static_cast<size_t>(k)] = vb::Val(txtField[boxes[k]]);
    }
  } catch (...) {
    msg = "Caculate Zero: " + vb::CurrentError().Description();
    captionRed[8] = true;
    return;
  }
  Result(8, typed_[2], "Caculate Zero: ", msg);
}

void EngInCal::CaculateSpan(std::string& msg) { Result(9, typed_[3], "Caculate Span: ", msg); }

void EngInCal::ShowMessage(int16_t index, std::string& msg) {
  const std::string crlf = "\r\n";
  if (!msg.empty()) msg += crlf;
  std::string key;
  if (index >= 0 && index <= 3) key = "CalEng03";
  else if (index >= 4 && index <= 7) key = "CalEng" + std::to_string(index);
  else if (index == 8 || index == 9) key = "CalEng89";
  if (!key.empty()) msg += getMessage_(key) + crlf;
  msg += crlf + getMessage_("CalEngP");
  txtHelper = msg;
}

}  // namespace vyr::modEquShared
