// The printer layer: page state and measures of the recording surface, and
// a real document through Qt into a PDF file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/ui/PrinterQt.h"
#include "platform/ui/PrinterRecorder.h"
#include "platform/vb/RuntimeError.h"
#include "tests/platform/ui/printer/PdfText.h"

namespace {

using platform::ui::QtPrinter;
using platform::ui::QtPrinterOptions;
using platform::ui::RecordingPrinter;

TEST(PrinterPosition, PrintMovesAsTheOldPrintDid) {
  RecordingPrinter p;
  p.lineHeight = 5;
  p.charWidth = 2;
  p.SetCurrentX(15);
  p.SetCurrentY(10);
  p.Print("abc", false);
  EXPECT_DOUBLE_EQ(p.CurrentX(), 21);
  EXPECT_DOUBLE_EQ(p.CurrentY(), 10);
  p.Print("de");
  EXPECT_DOUBLE_EQ(p.CurrentX(), 0);
  EXPECT_DOUBLE_EQ(p.CurrentY(), 15);
  p.Print("");  // an empty line draws nothing but still moves down
  EXPECT_DOUBLE_EQ(p.CurrentY(), 20);
  const auto prints = p.CallsOf("Print");
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0].text, "abc");
  EXPECT_DOUBLE_EQ(prints[0].x, 15);
  EXPECT_EQ(prints[1].text, "de");
  EXPECT_DOUBLE_EQ(prints[1].x, 21);
  EXPECT_DOUBLE_EQ(p.TextHeight("one\r\ntwo\nthree"), 15);
  EXPECT_DOUBLE_EQ(p.TextWidth("one\r\nthree"), 10);
  p.NewPage();
  EXPECT_DOUBLE_EQ(p.CurrentY(), 0);
  EXPECT_EQ(p.Pages(), 1);
  p.Print("on page 2");
  EXPECT_EQ(p.Pages(), 2);
  EXPECT_EQ(p.TextOnPage(2), std::vector<std::string>{"on page 2"});
}

// What went on the pages is kept as runs: text printed on where the last
// run ended joins it, a picture is a box of its own, each on its page; the
// next document starts the record anew.
TEST(PrinterRecord, KeepsTheRunsOfTheLastDocumentByPage) {
  RecordingPrinter p;
  p.lineHeight = 5;
  p.charWidth = 2;
  p.SetCurrentX(15);
  p.SetCurrentY(10);
  p.Print("ab", false);
  p.Print("c", false);  // goes on where "ab" ended
  p.SetCurrentX(40);
  p.Print("de");
  QImage picture(96, 48, QImage::Format_RGB32);  // an inch by half an inch
  p.PaintPicture(picture, 15, 30);
  p.NewPage();
  p.Print("two\r\nlines");
  p.EndDoc();
  const auto& printed = p.Printed();
  ASSERT_EQ(printed.size(), 5u);
  const struct {
    int page;
    double x, y, width, height;
    std::string text;
    bool picture;
  } want[] = {{1, 15, 10, 6, 5, "abc", false},  {1, 40, 10, 4, 5, "de", false}, {1, 15, 30, 25.4, 12.7, "", true},
              {2, 0, 0, 6, 5, "two", false},    {2, 0, 5, 10, 5, "lines", false}};
  for (size_t i = 0; i < printed.size(); ++i) {
    EXPECT_EQ(printed[i].page, want[i].page) << i;
    EXPECT_DOUBLE_EQ(printed[i].x, want[i].x) << i;
    EXPECT_DOUBLE_EQ(printed[i].y, want[i].y) << i;
    EXPECT_NEAR(printed[i].width, want[i].width, 1e-9) << i;
    EXPECT_NEAR(printed[i].height, want[i].height, 1e-9) << i;
    EXPECT_EQ(printed[i].text, want[i].text) << i;
    EXPECT_EQ(printed[i].picture, want[i].picture) << i;
  }
  p.Print("next document");
  ASSERT_EQ(p.Printed().size(), 1u);
  EXPECT_EQ(p.Printed()[0].page, 1);
}

TEST(PrinterPosition, RecordedMeasuresFollowTheFontAndScale) {
  RecordingPrinter p;
  p.SetFontSize(12);
  const double a4 = p.TextHeight("x");
  p.SetFontSize(24);
  EXPECT_DOUBLE_EQ(p.TextHeight("x"), 2 * a4);
  p.Scale(420, 594);
  EXPECT_DOUBLE_EQ(p.TextHeight("x"), 4 * a4);
}

TEST(PrinterDevices, CurrentPrinterByIndexAndBackToTheDefault) {
  RecordingPrinter p({"Office", "Lab", "Office"}, 1);
  EXPECT_EQ(p.DeviceName(), "Lab");
  p.SetCurrent(2);
  EXPECT_EQ(p.DeviceName(), "Office");
  p.UseDefault();
  EXPECT_EQ(p.DeviceName(), "Lab");
  EXPECT_THROW(p.SetCurrent(3), vb::RuntimeError);
}

class PdfPrinter : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("out.pdf"));
  QtPrinterOptions options{
      .pdfDeviceName = "PDF file",
      .choosePdfFile = [this]() -> std::optional<std::string> { return path.toStdString(); },
      .systemPrinters = QStringList{},
  };
};

TEST_F(PdfPrinter, ThreePagesWithTheirHeaders) {
  QtPrinter p(options);
  EXPECT_EQ(p.DeviceNames(), std::vector<std::string>{"PDF file"});
  EXPECT_EQ(p.DeviceName(), "PDF file");
  p.SetPrintQuality(300);
  p.Scale(210, 297);
  p.SetFontName("DejaVu Sans");
  p.SetFontSize(12);
  const double line = p.TextHeight("Aby");
  // 12 points are 4.23 mm; a line is a little more.
  EXPECT_GT(line, 4.0);
  EXPECT_LT(line, 7.0);
  for (int page = 1; page <= 3; ++page) {
    if (page > 1) p.NewPage();
    p.SetCurrentX(15);
    p.SetCurrentY(10);
    p.Print("Pump" + std::to_string(page) + "Header");
    EXPECT_NEAR(p.CurrentY(), 10 + line, 1e-9);
  }
  EXPECT_TRUE(p.Printing());
  p.EndDoc();
  EXPECT_FALSE(p.Printing());

  const testing_pdf::Pdf pdf = testing_pdf::Pdf::Load(path);
  ASSERT_FALSE(pdf.raw.isEmpty());
  EXPECT_TRUE(pdf.raw.startsWith("%PDF"));
  EXPECT_EQ(pdf.PageCount(), 3);
  const QString text = pdf.Text();
  for (const char* header : {"Pump1Header", "Pump2Header", "Pump3Header"}) {
    EXPECT_TRUE(text.contains(QLatin1String(header))) << header << " in " << text.toStdString();
  }
  EXPECT_FALSE(text.contains(QLatin1String("Pump4Header")));
}

TEST_F(PdfPrinter, ACancelledFileChoiceIsTheCancelErrorAndWritesNothing) {
  options.choosePdfFile = [] { return std::optional<std::string>(); };
  QtPrinter p(options);
  try {
    p.Print("x");
    FAIL() << "printing went on";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::CancelSelected);
  }
  EXPECT_FALSE(QFile::exists(path));
}

// A printer made without options, on a machine without printers, prints
// into the PDF file the user names in its Save-as dialog.
TEST(QtPrinterDevices, WithoutSystemPrintersThePdfFileIsOfferedAndItsNameAsked) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("asked"));
  QtPrinter p(QtPrinterOptions{.systemPrinters = QStringList{}});
  EXPECT_EQ(p.DeviceNames(), std::vector<std::string>{platform::ui::kPdfFileDevice});
  EXPECT_EQ(p.DeviceName(), platform::ui::kPdfFileDevice);
  QString title;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, path);
    dialog->selectFile(path);  // the name box's completer lists the folder
    QTest::keyClick(edit, Qt::Key_Return);
  });
  p.Scale(210, 297);
  p.Print("Written without a printer");
  p.EndDoc();
  EXPECT_EQ(title, QStringLiteral("Print to a PDF File"));
  // The name as typed takes the file type's extension.
  const testing_pdf::Pdf pdf = testing_pdf::Pdf::Load(path + ".pdf");
  ASSERT_FALSE(pdf.raw.isEmpty());
  // Blanks read back as tabs.
  EXPECT_TRUE(pdf.Text().replace(QLatin1Char('\t'), QLatin1Char(' ')).contains(QStringLiteral("Written without a printer")))
      << pdf.Text().toStdString();
}

TEST(QtPrinterDevices, WithoutAnyPrinterOutputIsThePrinterError) {
  QtPrinter p(QtPrinterOptions{.pdfDeviceName = "", .systemPrinters = QStringList{}});
  EXPECT_TRUE(p.DeviceNames().empty());
  EXPECT_EQ(p.DeviceName(), "");
  try {
    p.Print("x");
    FAIL() << "printed without a printer";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), platform::ui::kPrinterError);
  }
}

}  // namespace
