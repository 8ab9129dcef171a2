// The layout procedures on the recording printer: every line 10 high and
// every character 2 wide, so that positions can be worked out by hand.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <tuple>

#include "platform/ui/PrinterQt.h"
#include "platform/ui/PrinterRecorder.h"
#include "tests/platform/ui/printer/PdfText.h"
#include "tests/support/PrintoutCheck.h"
#include "vyr/core/printing/Print.h"

namespace {

using namespace vyr::modVyr;
using platform::ui::PrinterCall;
using platform::ui::RecordingPrinter;

class Layout : public ::testing::Test {
 protected:
  Layout() {
    printer.lineHeight = 10;
    printer.charWidth = 2;
    printer.Scale(210, 297);
  }
  // A print run's start: header, then the column area below it.
  void StartRun() {
    PrintPageHeader(printer, header, pageNo);
    printer.SetCurrentX(15);
    x = static_cast<vb::Integer>(printer.CurrentX());
    y = static_cast<vb::Integer>(printer.CurrentY());
    top = y;
    printer.Clear();
  }
  // The position a procedure starts from, in the first column.
  void StartAt(vb::Integer atY) {
    y = atY;
    printer.SetCurrentX(x);
    printer.SetCurrentY(atY);
  }
  std::vector<PrinterCall> Prints() const { return printer.CallsOf("Print"); }
  void ExpectAt(vb::Integer wantX, vb::Integer wantY) {
    EXPECT_EQ(x, wantX);
    EXPECT_EQ(y, wantY);
    EXPECT_DOUBLE_EQ(printer.CurrentX(), wantX);
    EXPECT_DOUBLE_EQ(printer.CurrentY(), wantY);
  }

  RecordingPrinter printer;
  std::string header = "Module 12 Pump";
  std::string heading = "Ch1";
  vb::Integer x = 15, y = 0, top = 30, pageNo = 1;
};

TEST_F(Layout, PageHeaderTitleAndNumberThenTheBodyFont) {
  PrintPageHeader(printer, "Module 12 Pump", 2);
  const auto prints = Prints();
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0].text, "Module 12 Pump");
  EXPECT_DOUBLE_EQ(prints[0].x, 15);
  EXPECT_DOUBLE_EQ(prints[0].y, 10);
  EXPECT_EQ(prints[0].font.name, "Arial");
  EXPECT_TRUE(prints[0].font.bold);
  EXPECT_EQ(prints[0].font.points, 12);
  EXPECT_EQ(prints[1].text, "Page 2");
  EXPECT_DOUBLE_EQ(prints[1].x, 180);
  EXPECT_DOUBLE_EQ(prints[1].y, 10);
  EXPECT_FALSE(prints[1].font.bold);
  EXPECT_DOUBLE_EQ(printer.CurrentX(), 15);
  EXPECT_DOUBLE_EQ(printer.CurrentY(), 20);
  EXPECT_EQ(printer.FontName(), "Times New Roman");
  EXPECT_EQ(printer.FontSize(), 11);
  EXPECT_FALSE(printer.FontBold());
}

TEST_F(Layout, HeadingBreaksTheColumnWhenThreeLinesReachTheBottom) {
  y = 249;
  PrintHeading(printer, "Ch1", y, x, top, header, pageNo);
  ASSERT_EQ(Prints().size(), 1u);
  EXPECT_DOUBLE_EQ(Prints()[0].x, 15);
  EXPECT_DOUBLE_EQ(Prints()[0].y, 259);  // one empty line above
  EXPECT_EQ(Prints()[0].font.name, "Arial");
  EXPECT_TRUE(Prints()[0].font.bold);
  ExpectAt(15, 270);  // and a millimetre under it
  EXPECT_EQ(printer.FontName(), "Times New Roman");
  EXPECT_FALSE(printer.FontBold());

  printer.Clear();
  y = 250;  // 3 x 10 + 250 = 280
  PrintHeading(printer, "Ch2", y, x, top, header, pageNo);
  ASSERT_EQ(Prints().size(), 1u);
  EXPECT_DOUBLE_EQ(Prints()[0].x, 80);
  EXPECT_DOUBLE_EQ(Prints()[0].y, 40);  // top plus one heading line
  ExpectAt(80, 51);
  EXPECT_EQ(top, 30);
  EXPECT_EQ(pageNo, 1);
  EXPECT_TRUE(printer.CallsOf("NewPage").empty());
}

// A heading whose block starts with a picture goes along to the next column
// when the picture would not fit under it, though three lines would.
TEST_F(Layout, HeadingGoesAlongWithThePictureUnderIt) {
  y = 240;
  PrintHeading(printer, "Ch1", y, x, top, header, pageNo, kPictureRowHeight);
  EXPECT_DOUBLE_EQ(Prints().back().x, 15);
  ExpectAt(15, 261);
  printer.Clear();
  x = 15;
  y = 241;
  PrintHeading(printer, "Ch2", y, x, top, header, pageNo, kPictureRowHeight);
  EXPECT_DOUBLE_EQ(Prints().back().x, 80);
  ExpectAt(80, 51);
}

TEST_F(Layout, HeadingInTheThirdColumnStartsANewPage) {
  x = 145;
  y = 260;
  pageNo = 2;
  PrintHeading(printer, "Ch1", y, x, top, header, pageNo);
  ASSERT_EQ(printer.CallsOf("NewPage").size(), 1u);
  EXPECT_EQ(pageNo, 3);
  EXPECT_EQ(printer.TextOnPage(2), (std::vector<std::string>{"Module 12 Pump", "Page 3", "Ch1"}));
  const PrinterCall last = Prints().back();
  EXPECT_DOUBLE_EQ(last.x, 15);
  EXPECT_DOUBLE_EQ(last.y, 30);  // below the header (20) plus the heading's height
  EXPECT_EQ(last.font.name, "Arial");
  EXPECT_TRUE(last.font.bold);
  EXPECT_EQ(top, 30);
  ExpectAt(15, 41);
}

TEST_F(Layout, LineInTheThirdColumnRepeatsTheHeadingContinuedOnTheNextPage) {
  StartRun();
  x = 145;
  y = 281;
  printer.SetCurrentX(145);
  printer.SetCurrentY(281);
  PrintTabbedLine(printer, "Range\t0 to 10", y, x, top, heading, header, pageNo);
  EXPECT_EQ(pageNo, 2);
  EXPECT_EQ(printer.TextOnPage(1), (std::vector<std::string>{"Range", "0 to 10"}));
  EXPECT_EQ(printer.TextOnPage(2), (std::vector<std::string>{"Module 12 Pump", "Page 2", "Ch1 continued.."}));
  const PrinterCall continued = Prints().back();
  EXPECT_DOUBLE_EQ(continued.x, 15);
  EXPECT_DOUBLE_EQ(continued.y, 30);  // header ends at 20, one empty line
  EXPECT_EQ(top, 20);
  ExpectAt(15, 41);
}

TEST_F(Layout, ColumnBreakAtAnUnknownEdgeStaysInItsColumn) {
  x = 40;
  y = 285;
  printer.SetCurrentX(40);
  printer.SetCurrentY(285);
  PrintTabbedLine(printer, "a", y, x, top, heading, header, pageNo);
  ExpectAt(40, 40);  // a line below the top
  EXPECT_EQ(pageNo, 1);
  y = 255;
  PrintHeading(printer, "Ch2", y, x, top, header, pageNo);
  EXPECT_DOUBLE_EQ(Prints().back().x, 40);
  EXPECT_DOUBLE_EQ(Prints().back().y, 40);
}

TEST_F(Layout, TabbedLinesPrintTheirTwoParts) {
  const struct {
    std::string text;
    std::vector<std::pair<std::string, double>> printed;  // text and x
  } cases[] = {
      {"Range\t0 to 10", {{"Range", 15}, {"0 to 10", 45}}},
      {"NoTab", {{"NoTab", 15}}},
      {"\tonly the right", {}},
      {"a\tb\tc", {{"a", 15}, {"b\tc", 45}}},
  };
  for (const auto& c : cases) {
    printer.Clear();
    x = 15;
    y = 100;
    printer.SetCurrentX(15);
    printer.SetCurrentY(100);
    PrintTabbedLine(printer, c.text, y, x, top, heading, header, pageNo);
    std::vector<std::pair<std::string, double>> printed;
    for (const PrinterCall& p : Prints()) {
      printed.emplace_back(p.text, p.x);
      EXPECT_DOUBLE_EQ(p.y, 100);
    }
    EXPECT_EQ(printed, c.printed) << c.text;
    ExpectAt(15, 110);
  }
}

// Text too wide for its place goes on in lines below: at blanks, a word
// alone wider than the line cut where it is full, the indent kept.
TEST_F(Layout, FitToWidthBreaksAtBlanksAndKeepsTheIndent) {
  const struct {
    std::string text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"Range 0 to 10", 12, {"Range", "0 to", "10"}},
      {"    4 to 20 mA", 20, {"    4 to", "    20 mA"}},
      {"ConfigDefHotKey", 10, {"Confi", "gDefH", "otKey"}},
      {"Trim Config ConfigDefHotKey ", 32, {"Trim Config", "ConfigDefHotKey"}},  // no blank at the end
      {"two  blanks", 30, {"two  blanks"}},
      {"", 10, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(FitToWidth(printer, c.text, c.width), c.lines) << c.text;
}

// A part wider than its column goes on below, each part in its own column,
// and no line of the pair is drawn over another.
TEST_F(Layout, TabbedLineWrapsEachPartInItsColumn) {
  StartAt(100);
  PrintTabbedLine(printer, "Allowable maximum value\tTrim Config ConfigDefHotKey", y, x, top, heading, header, pageNo);
  std::vector<std::tuple<std::string, double, double>> printed;
  for (const PrinterCall& p : Prints()) printed.emplace_back(p.text, p.x, p.y);
  const std::vector<std::tuple<std::string, double, double>> want{{"Allowable", 15, 100},
                                                                   {"Trim Config", 45, 100},
                                                                   {"maximum value", 15, 110},
                                                                   {"ConfigDefHotKey", 45, 110}};
  EXPECT_EQ(printed, want);
  ExpectAt(15, 120);
  EXPECT_EQ(vyr::test::PrintedClashes(printer.Printed(), 210, 297), std::vector<std::string>{});
}

// A section's values stand after its widest caption, less where its widest
// value would not fit beside it, from 30 to three quarters of the column.
TEST_F(Layout, SecondPartOffsetFollowsTheSectionsWidestParts) {
  const std::string caption20(20, 'c');
  const struct {
    std::vector<std::string> lines;
    double offset;
  } cases[] = {
      {{"a\tb"}, 30},
      {{"Sixteen chars ab\t1", "x\t2"}, 34},
      {{std::string(25, 'c') + "\t1"}, 46.5},
      {{caption20 + "\t" + std::string(14, 'v')}, 34},
      {{caption20 + "\t" + std::string(25, 'v')}, 30},
      {{"no tab in this line, which is long", "\tvalue alone"}, 30},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(SecondPartOffset(printer, c.lines), c.offset) << c.lines.front();
}

TEST_F(Layout, ALineBelowTheBottomGoesOnInTheNextColumnALineBelowItsTop) {
  StartAt(285);
  PrintTabbedLine(printer, "a\tb", y, x, top, heading, header, pageNo);
  EXPECT_DOUBLE_EQ(Prints().front().y, 285);
  ExpectAt(80, 40);  // top 30, one line
  PrintTabbedLine(printer, "c", y, x, top, heading, header, pageNo);
  EXPECT_DOUBLE_EQ(Prints().back().x, 80);
  EXPECT_DOUBLE_EQ(Prints().back().y, 40);
}

// A title that would reach the page number goes on in lines below it, and
// the columns start below the last.
TEST_F(Layout, PageHeaderTitleTooLongGoesOnBelow) {
  const std::string title = std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(10, 'c');
  PrintPageHeader(printer, title, 2);
  std::vector<std::tuple<std::string, double, double, bool>> printed;
  for (const PrinterCall& p : Prints()) printed.emplace_back(p.text, p.x, p.y, p.font.bold);
  const std::vector<std::tuple<std::string, double, double, bool>> want{
      {std::string(40, 'a') + " " + std::string(40, 'b'), 15, 10, true},
      {"Page 2", 180, 10, false},
      {std::string(10, 'c'), 15, 20, true}};
  EXPECT_EQ(printed, want);
  EXPECT_DOUBLE_EQ(printer.CurrentX(), 15);
  EXPECT_DOUBLE_EQ(printer.CurrentY(), 30);
  EXPECT_EQ(printer.FontName(), "Times New Roman");
  EXPECT_FALSE(printer.FontBold());
  EXPECT_EQ(vyr::test::PrintedClashes(printer.Printed(), 210, 297), std::vector<std::string>{});
}

// The characters of a wrapped paragraph, joined line by line (by y).
std::map<double, std::string> LinesByY(const std::vector<PrinterCall>& prints, double column) {
  std::map<double, std::string> lines;
  for (const PrinterCall& p : prints) {
    if (p.x >= column && p.x < column + 65) lines[p.y] += p.text;
  }
  return lines;
}

TEST_F(Layout, WrappedTextBreaksWhereverTheLineReachesItsWidth) {
  const std::string text(100, 'w');
  StartAt(50);
  PrintWrappedText(printer, text, y, x, top, heading, header, pageNo);
  // 30 characters of 2 reach the width of 60.
  const std::map<double, std::string> want{
      {50, std::string(30, 'w')}, {60, std::string(30, 'w')}, {70, std::string(30, 'w')}, {80, std::string(10, 'w')}};
  EXPECT_EQ(LinesByY(Prints(), 15), want);
  ExpectAt(15, 90);  // the paragraph's own line break
}

TEST_F(Layout, WrappedTextCrLfIsOneBreak) {
  StartAt(50);
  PrintWrappedText(printer, "ab\r\ncd\nef", y, x, top, heading, header, pageNo);
  const std::map<double, std::string> want{{50, "ab"}, {60, "cdef"}};
  EXPECT_EQ(LinesByY(Prints(), 15), want);
  ExpectAt(15, 70);
}

TEST_F(Layout, WrappedTextMovesOnAfterTheFirstCharacterBelowTheBottom) {
  StartAt(280);
  PrintWrappedText(printer, "abc\rdefg", y, x, top, heading, header, pageNo);
  // Line 280 is still in the column; the line at 290 keeps its first character.
  const std::map<double, std::string> left{{280, "abc"}, {290, "d"}};
  EXPECT_EQ(LinesByY(Prints(), 15), left);
  const std::map<double, std::string> next{{40, "efg"}};  // a line below the top
  EXPECT_EQ(LinesByY(Prints(), 80), next);
  ExpectAt(80, 50);
}

TEST_F(Layout, PositionsStayWholeUnits) {
  printer.lineHeight = 4.3;
  StartAt(100);
  PrintTabbedLine(printer, "a", y, x, top, heading, header, pageNo);
  EXPECT_EQ(y, 104);
  PrintTabbedLine(printer, "a", y, x, top, heading, header, pageNo);
  EXPECT_EQ(y, 108);
  printer.lineHeight = 4.6;
  PrintTabbedLine(printer, "a", y, x, top, heading, header, pageNo);
  EXPECT_EQ(y, 113);
}

class Pictures : public Layout {
 protected:
  Pictures() {
    QImage base(64, 64, QImage::Format_RGB32);
    base.fill(Qt::white);
    base.setPixel(1, 1, qRgb(0, 0, 0));
    diags.Add("A1HiVolt", base);
    QImage overlay(64, 64, QImage::Format_RGB32);
    overlay.fill(Qt::white);
    overlay.setPixel(2, 2, qRgb(255, 0, 0));
    diags.Add("R1Direct", overlay);
  }
  platform::ui::ImageList diags;
};

TEST_F(Pictures, RowPaintsThePictureAndMovesDownEighteen) {
  StartAt(100);
  PrintPictureRow(printer, diags, "A1HiVolt", y, x, top, heading, header, pageNo);
  const auto painted = printer.CallsOf("PaintPicture");
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_DOUBLE_EQ(painted[0].x, 15);
  EXPECT_DOUBLE_EQ(painted[0].y, 100);
  EXPECT_EQ(painted[0].picture.size(), QSize(64, 64));
  ExpectAt(15, 118);

  // 263 + 18 passes 280: the next column, a line below its top.
  StartAt(263);
  PrintPictureRow(printer, diags, "A1HiVolt", y, x, top, heading, header, pageNo);
  EXPECT_DOUBLE_EQ(printer.CallsOf("PaintPicture").back().x, 80);
  EXPECT_DOUBLE_EQ(printer.CallsOf("PaintPicture").back().y, 40);
  ExpectAt(80, 58);

  // A key the list lacks paints nothing, the row still takes its place.
  PrintPictureRow(printer, diags, "NoSuchKey", y, x, top, heading, header, pageNo);
  EXPECT_EQ(printer.CallsOf("PaintPicture").size(), 2u);
  ExpectAt(80, 76);
}

TEST_F(Pictures, SecondPictureOverTheFirstWithWhiteTransparent) {
  PrintDiagPictures(printer, diags, "A1HiVolt", "R1Direct", 15, 40);
  const auto painted = printer.CallsOf("PaintPicture");
  ASSERT_EQ(painted.size(), 2u);
  EXPECT_EQ(diags.MaskColor(), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_DOUBLE_EQ(painted[1].x, 15);
  EXPECT_DOUBLE_EQ(painted[1].y, 40);
  const QImage over = painted[1].picture;
  EXPECT_EQ(qAlpha(over.pixel(1, 1)), 0);  // the first picture shows through
  EXPECT_EQ(over.pixel(2, 2), qRgb(255, 0, 0));

  printer.Clear();
  PrintDiagPictures(printer, diags, "Missing", "R1Direct", 15, 40);
  EXPECT_EQ(printer.CallsOf("PaintPicture").size(), 1u);
  printer.Clear();
  PrintDiagPictures(printer, diags, "A1HiVolt", "", 15, 40);
  EXPECT_EQ(printer.CallsOf("PaintPicture").size(), 1u);
}

// A long listing through Qt into a PDF: the file has the pages the layout counted.
TEST(LayoutOnPaper, PdfHasThePagesTheLayoutStarted) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("listing.pdf"));
  platform::ui::QtPrinter printer(platform::ui::QtPrinterOptions{
      .pdfDeviceName = "PDF file",
      .choosePdfFile = [&]() -> std::optional<std::string> { return path.toStdString(); },
      .systemPrinters = QStringList{},
  });
  printer.SetPrintQuality(300);
  printer.Scale(210, 297);
  vb::Integer pageNo = 1;
  const std::string header = "Module 7 Listing";
  PrintPageHeader(printer, header, pageNo);
  printer.SetCurrentX(15);
  vb::Integer x = 15, y = static_cast<vb::Integer>(printer.CurrentY()), top = y;
  for (int section = 0; section < 12; ++section) {
    const std::string heading = "Section" + std::to_string(section);
    PrintHeading(printer, heading, y, x, top, header, pageNo);
    for (int line = 0; line < 40; ++line) {
      PrintTabbedLine(printer, "Key" + std::to_string(line) + "\tValue", y, x, top, heading, header, pageNo);
    }
  }
  printer.EndDoc();
  EXPECT_GE(pageNo, 2);
  EXPECT_EQ(testing_pdf::Pdf::Load(path).PageCount(), pageNo);
}

}  // namespace
