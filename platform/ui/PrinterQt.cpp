#include "platform/ui/PrinterQt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/ui/Twips.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"

namespace platform::ui {
namespace {

// Pictures keep the size they have on the screen.
constexpr double kPicturePixelsPerInch = 96.0;

QString FromBytes(const std::string& win1252) { return QString::fromStdString(vb::Win1252ToUtf8(win1252)); }
std::string ToBytes(const QString& text) { return vb::Utf8ToWin1252(text.toStdString()); }

// The PDF file's name, from a Save-as dialog over the active window.
std::optional<std::string> AskPdfFile() {
  QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Print to a PDF File"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("PDF Files (*.pdf)"));
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace

QtPrinter::QtPrinter(QtPrinterOptions options) : options_(std::move(options)) {
  if (!options_.pdfDeviceName.empty() && !options_.choosePdfFile) options_.choosePdfFile = AskPdfFile;
  system_ = options_.systemPrinters ? *options_.systemPrinters : QPrinterInfo::availablePrinterNames();
  UseDefault();
}

QtPrinter::~QtPrinter() {
  if (painter_ && painter_->isActive()) painter_->end();
}

std::vector<std::string> QtPrinter::DeviceNames() const {
  std::vector<std::string> names;
  for (const QString& name : system_) names.push_back(ToBytes(name));
  if (!options_.pdfDeviceName.empty()) names.push_back(options_.pdfDeviceName);
  return names;
}

std::string QtPrinter::DeviceName() const {
  const std::vector<std::string> names = DeviceNames();
  if (current_ < 0 || current_ >= static_cast<int>(names.size())) return "";
  return names[static_cast<size_t>(current_)];
}

bool QtPrinter::IsPdf(int index) const {
  return !options_.pdfDeviceName.empty() && index == static_cast<int>(system_.size());
}

bool QtPrinter::Printing() const { return painter_ && painter_->isActive(); }

void QtPrinter::SetCurrent(int index) {
  if (index < 0 || index >= static_cast<int>(DeviceNames().size())) vb::Raise(vb::err::InvalidProcedureCall);
  // A document keeps the printer it started on.
  if (Printing()) vb::Raise(kPrinterError, "Printer error");
  current_ = index;
  Configure();
}

void QtPrinter::UseDefault() {
  const QString name = options_.systemPrinters ? QString() : QPrinterInfo::defaultPrinterName();
  int index = name.isEmpty() ? -1 : static_cast<int>(system_.indexOf(name));
  if (index < 0 && !options_.pdfDeviceName.empty()) index = static_cast<int>(system_.size());
  if (Printing()) vb::Raise(kPrinterError, "Printer error");
  current_ = index;
  Configure();
}

void QtPrinter::SetPrintQuality(int dotsPerInch) {
  dpi_ = dotsPerInch;
  if (printer_ && !Printing()) printer_->setResolution(dpi_);
}

void QtPrinter::Configure() {
  printer_.reset();
  if (current_ < 0) return;
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (IsPdf(current_)) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
  } else {
    printer_->setOutputFormat(QPrinter::NativeFormat);
    printer_->setPrinterName(system_[current_]);
  }
  printer_->setResolution(dpi_);
  printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageOrientation(QPageLayout::Portrait);
  // A file has no unprintable edge: the scale then spans the whole sheet.
  if (IsPdf(current_)) printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void QtPrinter::Begin() {
  if (Printing()) return;
  if (!printer_) vb::Raise(kPrinterError, "Printer error");
  if (IsPdf(current_)) {
    const std::optional<std::string> path = options_.choosePdfFile ? options_.choosePdfFile() : std::nullopt;
    if (!path) vb::Raise(vb::err::CancelSelected);
    printer_->setOutputFileName(QString::fromStdString(*path));
  }
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    painter_.reset();
    vb::Raise(kPrinterError, "Printer error");
  }
}

double QtPrinter::UnitsToPixelsX() const {
  return printer_->pageLayout().paintRectPixels(printer_->resolution()).width() / ScaleWidth();
}

double QtPrinter::UnitsToPixelsY() const {
  return printer_->pageLayout().paintRectPixels(printer_->resolution()).height() / ScaleHeight();
}

namespace {
QFont QtFontOf(const Printer::Font& f, QPaintDevice* device) {
  QFont font(FormFace(QString::fromStdString(vb::Win1252ToUtf8(f.name))));
  font.setPointSizeF(f.points > 0 ? f.points : 1);
  font.setBold(f.bold);
  return QFont(font, device);
}
}  // namespace

double QtPrinter::LineHeight() {
  if (!printer_) vb::Raise(kPrinterError, "Printer error");
  const QFontMetricsF metrics(QtFontOf(CurrentFont(), printer_.get()), printer_.get());
  return metrics.height() / UnitsToPixelsY();
}

double QtPrinter::LineWidth(const std::string& line) {
  if (!printer_) vb::Raise(kPrinterError, "Printer error");
  const QFontMetricsF metrics(QtFontOf(CurrentFont(), printer_.get()), printer_.get());
  return metrics.horizontalAdvance(FromBytes(line)) / UnitsToPixelsX();
}

void QtPrinter::DrawLine(double x, double y, const std::string& line) {
  Begin();
  const QFont font = QtFontOf(CurrentFont(), printer_.get());
  painter_->setFont(font);
  const QFontMetricsF metrics(font, printer_.get());
  painter_->drawText(QPointF(x * UnitsToPixelsX(), y * UnitsToPixelsY() + metrics.ascent()), FromBytes(line));
}

void QtPrinter::DrawPicture(const QImage& picture, double x, double y) {
  Begin();
  const double scale = printer_->resolution() / kPicturePixelsPerInch;
  const QRectF target(x * UnitsToPixelsX(), y * UnitsToPixelsY(), picture.width() * scale,
                      picture.height() * scale);
  painter_->drawImage(target, picture);
}

double QtPrinter::PictureWidth(const QImage& picture) {
  if (!printer_) vb::Raise(kPrinterError, "Printer error");
  return picture.width() * printer_->resolution() / kPicturePixelsPerInch / UnitsToPixelsX();
}

double QtPrinter::PictureHeight(const QImage& picture) {
  if (!printer_) vb::Raise(kPrinterError, "Printer error");
  return picture.height() * printer_->resolution() / kPicturePixelsPerInch / UnitsToPixelsY();
}

void QtPrinter::EjectPage() {
  Begin();
  if (!printer_->newPage()) vb::Raise(kPrinterError, "Printer error");
}

void QtPrinter::EndDocument() {
  if (!Printing()) return;
  const bool ended = painter_->end();
  painter_.reset();
  if (!ended) vb::Raise(kPrinterError, "Printer error");
}

}  // namespace platform::ui
