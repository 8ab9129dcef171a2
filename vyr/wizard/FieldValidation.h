#pragma once
// The checks of what the user typed on a wizard page, and the page's message
// box. A field is checked against its key's value type (ModuleKeys.ValType)
// and its lower and upper limit (Greater, Less): a keyword naming a bound
// the page keeps (calibration, allowable range, the source's engineering
// range, the single-precision range) or the key of another row of the range
// type (a fixed limit or another field of the page). A failed field's label
// turns red and its line goes to CheckMessages.
#include <array>
#include <optional>
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/wizard/WizardRun.h"

namespace vyr::modWizShared {

// One field position of the page as the checks see it: its label (enabled,
// tag = settings key, caption, red) and the text beside it.
struct CheckedField {
  bool enabled = false;
  std::string tag;
  std::string caption;
  std::string text;
  bool red = false;
};
using CheckedFields = std::array<CheckedField, kFields>;

// The bounds a page keeps: the allowable range of its range type (in the
// display unit when unitConversion is set) and the chosen source's range.
struct PageBounds {
  bool unitConversion = false;
  std::string ranMinText, ranMaxText;
  std::string minBoundText, maxBoundText;
};

// Checks every enabled field (0 to 12, in order) and rebuilds checkMessages
// from empty, one CR LF line per failure. detailRows are the range-detail
// rows of the page (every ModuleKeys column and RangeDet.Value), searched by
// Key. A failure while one field is checked goes on with its next check.
void CheckPageFields(CheckedFields& fields, platform::db::Recordset& detailRows, const PageBounds& bounds,
                     std::string& checkMessages);

// The value a failing field passes with when its check is bounded by the
// page's spans: the end of the source's engineering span, of the output's
// calibration bounds or of the allowable range that its lower or upper
// limit names, on the side its value leaves (the lower one for a text that
// is no number). Nothing when neither limit is such a bound (another field
// alone, a fixed limit), or the span is not known.
std::optional<std::string> SpanEndFor(const CheckedFields& fields, int n, platform::db::Recordset& detailRows,
                                      const PageBounds& bounds);

// The message groups of a page in the order the Helper box shows them.
struct PageMessages {
  std::string sourceMessages, checkMessages, tableMessages, controlMessages, buildMessages, helperText,
      aboutText;
};
// The Helper text: each group that is not empty and a line break, AboutText
// last without one.
std::string HelperTextOf(const PageMessages& messages);

// The page's fields checked against the run's range-detail rows and bounds;
// labels coloured, CheckMessages rebuilt. Error 91 while the page has no
// range details (a field changed before any range type was chosen).
void ValidateFields(WizardRun& run);
// SpanEndFor on the run's page.
std::optional<std::string> SpanEndFor(WizardRun& run, int n);
// Helper shows the page's message groups; source messages turn the title
// of list 3 red; then Next follows the page's red marks.
void ShowWizardMessages(WizardRun& run);

}  // namespace vyr::modWizShared
