#include "platform/ui/PrinterRecorder.h"

#include "platform/vb/RuntimeError.h"

namespace platform::ui {
namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;
constexpr double kA4Width = 210;
constexpr double kA4Height = 297;
constexpr double kMillimetresPerPixel = 25.4 / 96.0;

}  // namespace

RecordingPrinter::RecordingPrinter(std::vector<std::string> devices, int defaultIndex)
    : devices_(std::move(devices)), default_(defaultIndex), current_(defaultIndex) {}

std::string RecordingPrinter::DeviceName() const {
  if (current_ < 0 || current_ >= static_cast<int>(devices_.size())) return "";
  return devices_[static_cast<size_t>(current_)];
}

void RecordingPrinter::SetCurrent(int index) {
  if (index < 0 || index >= static_cast<int>(devices_.size())) vb::Raise(vb::err::InvalidProcedureCall);
  current_ = index;
  calls_.push_back(Call("SetCurrent", devices_[static_cast<size_t>(index)]));
}

void RecordingPrinter::UseDefault() {
  current_ = default_;
  calls_.push_back(Call("UseDefault", DeviceName()));
}

void RecordingPrinter::SetPrintQuality(int dotsPerInch) {
  PrinterCall c = Call("PrintQuality");
  c.value = dotsPerInch;
  calls_.push_back(c);
}

std::vector<PrinterCall> RecordingPrinter::CallsOf(const std::string& call) const {
  std::vector<PrinterCall> out;
  for (const PrinterCall& c : calls_) {
    if (c.call == call) out.push_back(c);
  }
  return out;
}

std::vector<std::string> RecordingPrinter::TextOnPage(int page) const {
  std::vector<std::string> out;
  for (const PrinterCall& c : calls_) {
    if (c.call == "Print" && c.page == page) out.push_back(c.text);
  }
  return out;
}

int RecordingPrinter::Pages() const { return ejected_ + (pageUsed_ ? 1 : 0); }

double RecordingPrinter::LineHeight() {
  if (lineHeight) return *lineHeight;
  return FontSize() * kMillimetresPerPoint * 1.15 * ScaleHeight() / kA4Height;
}

double RecordingPrinter::LineWidth(const std::string& line) {
  const double perChar = charWidth ? *charWidth : FontSize() * kMillimetresPerPoint * 0.5 * ScaleWidth() / kA4Width;
  return perChar * static_cast<double>(line.size());
}

double RecordingPrinter::PictureWidth(const QImage& picture) {
  return picture.width() * kMillimetresPerPixel * ScaleWidth() / kA4Width;
}

double RecordingPrinter::PictureHeight(const QImage& picture) {
  return picture.height() * kMillimetresPerPixel * ScaleHeight() / kA4Height;
}

PrinterCall RecordingPrinter::Call(const std::string& call, const std::string& text, double x, double y) const {
  PrinterCall c;
  c.call = call;
  c.text = text;
  c.x = x;
  c.y = y;
  c.font = CurrentFont();
  c.page = page_;
  return c;
}

void RecordingPrinter::DrawLine(double x, double y, const std::string& line) {
  pageUsed_ = true;
  calls_.push_back(Call("Print", line, x, y));
}

void RecordingPrinter::DrawPicture(const QImage& picture, double x, double y) {
  pageUsed_ = true;
  PrinterCall c = Call("PaintPicture", {}, x, y);
  c.picture = picture;
  calls_.push_back(c);
}

void RecordingPrinter::EjectPage() {
  calls_.push_back(Call("NewPage"));
  ++ejected_;
  ++page_;
  pageUsed_ = false;
}

void RecordingPrinter::EndDocument() {
  calls_.push_back(Call("EndDoc"));
}

}  // namespace platform::ui
