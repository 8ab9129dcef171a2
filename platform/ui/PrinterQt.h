#pragma once
// The printer on Qt: the system's printers (CUPS) by name, and optionally a
// device that writes the document into a PDF file. The current printer is
// the program's own choice; the system's default printer is never changed.
// A document starts at its first output and ends at EndDoc.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QStringList>

#include "platform/ui/Printer.h"

class QPainter;
class QPrinter;

namespace platform::ui {

// The device that prints into a PDF file, listed after the system's printers.
inline constexpr const char* kPdfFileDevice = "PDF file";

struct QtPrinterOptions {
  // The name of the device that prints into a PDF file (empty: none). It is
  // the default when the system has no default printer, so that a machine
  // without printers prints too.
  std::string pdfDeviceName = kPdfFileDevice;
  // Asked for the file (UTF-8 path) when a document starts on that device;
  // nullopt cancels the document (error 32755). Unset: a Save-as dialog.
  std::function<std::optional<std::string>()> choosePdfFile{};
  // The system's printers; unset: asked from the system.
  std::optional<QStringList> systemPrinters{};
};

class QtPrinter : public Printer {
 public:
  explicit QtPrinter(QtPrinterOptions options = {});
  ~QtPrinter() override;

  std::vector<std::string> DeviceNames() const override;
  std::string DeviceName() const override;
  void SetCurrent(int index) override;
  void UseDefault() override;
  void SetPrintQuality(int dotsPerInch) override;

  // Whether a document is open.
  bool Printing() const;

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
  bool IsPdf(int index) const;
  void Configure();
  void Begin();
  double UnitsToPixelsX() const;
  double UnitsToPixelsY() const;

  QtPrinterOptions options_;
  QStringList system_;
  int current_ = -1;
  int dpi_ = 300;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace platform::ui
