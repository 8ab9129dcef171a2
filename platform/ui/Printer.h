#pragma once
// The old Printer object: the installed printers by device name, the
// program's current printer, and the page calls in a user scale. The page
// state (scale, current position, font) lives here; a device says how text
// measures and where output goes. QtPrinter prints through Qt (a system
// printer or a PDF file), RecordingPrinter records every call for tests.
//
// Positions are in user units from the top left of the printable area.
// Every printer keeps a record of what the last document put on its pages
// (Printed), so that a printout's layout can be checked on any device.
// Print moves the position as the old Print did: text that stays on the line
// moves CurrentX right by its width; text that ends the line sets CurrentX
// to 0 and moves CurrentY down by its height.
#include <QImage>
#include <string>
#include <vector>

namespace platform::ui {

// One run of text (or a picture, text empty) as it went on its page, in user
// units: its top left, its width and height. Text printed on where the last
// run ended is the same run.
struct PrintedBox {
  int page = 1;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::string text;
  bool picture = false;
};

// "Printer error": no printer, or the device refused the document.
constexpr int kPrinterError = 482;

class Printer {
 public:
  virtual ~Printer() = default;

  // The installed printers in the system's order, and the current one ("" for none).
  virtual std::vector<std::string> DeviceNames() const = 0;
  virtual std::string DeviceName() const = 0;
  // Makes the printer at index of DeviceNames() the program's current
  // printer; the system's default printer is never changed.
  virtual void SetCurrent(int index) = 0;
  // The current printer becomes the system's default printer again.
  virtual void UseDefault() = 0;
  // Dots per inch of the next document.
  virtual void SetPrintQuality(int dotsPerInch) = 0;

  // The printable area runs from (0, 0) to (width, height).
  void Scale(double width, double height);
  double ScaleWidth() const { return scaleWidth_; }
  double ScaleHeight() const { return scaleHeight_; }

  double CurrentX() const { return x_; }
  double CurrentY() const { return y_; }
  void SetCurrentX(double x) { x_ = x; }
  void SetCurrentY(double y) { y_ = y; }

  const std::string& FontName() const { return fontName_; }
  double FontSize() const { return fontSize_; }
  bool FontBold() const { return fontBold_; }
  void SetFontName(const std::string& name) { fontName_ = name; }
  void SetFontSize(double points) { fontSize_ = points; }
  void SetFontBold(bool bold) { fontBold_ = bold; }

  // Height of the text's lines (CR LF, CR or LF break them) and width of its
  // widest line, in the current font and user units.
  double TextHeight(const std::string& text);
  double TextWidth(const std::string& text);

  // Prints the text (Windows-1252) at the current position.
  void Print(const std::string& text, bool endLine = true);
  // Paints the picture at its own size (its pixels at 96 per inch) with its
  // top left at (x, y).
  void PaintPicture(const QImage& picture, double x, double y);
  // Ends the page; the next output goes on a new one, at the top left.
  void NewPage();
  // Ends the document and sends it; nothing when nothing was printed.
  void EndDoc();

  // The current font, as a device reads it.
  struct Font {
    std::string name;
    double points = 0;
    bool bold = false;
  };
  Font CurrentFont() const { return {fontName_, fontSize_, fontBold_}; }

  // What the document being printed, or else the last one, put on its pages.
  const std::vector<PrintedBox>& Printed() const { return printed_; }

 protected:
  // The device: line height and line width of the current font in user
  // units, and the output calls.
  virtual double LineHeight() = 0;
  virtual double LineWidth(const std::string& line) = 0;
  virtual void DrawLine(double x, double y, const std::string& line) = 0;
  virtual void DrawPicture(const QImage& picture, double x, double y) = 0;
  // Width and height of a picture on the page, in user units.
  virtual double PictureWidth(const QImage& picture) = 0;
  virtual double PictureHeight(const QImage& picture) = 0;
  virtual void EjectPage() = 0;
  virtual void EndDocument() = 0;

 private:
  // The record starts anew with the first output of a document.
  void StartRecord();
  void Record(PrintedBox box);

  double scaleWidth_ = 210;
  double scaleHeight_ = 297;
  double x_ = 0;
  double y_ = 0;
  std::string fontName_ = "Arial";
  double fontSize_ = 10;
  bool fontBold_ = false;
  std::vector<PrintedBox> printed_;
  int page_ = 1;
  bool recording_ = false;
};

// The lines of a text, split at CR LF, CR or LF (at least one).
std::vector<std::string> PrinterLines(const std::string& text);

}  // namespace platform::ui
