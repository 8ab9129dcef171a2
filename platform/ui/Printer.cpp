#include "platform/ui/Printer.h"

#include <algorithm>

namespace platform::ui {

std::vector<std::string> PrinterLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

void Printer::Scale(double width, double height) {
  scaleWidth_ = width;
  scaleHeight_ = height;
}

double Printer::TextHeight(const std::string& text) {
  return LineHeight() * static_cast<double>(PrinterLines(text).size());
}

double Printer::TextWidth(const std::string& text) {
  double widest = 0;
  for (const std::string& line : PrinterLines(text)) widest = std::max(widest, LineWidth(line));
  return widest;
}

void Printer::Print(const std::string& text, bool endLine) {
  const std::vector<std::string> lines = PrinterLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      x_ = 0;
      y_ += LineHeight();
    }
    if (!lines[i].empty()) DrawLine(x_, y_, lines[i]);
    x_ += LineWidth(lines[i]);
  }
  if (endLine) {
    x_ = 0;
    y_ += LineHeight();
  }
}

void Printer::PaintPicture(const QImage& picture, double x, double y) { DrawPicture(picture, x, y); }

void Printer::NewPage() {
  EjectPage();
  x_ = 0;
  y_ = 0;
}

void Printer::EndDoc() {
  EndDocument();
  x_ = 0;
  y_ = 0;
}

}  // namespace platform::ui
