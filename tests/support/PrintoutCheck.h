#pragma once
// What a printout must hold to be read: no text over other text, no two runs
// on one line closer than a blank, a picture over no text, and everything on
// its page. Checked twice: on the printer's own record of what it drew, and
// on the words that pdftotext -bbox finds in the PDF file, so that neither
// our measures nor the file can hide a clash.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Printer.h"

namespace vyr::test {

// The clashes of a printer's record (Printer::Printed), on pages of the
// given size in the record's units; each names the page and both texts.
std::vector<std::string> PrintedClashes(const std::vector<platform::ui::PrintedBox>& boxes, double pageWidth,
                                        double pageHeight);

// The headings of a printer's record (the texts isHeading picks) that stand
// alone at a column's foot (nothing under them in their column), or whose
// next box below is nearer than gap (the record's units): each names the
// page and the heading.
std::vector<std::string> HeadingProblems(const std::vector<platform::ui::PrintedBox>& boxes,
                                         const std::function<bool(const std::string&)>& isHeading, double gap);

// The words pdftotext -bbox reads from a PDF file, in points from the top
// left of their page.
struct PdfWord {
  int page = 1;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  double pageWidth = 0, pageHeight = 0;
  std::string text;
};
// Empty with *failure set when pdftotext cannot read the file.
std::vector<PdfWord> PdfWords(const QString& path, std::string* failure);

// Words that lie over one another or off their page.
std::vector<std::string> PdfWordClashes(const std::vector<PdfWord>& words);

}  // namespace vyr::test
