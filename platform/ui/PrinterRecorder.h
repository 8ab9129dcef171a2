#pragma once
// A printer that records every call instead of printing, for layout tests.
// Text measures as a fixed-pitch font: a line is lineHeight high and each
// character charWidth wide; unset, both follow the font's point size on an
// A4 page in the current scale, as do pictures at 96 pixels per inch.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Printer.h"

namespace platform::ui {

struct PrinterCall {
  // "Print", "PaintPicture", "NewPage", "EndDoc", "SetCurrent", "UseDefault", "PrintQuality".
  std::string call;
  std::string text;  // the line printed, or the device chosen
  double x = 0;
  double y = 0;
  Printer::Font font;
  int page = 1;      // the page the output went on, from 1
  QImage picture;
  int value = 0;     // the print quality
};

class RecordingPrinter : public Printer {
 public:
  // devices: the installed printers; defaultIndex: the system's default (-1: none).
  explicit RecordingPrinter(std::vector<std::string> devices = {"Recorder"}, int defaultIndex = 0);

  std::vector<std::string> DeviceNames() const override { return devices_; }
  std::string DeviceName() const override;
  void SetCurrent(int index) override;
  void UseDefault() override;
  void SetPrintQuality(int dotsPerInch) override;

  std::optional<double> lineHeight;
  std::optional<double> charWidth;

  const std::vector<PrinterCall>& Calls() const { return calls_; }
  // The calls of one kind, in order.
  std::vector<PrinterCall> CallsOf(const std::string& call) const;
  // The lines printed on a page (from 1), in order.
  std::vector<std::string> TextOnPage(int page) const;
  // Pages of the document so far (a page counts once something is on it or
  // it was ended).
  int Pages() const;
  void Clear() { calls_.clear(); page_ = 1; pageUsed_ = false; ejected_ = 0; }

 protected:
  double LineHeight() override;
  double LineWidth(const std::string& line) override;
  void DrawLine(double x, double y, const std::string& line) override;
  void DrawPicture(const QImage& picture, double x, double y) override;
  double PictureWidth(const QImage& picture) override;
  double PictureHeight(const QImage& picture) override;
  void EjectPage() override;
  void EndDocument() override;

 private:
  PrinterCall Call(const std::string& call, const std::string& text = {}, double x = 0, double y = 0) const;
  std::vector<std::string> devices_;
  int default_;
  int current_;
  std::vector<PrinterCall> calls_;
  int page_ = 1;
  bool pageUsed_ = false;
  int ejected_ = 0;
};

}  // namespace platform::ui
