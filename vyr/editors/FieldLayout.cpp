/*
 * Computes box widths and caption positions for the field-entry dialog and checks its number
 * boxes. Widths are capped so that a box ends no further right than the Cancel button.
 */
#include "vyr/editors/FieldLayout.h"

#include <algorithm>

#include "vyr/store/Results.h"

namespace vyr::editors {

namespace {
constexpr double kRightEdge = FieldDesign::cancelLeft + FieldDesign::cancelWidth;

double CutAtCancel(double width) { return std::min(width, kRightEdge - FieldDesign::boxLeft); }
}  // namespace

// A limit of 10 gives 11 * 99 + 20 = 1109, before the cap.
double FieldsBoxWidth(int16_t limit) { return CutAtCancel((limit + 1.0) * 99 + 20); }

double OneBoxWidth(int16_t maxLength) { return CutAtCancel((maxLength + 1.0) * 120); }

// The text can widen the box but never narrow it, and the cap holds for both.
double OneBoxWidth(int16_t maxLength, double textWidth) {
  return std::max(OneBoxWidth(maxLength), CutAtCancel(textWidth));
}

std::vector<double> CaptionTops(int count) {
  std::vector<double> tops;
  double top = FieldDesign::labelTop;
  for (int i = 0; i < count; ++i) {
    tops.push_back(top);
    top += FieldDesign::labelHeight + FieldDesign::Gap();
  }
  return tops;
}

// A count of 0 is laid out as one row, since back() needs a non-empty list.
double FieldsInnerHeight(int count) {
  const std::vector<double> tops = CaptionTops(std::max(count, 1));
  return tops.back() + FieldDesign::labelHeight + FieldDesign::Gap();
}

NumericState CheckFields(const std::vector<std::string>& texts, const std::vector<bool>& numeric,
                         const std::vector<std::string>& captions, const std::string& keptMessage) {
  NumericState state;
  std::string errors;
  state.failing.assign(texts.size(), false);
  for (size_t i = 0; i < texts.size(); ++i) {
    // A field beyond the end of numeric counts as text and is not checked.
    if (i >= numeric.size() || !numeric[i]) continue;
    const std::string caption = i < captions.size() ? captions[i] : std::string();
    // Every number box of the dialog is a number of the module (a constant's value, a value
    // written by script), which holds none beyond a single's range.
    if (!modVyrWiz::CheckSingle(texts[i], errors, caption)) {
      // Ends the message's line and also guarantees that errors is not empty after a failure,
      // which is what disables OK below. keptMessage has no say in that.
      errors += "\r\n";
      state.failing[i] = true;
    }
  }
  state.message = errors + keptMessage;
  state.okEnabled = errors.empty();
  return state;
}

std::string MemoMessage(const std::string& message) {
  return message + "\r\n(Press Ctrl+Enter to make a new line)";
}

}  // namespace vyr::editors
