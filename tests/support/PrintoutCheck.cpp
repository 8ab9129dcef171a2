#include "tests/support/PrintoutCheck.h"

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <sstream>

namespace vyr::test {
namespace {

// Lines of a printout are spaced by whole units and their boxes include the
// font's leading, so neighbouring lines share a sliver; a clash is more.
constexpr double kSharedHeight = 0.25;
// Two runs on a line need at least a blank between them (11 points of Times:
// about a millimetre).
constexpr double kLeastGap = 0.9;
// A word's box in the file may stand a little over its neighbour's.
constexpr double kPdfSharedHeight = 0.4;
constexpr double kPdfSlack = 0.5;

double Overlap(double a0, double a1, double b0, double b1) { return std::min(a1, b1) - std::max(a0, b0); }

std::string Describe(const platform::ui::PrintedBox& b) {
  std::ostringstream s;
  s << (b.picture ? std::string("a picture") : "\"" + b.text + "\"") << " at (" << b.x << ", " << b.y << ") "
    << b.width << " x " << b.height;
  return s.str();
}

std::string Describe(const PdfWord& w) {
  std::ostringstream s;
  s << "\"" << w.text << "\" at (" << w.xMin << ", " << w.yMin << ")-(" << w.xMax << ", " << w.yMax << ")";
  return s.str();
}

}  // namespace

std::vector<std::string> PrintedClashes(const std::vector<platform::ui::PrintedBox>& boxes, double pageWidth,
                                        double pageHeight) {
  std::vector<std::string> out;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const platform::ui::PrintedBox& a = boxes[i];
    if (a.x < 0 || a.y < 0 || a.x + a.width > pageWidth || a.y + a.height > pageHeight)
      out.push_back("page " + std::to_string(a.page) + ": " + Describe(a) + " runs off the page");
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const platform::ui::PrintedBox& b = boxes[j];
      if (a.page != b.page) continue;
      const double shared = Overlap(a.y, a.y + a.height, b.y, b.y + b.height);
      if (shared <= kSharedHeight * std::min(a.height, b.height)) continue;
      const double gap = -Overlap(a.x, a.x + a.width, b.x, b.x + b.width);
      const bool clash = a.picture || b.picture ? gap < 0 : gap < kLeastGap;
      if (clash) out.push_back("page " + std::to_string(a.page) + ": " + Describe(a) + " and " + Describe(b));
    }
  }
  return out;
}

std::vector<std::string> HeadingProblems(const std::vector<platform::ui::PrintedBox>& boxes,
                                         const std::function<bool(const std::string&)>& isHeading, double gap) {
  std::vector<std::string> out;
  for (const platform::ui::PrintedBox& h : boxes) {
    if (h.picture || !isHeading(h.text)) continue;
    const platform::ui::PrintedBox* next = nullptr;
    for (const platform::ui::PrintedBox& b : boxes) {
      if (&b == &h || b.page != h.page || b.y <= h.y) continue;
      if (Overlap(h.x, h.x + std::max(h.width, 1.0), b.x, b.x + std::max(b.width, 1.0)) <= 0) continue;
      if (next == nullptr || b.y < next->y) next = &b;
    }
    if (next == nullptr)
      out.push_back("page " + std::to_string(h.page) + ": " + Describe(h) + " stands alone at its column's foot");
    else if (next->y < h.y + h.height + gap)
      out.push_back("page " + std::to_string(h.page) + ": " + Describe(h) + " has " + Describe(*next) +
                    " less than " + std::to_string(gap) + " under it");
  }
  return out;
}

std::vector<PdfWord> PdfWords(const QString& path, std::string* failure) {
  QProcess run;
  run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  if (!run.waitForFinished(30000) || run.exitCode() != 0) {
    if (failure) *failure = "pdftotext -bbox failed on " + path.toStdString() + ": " + run.errorString().toStdString();
    return {};
  }
  const QString html = QString::fromUtf8(run.readAllStandardOutput());
  static const QRegularExpression tag(QStringLiteral(
      R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  std::vector<PdfWord> words;
  int page = 0;
  double width = 0, height = 0;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(1).isEmpty()) {
      ++page;
      width = m.captured(1).toDouble();
      height = m.captured(2).toDouble();
      continue;
    }
    words.push_back({.page = page, .xMin = m.captured(3).toDouble(), .yMin = m.captured(4).toDouble(),
                     .xMax = m.captured(5).toDouble(), .yMax = m.captured(6).toDouble(), .pageWidth = width,
                     .pageHeight = height, .text = m.captured(7).toStdString()});
  }
  return words;
}

std::vector<std::string> PdfWordClashes(const std::vector<PdfWord>& words) {
  std::vector<std::string> out;
  for (size_t i = 0; i < words.size(); ++i) {
    const PdfWord& a = words[i];
    if (a.xMin < -kPdfSlack || a.yMin < -kPdfSlack || a.xMax > a.pageWidth + kPdfSlack ||
        a.yMax > a.pageHeight + kPdfSlack)
      out.push_back("page " + std::to_string(a.page) + ": " + Describe(a) + " runs off the page");
    for (size_t j = i + 1; j < words.size(); ++j) {
      const PdfWord& b = words[j];
      if (a.page != b.page) continue;
      const double shared = Overlap(a.yMin, a.yMax, b.yMin, b.yMax);
      if (shared <= kPdfSharedHeight * std::min(a.yMax - a.yMin, b.yMax - b.yMin)) continue;
      if (Overlap(a.xMin, a.xMax, b.xMin, b.xMax) > kPdfSlack)
        out.push_back("page " + std::to_string(a.page) + ": " + Describe(a) + " and " + Describe(b));
    }
  }
  return out;
}

}  // namespace vyr::test
