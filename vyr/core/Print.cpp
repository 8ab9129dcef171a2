#include "vyr/core/Print.h"

#include <QColor>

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
constexpr vb::Integer kSecondPartOffset = 30;
constexpr vb::Integer kWrapWidth = 60;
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
  y = top;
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

void PrintPageHeader(Printer& printer, const std::string& title, vb::Integer pageNo) {
  printer.SetFontName(kTitleFont);
  printer.SetFontBold(true);
  printer.SetFontSize(kHeaderPoints);
  LeaveAt(printer, kPrintColumns[0], kHeaderTop);
  printer.Print(title, false);
  printer.SetFontBold(false);
  printer.SetCurrentX(kPageNumberX);
  printer.Print("Page" + vb::Str(pageNo));
  printer.SetCurrentX(kPrintColumns[0]);
  printer.SetFontSize(kBodyPoints);
  printer.SetFontName(kBodyFont);
}

void PrintHeading(Printer& printer, const std::string& text, vb::Integer& y, vb::Integer& x, vb::Integer& top,
                  const std::string& header, vb::Integer& pageNo) {
  HeadingFont(printer);
  if (3 * printer.TextHeight(kHeadingSample) + y >= kPrintBottom) {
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
  y = Advance(y, printer.TextHeight(text));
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
                     const std::string& heading, const std::string& header, vb::Integer& pageNo) {
  printer.Print(COMON::SplitText(text, "\t", true), false);
  if (vb::InStr(text, "\t") > 1) {
    printer.SetCurrentX(x + kSecondPartOffset);
    printer.Print(COMON::SplitText(text, "\t", false), false);
  }
  y = Advance(y, printer.TextHeight(kBodySample));
  if (printer.CurrentY() > kPrintBottom) ColumnBreak(printer, y, x, top, heading, header, pageNo);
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
