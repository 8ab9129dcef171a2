#pragma once
// The layout of printouts: text and diagram pictures flow down three columns
// of A4 portrait pages in millimetres (the print command sets the printer's
// scale to 210 by 297 first). Each procedure takes the layout state by
// reference, moves y down, and on a full column moves on to the next one;
// after the third it starts a new page with the page header and repeats the
// current heading with " continued..". Every procedure leaves the printer's
// position at (x, y). Printer failures reach the print command.
//
// No text goes over other text: a column's text stays inside its width, a
// two-part line wraps each part inside its own column (at blanks, inside a
// word only when the word alone is wider), a section's second parts stand
// after its widest first part, a column begun on a page under the header
// starts a line below it, and a title too long for the header goes on below.
#include <string>
#include <vector>

#include "platform/ui/ImageList.h"
#include "platform/ui/Printer.h"
#include "platform/vb/Value.h"

namespace vyr::modVyr {

// Left edges of the three columns, and the position past which a column is full.
inline constexpr vb::Integer kPrintColumns[3] = {15, 80, 145};
inline constexpr vb::Integer kPrintBottom = 280;
inline constexpr vb::Integer kPictureRowHeight = 18;
// The width a column's text keeps inside (the rest is the gap to the next
// column), the gap between the parts of a line, and the least offset of a
// line's second part.
inline constexpr vb::Integer kPrintColumnWidth = 62;
inline constexpr vb::Integer kPrintPartGap = 2;
inline constexpr vb::Integer kSecondPartOffset = 30;

// The text in lines no wider than width in the printer's current font:
// broken at blanks, inside a word only when it alone is wider; later lines
// keep the first one's leading blanks. Always at least one line.
std::vector<std::string> FitToWidth(platform::ui::Printer& printer, const std::string& text, double width);

// The offset from x of a section's second parts (lines "first TAB second"):
// its widest first part and the gap, less where the widest second part would
// not fit beside it, never less than 30 nor more than three quarters of the
// column. Measured in the printer's current font.
double SecondPartOffset(platform::ui::Printer& printer, const std::vector<std::string>& lines);

// Title in Arial bold 12 at (15, 10), "Page n" at x 180 (a title that
// would reach it goes on in lines below); leaves x 15 and Times New Roman
// 11, the line below the header.
void PrintPageHeader(platform::ui::Printer& printer, const std::string& title, vb::Integer pageNo);

// A section heading in Arial bold after one empty line, and a millimetre
// below it; the body font after it. A heading goes to the next column when
// what must stand under it (keepWith, at least a line) would not fit, so no
// heading stands alone at a column's foot.
void PrintHeading(platform::ui::Printer& printer, const std::string& text, vb::Integer& y, vb::Integer& x,
                  vb::Integer& top, const std::string& header, vb::Integer& pageNo, double keepWith = 0);

// One diagram picture of diags as a row 18 high.
void PrintPictureRow(platform::ui::Printer& printer, platform::ui::ImageList& diags, const std::string& key,
                     vb::Integer& y, vb::Integer& x, vb::Integer& top, const std::string& heading,
                     const std::string& header, vb::Integer& pageNo);

// A line of two parts, the part after the first TAB at x + offset (30
// unless the section measured its own, SecondPartOffset); a part wider than
// its column goes on in the lines below.
void PrintTabbedLine(platform::ui::Printer& printer, const std::string& text, vb::Integer& y, vb::Integer& x,
                     vb::Integer& top, const std::string& heading, const std::string& header, vb::Integer& pageNo,
                     double offset = kSecondPartOffset);

// A paragraph wrapped once the printed text reaches x + 60 (inside words
// too); CR breaks the line, LF is ignored, and the paragraph ends the line.
void PrintWrappedText(platform::ui::Printer& printer, const std::string& text, vb::Integer& y, vb::Integer& x,
                      vb::Integer& top, const std::string& heading, const std::string& header,
                      vb::Integer& pageNo);

// Paints key1's picture at (x, y) and, when key2 is not empty, key2's over
// it, white being transparent (the mask colour of diags becomes white). A
// key diags lacks paints nothing; no failure leaves here.
void PrintDiagPictures(platform::ui::Printer& printer, platform::ui::ImageList& diags, const std::string& key1,
                       const std::string& key2, double x, double y);

}  // namespace vyr::modVyr
