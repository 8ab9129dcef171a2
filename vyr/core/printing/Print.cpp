#include "vyr/core/printing/Print.h"

#include <QColor>
#include <algorithm>

#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/COMON.h"

namespace vyr::modVyr {
namespace {

using platform::ui::Printer;

constexpr const char* kTitleFont = "Arial";
constexpr const char* kBodyFont = "Times New Roman";
constexpr double kHeaderPoints = 12;
constexpr double kBodyPoints = 11;
constexpr vb::Integer kHeaderTop = 10;
constexpr vb::Integer kPageNumberX = 180;
constexpr vb::Integer kWrapWidth = 60;
constexpr vb::Integer kHeadingGap = 1;
// The sample texts whose height is a line's.
constexpr const char* kHeadingSample = "Heading";
constexpr const char* kBodySample = "Aby";

// The layout state holds whole page units, as the old Integer variables did.
vb::Integer Whole(double position) { return vb::CInt(vb::Value(static_cast<vb::Single>(position))); }
vb::Integer Advance(vb::Integer y, double height) {
  return Whole(static_cast<vb::Single>(y) + static_cast<vb::Single>(height));
}

void HeadingFont(Printer& printer) {
  printer.SetFontName(kTitleFont);
  printer.SetFontBold(true);
}

// Ejects the page and prints the next one's header; x goes back to the
// first column.
void StartNextPage(Printer& printer, vb::Integer& x, const std::string& header, vb::Integer& pageNo) {
  printer.NewPage();
  pageNo = vb::AddInt(pageNo, 1);
  PrintPageHeader(printer, header, pageNo);
  x = kPrintColumns[0];
}

// The next column, or on from the third to a new page; a column whose x is
// none of the three starts again at its top.
bool NextColumn(vb::Integer& x) {
  if (x == kPrintColumns[0]) x = kPrintColumns[1];
  else if (x == kPrintColumns[1]) x = kPrintColumns[2];
  else return x == kPrintColumns[2];
  return false;
}

// The column break of every procedure but PrintHeading.
void ColumnBreak(Printer& printer, vb::Integer& y, vb::Integer& x, vb::Integer& top, const std::string& heading,
                 const std::string& header, vb::Integer& pageNo) {
  // A column begun beside others starts a line below the header, as a
  // heading does on a new page.
  y = Advance(top, printer.TextHeight(kBodySample));
  if (!NextColumn(x)) return;
  StartNextPage(printer, x, header, pageNo);
  top = Whole(printer.CurrentY());
  y = top;
  PrintHeading(printer, heading + " continued..", y, x, top, header, pageNo);
}

void LeaveAt(Printer& printer, vb::Integer x, vb::Integer y) {
  printer.SetCurrentX(x);
  printer.SetCurrentY(y);
}

}  // namespace

std::vector<std::string> FitToWidth(Printer& printer, const std::string& text, double width) {
  const size_t indentEnd = text.find_first_not_of(' ');
  const std::string indent = text.substr(0, std::min(indentEnd, text.size()));
  std::vector<std::string> lines;
  std::string line = indent;
  bool lineHasWord = false;
  const auto fits = [&](const std::string& t) { return printer.TextWidth(t) <= width; };
  size_t at = indent.size();
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    const std::string joined = lineHasWord ? line + " " + word : line + word;
    if (fits(joined) || word.empty()) {
      line = joined;
      lineHasWord = lineHasWord || !word.empty();
    } else {
      if (lineHasWord) {
        lines.push_back(line);
        line = indent;
      }
      // A word wider than a whole line is cut where the line is full.
      std::string rest = word;
      while (!fits(line + rest) && rest.size() > 1) {
        size_t take = 1;
        while (take < rest.size() && fits(line + rest.substr(0, take + 1))) ++take;
        lines.push_back(line + rest.substr(0, take));
        rest.erase(0, take);
        line = indent;
      }
      line += rest;
      lineHasWord = true;
    }
    at = end + 1;
  }
  lines.push_back(line);
  return lines;
}

double SecondPartOffset(Printer& printer, const std::vector<std::string>& lines) {
  double first = 0;
  double second = 0;
  for (const std::string& line : lines) {
    if (vb::InStr(line, "\t") <= 1) continue;
    first = std::max(first, printer.TextWidth(COMON::SplitText(line, "\t", true)));
    second = std::max(second, printer.TextWidth(COMON::SplitText(line, "\t", false)));
  }
  const double offset = std::min(first + kPrintPartGap, kPrintColumnWidth - second);
  return std::clamp(offset, static_cast<double>(kSecondPartOffset), kPrintColumnWidth * 0.75);
}

void PrintPageHeader(Printer& printer, const std::string& title, vb::Integer pageNo) {
  printer.SetFontName(kTitleFont);
  printer.SetFontBold(true);
  printer.SetFontSize(kHeaderPoints);
  LeaveAt(printer, kPrintColumns[0], kHeaderTop);
  const std::vector<std::string> lines =
      FitToWidth(printer, title, kPageNumberX - kPrintColumns[0] - kPrintPartGap);
  printer.Print(lines.front(), false);
  printer.SetFontBold(false);
  printer.SetCurrentX(kPageNumberX);
  printer.Print("Page" + vb::Str(pageNo));
  printer.SetFontBold(true);
  for (size_t i = 1; i < lines.size(); ++i) {
    printer.SetCurrentX(kPrintColumns[0]);
    printer.Print(lines[i]);
  }
  printer.SetFontBold(false);
  printer.SetCurrentX(kPrintColumns[0]);
  printer.SetFontSize(kBodyPoints);
  printer.SetFontName(kBodyFont);
}

void PrintHeading(Printer& printer, const std::string& text, vb::Integer& y, vb::Integer& x, vb::Integer& top,
                  const std::string& header, vb::Integer& pageNo, double keepWith) {
  HeadingFont(printer);
  const double line = printer.TextHeight(kHeadingSample);
  // Room for the empty line, the heading and a line; with keepWith, for
  // the gap and what it names too (a unit more for the rounding of y).
  const bool full = 3 * line + y >= kPrintBottom ||
                    (keepWith > 0 && y + 2 * line + kHeadingGap + 1 + keepWith > kPrintBottom);
  if (full) {
    y = Advance(top, printer.TextHeight(kHeadingSample));
    if (NextColumn(x)) {
      StartNextPage(printer, x, header, pageNo);
      // The header left the body font; the heading's height is its own.
      HeadingFont(printer);
      top = Advance(Whole(printer.CurrentY()), printer.TextHeight(text));
      y = top;
    }
  } else {
    y = Advance(y, printer.TextHeight(text));
  }
  LeaveAt(printer, x, y);
  printer.Print(text);
  // The heading's descenders keep clear of a picture under it.
  y = vb::AddInt(Advance(y, printer.TextHeight(text)), kHeadingGap);
  printer.SetFontName(kBodyFont);
  printer.SetFontBold(false);
  LeaveAt(printer, x, y);
}

void PrintPictureRow(Printer& printer, platform::ui::ImageList& diags, const std::string& key, vb::Integer& y,
                     vb::Integer& x, vb::Integer& top, const std::string& heading, const std::string& header,
                     vb::Integer& pageNo) {
  if (printer.CurrentY() + kPictureRowHeight > kPrintBottom) ColumnBreak(printer, y, x, top, heading, header, pageNo);
  PrintDiagPictures(printer, diags, key, "", x, y);
  y = vb::AddInt(y, kPictureRowHeight);
  LeaveAt(printer, x, y);
}

void PrintTabbedLine(Printer& printer, const std::string& text, vb::Integer& y, vb::Integer& x, vb::Integer& top,
                     const std::string& heading, const std::string& header, vb::Integer& pageNo, double offset) {
  const bool twoParts = vb::InStr(text, "\t") > 1;
  const std::vector<std::string> first =
      FitToWidth(printer, COMON::SplitText(text, "\t", true), twoParts ? offset - kPrintPartGap : kPrintColumnWidth);
  std::vector<std::string> second;
  if (twoParts) second = FitToWidth(printer, COMON::SplitText(text, "\t", false), kPrintColumnWidth - offset);
  const size_t lines = std::max(first.size(), second.size());
  for (size_t i = 0; i < lines; ++i) {
    // The first line goes where the printer stands, the rest at the column.
    if (i > 0) LeaveAt(printer, x, y);
    if (i < first.size()) printer.Print(first[i], false);
    if (i < second.size()) {
      printer.SetCurrentX(x + offset);
      printer.Print(second[i], false);
    }
    y = Advance(y, printer.TextHeight(kBodySample));
    if (printer.CurrentY() > kPrintBottom) ColumnBreak(printer, y, x, top, heading, header, pageNo);
  }
  LeaveAt(printer, x, y);
}

void PrintWrappedText(Printer& printer, const std::string& text, vb::Integer& y, vb::Integer& x, vb::Integer& top,
                      const std::string& heading, const std::string& header, vb::Integer& pageNo) {
  const std::string paragraph = text + "\r";
  for (const char c : paragraph) {
    if (c == '\r') {
      y = Advance(y, printer.TextHeight(kBodySample));
      printer.SetCurrentX(x);
    } else if (c != '\n') {
      printer.Print(std::string(1, c), false);
      if (printer.CurrentX() >= x + kWrapWidth) {
        y = Advance(y, printer.TextHeight(kBodySample));
        printer.SetCurrentX(x);
      }
    }
    // The position is still that of the line the character went on.
    if (printer.CurrentY() > kPrintBottom) {
      ColumnBreak(printer, y, x, top, heading, header, pageNo);
      printer.SetCurrentX(x);
    }
    printer.SetCurrentY(y);
  }
}

void PrintDiagPictures(Printer& printer, platform::ui::ImageList& diags, const std::string& key1,
                       const std::string& key2, double x, double y) {
  vb::StepByStep steps;
  steps.Try([&] { diags.SetMaskColor(QColor(0xFF, 0xFF, 0xFF)); });
  steps.Try([&] {
    if (diags.Contains(key1)) printer.PaintPicture(diags.Masked(key1), x, y);
  });
  if (!key2.empty()) {
    steps.Try([&] {
      if (diags.Contains(key2)) printer.PaintPicture(diags.Masked(key2), x, y);
    });
  }
}

}  // namespace vyr::modVyr
