#include "platform/ui/Printer.h"

#include <algorithm>
#include <cmath>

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
    if (!lines[i].empty()) {
      DrawLine(x_, y_, lines[i]);
      Record({.x = x_, .y = y_, .width = LineWidth(lines[i]), .height = LineHeight(), .text = lines[i]});
    }
    x_ += LineWidth(lines[i]);
  }
  if (endLine) {
    x_ = 0;
    y_ += LineHeight();
  }
}

void Printer::PaintPicture(const QImage& picture, double x, double y) {
  DrawPicture(picture, x, y);
  Record({.x = x, .y = y, .width = PictureWidth(picture), .height = PictureHeight(picture), .text = {}, .picture = true});
}

void Printer::StartRecord() {
  if (recording_) return;
  recording_ = true;
  printed_.clear();
  page_ = 1;
}

void Printer::Record(PrintedBox box) {
  StartRecord();
  box.page = page_;
  if (!box.picture && !printed_.empty()) {
    PrintedBox& last = printed_.back();
    if (!last.picture && last.page == box.page && last.y == box.y && last.height == box.height &&
        std::abs(last.x + last.width - box.x) < 1e-9) {
      last.width += box.width;
      last.text += box.text;
      return;
    }
  }
  printed_.push_back(std::move(box));
}

void Printer::NewPage() {
  EjectPage();
  StartRecord();
  ++page_;
  x_ = 0;
  y_ = 0;
}

void Printer::EndDoc() {
  EndDocument();
  recording_ = false;
  x_ = 0;
  y_ = 0;
}

}  // namespace platform::ui
