#pragma once
// Window: vyr/equation/forms/frmEngInCal.h
// The engineering calibration "Calibrate Input in Engineering Units": from
// a wizard page's present range and engineering range, two known inputs
// and what the module displayed for them, it works out the input range that
// makes the module display the true values. This is the dialog's logic:
// ten boxes as texts, their caption colours, OK's state and the help pane;
// the window (forms/frmEngInCal) draws it and hands typing back.
//
// Boxes: 0, 1 present range min/max; 2, 3 engineering min/max; 4, 5 the
// known inputs; 6, 7 the readings; 8, 9 the new range min/max.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/vb/Value.h"
#include "vyr/core/Model.h"
#include "vyr/core/UserNotifier.h"

namespace vyr::modEquShared {

inline constexpr int kCalBoxes = 10;

// What differs between the models' dialogs.
struct CalDesign {
  std::array<const char*, kCalBoxes> captions;
  // The box names in the numeric check's messages; null: none (" Value").
  std::array<const char*, kCalBoxes> tags;
  // Frame and group captions: the three frames, then the five groups.
  std::array<const char*, 3> frames;
  std::array<const char*, 5> groups;
  // The numbered procedure banners (empty where the dialog has none).
  std::array<const char*, 3> banners;
  // Texts of the boxes before the copies from the page.
  std::array<const char*, kCalBoxes> initialTexts;
  bool presentLocked;       // boxes 0 to 3 are read-only
  bool resultsReadOnly;     // boxes 8 and 9 are read-only
  bool showsStatusLabel;    // the caption goes to the status window first
  // Test data at opening: both points at the engineering ends (true), or
  // the first point at " 0" and the second at the engineering maximum;
  // either way each reading starts as its known input.
  bool testPointsAtEnds;
  // The span factor grouped as ((Rmax - Rmin) / (Emax - Emin)) (true), or
  // the product divided last.
  bool spanFactorFirst;
};
const CalDesign& CalDesignOf(DeviceModel model);

class EngInCal {
 public:
  EngInCal(const Model& model, std::function<std::string(const std::string& key)> getMessage,
           UserNotifier& notifier);

  const CalDesign& design;
  std::array<std::string, kCalBoxes> txtField;
  // The caption of a box whose value is wrong (or whose result failed).
  std::array<bool, kCalBoxes> captionRed{};
  bool okEnabled = false;
  std::string txtHelper;

  vb::Single CalRangeMin = 0, CalRangeMax = 0, CalEngMin = 0, CalEngMax = 0;
  vb::Single CalInput1 = 0, CalInput2 = 0, CalReading1 = 0, CalReading2 = 0;
  vb::Single CalResult = 0;

  // A box's text changes (typed or copied): the check of that index.
  void SetText(int index, const std::string& text);
  // Change, focus or mouse over a box: the check, with that box's help.
  void FieldCheck(int index);
  // The copies of GetChange: the page's range min/max and engineering
  // min/max into boxes 0 to 3, then the test data the design starts with.
  void FillFrom(const std::array<std::string, 4>& page);

  void ShowMessage(int16_t index, std::string& msg);
  void CaculateZero(std::string& msg);
  void CaculateSpan(std::string& msg);

 private:
  // The new range end whose true input is engEnd; a run-time error on
  // division by zero, overflow or an invalid operation.
  vb::Single NewRangeEnd(double engEnd) const;
  // The values of boxes 0 to 7 as typed, in the order of the Cal fields:
  // the result is rounded to a single once, from the decimals the user
  // typed, not from their singles (9.8 came out as 9.799999).
  std::array<double, 8> typed_{};
  void Result(int box, double engEnd, const char* name, std::string& msg);

  const Model& model_;
  std::function<std::string(const std::string&)> getMessage_;
  UserNotifier& notifier_;
};

}  // namespace vyr::modEquShared
