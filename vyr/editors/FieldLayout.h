#pragma once
// Window: vyr/editors/forms/Ed.h
// The field input dialog's arithmetic: where its captions and boxes go and
// how wide the boxes are (twips, from the designed geometry), and the check
// of its numeric fields that runs on every change.
#include <cstdint>
#include <string>
#include <vector>

namespace vyr::editors {

// The designed geometry of the dialog, in twips.
struct FieldDesign {
  static constexpr double messageTop = 120, messageHeight = 1620;
  static constexpr double labelTop = 1785, labelHeight = 675;
  static constexpr double boxLeft = 105, boxTop = 2100, boxHeight = 285;
  static constexpr double cancelLeft = 6825, cancelWidth = 1200;
  static constexpr double memoLeft = 105, memoTop = 2100, memoWidth = 7935, memoHeight = 2805;
  static constexpr double formWidth = 8160, formHeight = 5040;
  // Derived: the gap under the message and between caption rows, and the
  // offset of a box below its caption.
  static constexpr double Gap() { return labelTop - (messageTop + messageHeight); }
  static constexpr double BoxOffset() { return boxTop - labelTop; }
};

// A numeric field of FldsEdit takes this many characters.
inline constexpr int16_t kNumericFieldLimit = 20;

// Width of a FldsEdit box for its character limit (0: no limit), cut at the
// right edge of Cancel.
double FieldsBoxWidth(int16_t limit);
// Width of the FldOne box for its maximum length, cut the same way.
double OneBoxWidth(int16_t maxLength);
// The FldOne box for a stored text textWidth wide (the box's frame
// included): wide enough to show it whole, as far as the same edge allows.
double OneBoxWidth(int16_t maxLength, double textWidth);
// Tops of the captions of fields 0 to count - 1 (boxes sit BoxOffset lower).
std::vector<double> CaptionTops(int count);
// The inner height of a dialog of count field rows: one gap below the last
// caption.
double FieldsInnerHeight(int count);

// The state the numeric check leaves: the message shown (error lines, then
// the kept message), which captions are red, whether OK is enabled.
struct NumericState {
  std::string message;
  std::vector<bool> failing;
  bool okEnabled = true;
};
NumericState CheckFields(const std::vector<std::string>& texts, const std::vector<bool>& numeric,
                         const std::vector<std::string>& captions, const std::string& keptMessage);

// FldMemo's message: the caller's, then a line with the hint.
std::string MemoMessage(const std::string& message);

}  // namespace vyr::editors
