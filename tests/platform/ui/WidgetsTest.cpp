// Twips, the image list with overlays, pictures and tags on controls, and
// list tab stops.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <fstream>

#include "platform/ui/ImageList.h"
#include "platform/ui/ListTabStops.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "platform/vb/RuntimeError.h"
#include "tests/support/Folders.h"

namespace ui = platform::ui;

TEST(UiTwips, FifteenTwipsAPixelAtTheOffscreenDpi) {
  ASSERT_DOUBLE_EQ(ui::LogicalDpiX(), 96.0);
  EXPECT_EQ(ui::TwipsToPixelsX(1440), 96);
  EXPECT_EQ(ui::TwipsToPixelsY(15), 1);
  EXPECT_EQ(ui::TwipsToPixelsY(2679.75), 179);  // 2680 twips
  EXPECT_EQ(ui::TwipsToPixelsX(4085), 272);
  EXPECT_DOUBLE_EQ(ui::PixelsToTwipsX(144), 2160);

  QWidget parent;
  auto* child = new QWidget(&parent);
  ui::PlaceTwips(child, 120, 2160, 3945, 495);
  EXPECT_EQ(child->geometry(), QRect(8, 144, 263, 33));
  ui::FixSizeTwips(&parent, 8310, 4140);
  EXPECT_EQ(parent.size(), QSize(554, 276));
  EXPECT_EQ(parent.minimumSize(), parent.maximumSize());
}

// The map's faces are installed (scripts/setup), so that what a form asks
// for is what it gets; a widget no form gives a face takes the forms' own.
TEST(UiFaces, EveryMappedFaceIsInstalledAndTheDefaultIsTheFormsOwn) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& face : ui::MappedFaces()) EXPECT_TRUE(installed.contains(face)) << face.toStdString();
  for (const char* form : {"Arial", "MS Sans Serif", "Times New Roman", "Courier New"})
    EXPECT_EQ(QFontInfo(ui::OldFont(form, 10)).family(), ui::FormFace(QString::fromLatin1(form))) << form;
  QLabel plain(QStringLiteral("Description:"));
  EXPECT_EQ(QFontInfo(plain.font()).family(), QStringLiteral("Liberation Sans"));
  EXPECT_DOUBLE_EQ(plain.font().pointSizeF(), 8.25);
}

namespace {

QImage Filled(QColor colour, int size = 8) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

}  // namespace

TEST(UiImageList, PicturesByKeyWithTheOldCollectionErrors) {
  ui::ImageList list;
  list.Add("A1HiVolt", Filled(Qt::red));
  list.Add("CoTimer", Filled(Qt::green));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Keys(), (std::vector<std::string>{"A1HiVolt", "CoTimer"}));
  EXPECT_TRUE(list.Contains("CoTimer"));
  EXPECT_EQ(list.Picture("A1HiVolt").pixelColor(3, 3), QColor(Qt::red));
  for (const char* key : {"", "None", "a1hivolt"}) {
    try {
      list.Picture(key);
      ADD_FAILURE() << "no error for key " << key;
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), ui::kElementNotFound);
    }
  }
  try {
    list.Add("CoTimer", Filled(Qt::blue));
    ADD_FAILURE() << "a second CoTimer was added";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), ui::kKeyNotUnique);
  }
  EXPECT_EQ(list.Picture("CoTimer").pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(list.MaskColor(), QColor(0xC0, 0xC0, 0xC0));
}

// A picture file is taken only when it reads as a picture, and shows what
// the file holds when it is asked for.
TEST(UiImageList, AFileIsAddedWhenItIsAPictureAndShowsWhatItHolds) {
  vyr::test::TempDir dir("vyr-ui");
  QImage drawn = Filled(Qt::blue);
  drawn.setPixelColor(2, 5, Qt::yellow);
  const QString png = QString::fromStdString(dir.File("Drawn.png"));
  ASSERT_TRUE(drawn.save(png));
  const QString text = QString::fromStdString(dir.File("Text.png"));
  { std::ofstream(text.toStdString()) << "not a picture"; }
  ui::ImageList list;
  EXPECT_TRUE(list.AddFile("Drawn", png));
  EXPECT_FALSE(list.AddFile("Text", text));
  EXPECT_FALSE(list.AddFile("Missing", QString::fromStdString(dir.File("Missing.png"))));
  EXPECT_EQ(list.Keys(), (std::vector<std::string>{"Drawn"}));
  EXPECT_FALSE(list.Contains("Text"));
  EXPECT_EQ(list.Picture("Drawn").size(), drawn.size());
  EXPECT_EQ(list.Picture("Drawn").pixelColor(2, 5), QColor(Qt::yellow));
  EXPECT_EQ(list.Masked("Drawn").pixelColor(0, 0), QColor(Qt::blue));
  try {
    list.AddFile("Drawn", png);
    ADD_FAILURE() << "a second Drawn was added";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), ui::kKeyNotUnique);
  }
}

TEST(UiImageList, OverlayLeavesTheOverlaysMaskColourTransparent) {
  ui::ImageList list;
  QImage base = Filled(Qt::white);
  base.setPixelColor(1, 1, Qt::red);
  base.setPixelColor(5, 5, Qt::red);
  list.Add("base", base);
  // The overlay: a grey ground (the window's back colour), a blue mark, one
  // white pixel, and one pixel transparent of its own.
  QImage over = Filled(QColor(200, 200, 200)).convertToFormat(QImage::Format_ARGB32);
  over.setPixelColor(5, 5, Qt::blue);
  over.setPixelColor(6, 6, Qt::white);
  over.setPixelColor(2, 2, Qt::transparent);
  list.Add("over", over);

  list.SetMaskColor(QColor(200, 200, 200));
  const QImage onWindow = list.Overlay("base", "over");
  EXPECT_EQ(onWindow.pixelColor(1, 1), QColor(Qt::red));    // base shows through the mask colour
  EXPECT_EQ(onWindow.pixelColor(5, 5), QColor(Qt::blue));   // overlay drawn on top
  EXPECT_EQ(onWindow.pixelColor(6, 6), QColor(Qt::white));  // white is not the mask here
  EXPECT_EQ(onWindow.pixelColor(2, 2), QColor(Qt::white));  // the base's own pixel
  EXPECT_EQ(list.Picture("base").pixelColor(5, 5), QColor(Qt::red));  // the stored pictures stay

  list.SetMaskColor(Qt::white);  // as the diagram printing sets it
  const QImage onPaper = list.Overlay("base", "over");
  EXPECT_EQ(onPaper.pixelColor(1, 1), QColor(200, 200, 200));  // grey now covers
  EXPECT_EQ(onPaper.pixelColor(6, 6), QColor(Qt::white));

  EXPECT_THROW(list.Overlay("base", ""), vb::RuntimeError);
  EXPECT_THROW(list.Overlay("None", "over"), vb::RuntimeError);

  // Draw paints the masked picture at its own size.
  QImage paper = Filled(Qt::yellow, 20);
  QPainter painter(&paper);
  list.Draw(painter, QPointF(10, 10), "over");
  painter.end();
  EXPECT_EQ(paper.pixelColor(16, 16), QColor(Qt::yellow));  // white of the overlay masked out
  EXPECT_EQ(paper.pixelColor(15, 15), QColor(Qt::blue));
  EXPECT_EQ(paper.pixelColor(10, 10), QColor(200, 200, 200));
  EXPECT_EQ(paper.pixelColor(12, 12), QColor(Qt::yellow));  // transparent of its own
  EXPECT_EQ(paper.pixelColor(18, 18), QColor(Qt::yellow));
}

TEST(UiPictureControls, LabelsAndButtonsShowPicturesOthersRaise438) {
  QLabel label;
  QPushButton button;
  const QImage picture = Filled(Qt::red, 16);
  ui::SetPicture(&label, picture);
  ui::SetPicture(&button, picture);
  ASSERT_FALSE(label.pixmap().isNull());
  EXPECT_EQ(label.pixmap().toImage().pixelColor(4, 4), QColor(Qt::red));
  EXPECT_FALSE(button.icon().isNull());
  EXPECT_EQ(button.iconSize(), QSize(16, 16));
  EXPECT_EQ(ui::PictureOf(&button), picture);
  ui::ClearPicture(&label);
  EXPECT_TRUE(label.pixmap().isNull());
  EXPECT_TRUE(ui::PictureOf(&label).isNull());

  QSlider slider;
  try {
    ui::SetPicture(&slider, picture);
    ADD_FAILURE() << "a slider took a picture";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), 438);
  }

  ui::SetTag(&label, "D1ResHol\xB0");
  EXPECT_EQ(ui::Tag(&label), "D1ResHol\xB0");
  EXPECT_EQ(ui::Tag(&button), "");
}

TEST(UiTextBoundary, Windows1252CrossesToQtAndBack) {
  EXPECT_EQ(ui::ToQt("25\xB0" "C \x80"), QString::fromUtf8("25\u00B0C \u20AC"));
  EXPECT_EQ(ui::FromQt(QString::fromUtf8("\u00E9\u20AC\u4E2D")), "\xE9\x80?");
  EXPECT_EQ(ui::ToQtLines("a\r\nb\rc"), QStringLiteral("a\nb\nc"));
}

namespace {

// The rightmost dark pixel column within one row of a grabbed list.
int RightmostInk(const QImage& image, const QRect& row) {
  int right = -1;
  for (int y = row.top(); y <= row.bottom(); ++y) {
    for (int x = row.left(); x <= row.right(); ++x) {
      if (qGray(image.pixel(x, y)) < 100) right = std::max(right, x);
    }
  }
  return right;
}

}  // namespace

TEST(UiListTabStops, TabbedLinesFormAColumnAtTheStop) {
  QListWidget list;
  list.resize(600, 120);
  list.addItem(QStringLiteral("A\tB"));
  list.addItem(QStringLiteral("WWWWWWWW\tB"));
  const float average = ui::AverageCharWidth(&list);
  ASSERT_GT(average, 2.0f);
  const int stop = ui::SetListTabStops(&list, 12);
  EXPECT_EQ(stop, static_cast<int>(std::nearbyint(12 * average)));
  // The list reads the stop in quarters of its average character width.
  EXPECT_DOUBLE_EQ(ui::TabStopPixels(&list), stop * static_cast<double>(average) / 4.0);

  list.show();
  const QImage shot = list.viewport()->grab().toImage();
  const QRect row0 = list.visualItemRect(list.item(0));
  const QRect row1 = list.visualItemRect(list.item(1));
  const int b0 = RightmostInk(shot, row0);
  const int b1 = RightmostInk(shot, row1);
  EXPECT_EQ(b0, b1);  // both "B" end at the same place: one column
  EXPECT_GT(b0, ui::TabStopPixels(&list));
  EXPECT_LT(b0, ui::TabStopPixels(&list) + 3 * average);

  // A second call changes the stop of the same list.
  ui::SetListTabStops(&list, 150);
  EXPECT_GT(ui::TabStopPixels(&list), 1000);
}
