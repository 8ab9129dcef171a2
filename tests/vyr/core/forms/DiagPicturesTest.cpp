// The diagram pictures: the shipped files, and showing them in controls
// alone or one over another.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/Picture.h"
#include "platform/ui/Text.h"
#include "vyr/core/forms/DiagKeys.h"
#include "vyr/core/forms/DiagPictures.h"

namespace ui = platform::ui;

TEST(ShippedPictures, EveryKeyAndTheSplashAreBesideTheProgram) {
  ui::ImageList diags;
  EXPECT_EQ(vyr::LoadDiags(diags), static_cast<int>(vyr::kDiagKeys.size()));
  ASSERT_EQ(diags.Count(), static_cast<int>(vyr::kDiagKeys.size()));
  for (size_t i = 0; i < vyr::kDiagKeys.size(); ++i) {
    EXPECT_EQ(diags.Keys()[i], vyr::kDiagKeys[i]);
    EXPECT_EQ(diags.Picture(vyr::kDiagKeys[i]).size(), QSize(64, 64)) << vyr::kDiagKeys[i];
  }
  // Pictures differ from one another (each key has its own drawing).
  EXPECT_NE(diags.Picture("R1Direct"), diags.Picture("R1Revers"));
  EXPECT_NE(diags.Picture("A1Pt12Wi"), diags.Picture("A1Pt13Wi"));

  const QImage splash(QDir(ui::ProgramFolder()).filePath(QString::fromLatin1(vyr::kSplashPicture)));
  EXPECT_EQ(splash.size(), QSize(454, 366));  // the splash window's 6810 by 5490 twips
  for (const char* file : {"OK.png", "Cancel.png", "Module-16.png", "Read-32.png", "KeySqrt.png"}) {
    EXPECT_FALSE(QImage(ui::PicturePath(QString::fromLatin1(file))).isNull()) << file;
  }
}

namespace {

QImage Filled(QColor colour) {
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// An overlay: a blue badge in the corner on a ground of the given colour.
QImage Badge(QColor ground) {
  QImage image = Filled(ground);
  for (int y = 0; y < 10; ++y)
    for (int x = 54; x < 64; ++x) image.setPixelColor(x, y, Qt::blue);
  return image;
}

struct Fixture {
  ui::ImageList diags;
  QWidget child;  // the main window's active child window
  QWidget* active = nullptr;
  vyr::DiagPictures pictures{diags, [this] { return active; }};

  Fixture() {
    diags.Add("A1Thermo", Filled(Qt::red));
    diags.Add("D1ResHol", Badge(QColor(212, 208, 200)));
    QPalette palette = child.palette();
    palette.setColor(child.backgroundRole(), QColor(212, 208, 200));
    child.setPalette(palette);
  }
};

}  // namespace

TEST(ShowDiagPicture, ShowsTheKeysPictureOrNoneAndAlwaysSetsTheTag) {
  Fixture f;
  QLabel label;
  label.setVisible(false);
  f.pictures.ShowDiagPicture(&label, "A1", "A1Thermo");
  EXPECT_FALSE(label.isHidden());
  EXPECT_EQ(ui::PictureOf(&label), f.diags.Picture("A1Thermo"));
  EXPECT_EQ(ui::Tag(&label), "A1");

  for (const char* missing : {"", "None", "A1Missing"}) {
    SCOPED_TRACE(missing);
    label.setVisible(false);
    f.pictures.ShowDiagPicture(&label, missing, missing);
    EXPECT_FALSE(label.isHidden());
    EXPECT_TRUE(ui::PictureOf(&label).isNull());
    EXPECT_TRUE(label.pixmap().isNull());
    EXPECT_EQ(ui::Tag(&label), missing);
  }

  QPushButton block;  // a graphical option button shows it as its icon
  f.pictures.ShowDiagPicture(&block, "A1Thermo", "A1Thermo");
  EXPECT_FALSE(block.icon().isNull());
}

TEST(ShowDiagOverlay, TakesTheActiveChildsBackColourAsTheMask) {
  Fixture f;
  QLabel block;
  f.active = &f.child;
  f.pictures.ShowDiagOverlay(&block, "A1Thermo", "D1ResHol");
  const QImage shown = ui::PictureOf(&block);
  EXPECT_EQ(f.diags.MaskColor(), QColor(212, 208, 200));
  EXPECT_EQ(shown.pixelColor(10, 30), QColor(Qt::red));  // base through the overlay's ground
  EXPECT_EQ(shown.pixelColor(60, 5), QColor(Qt::blue));  // the badge over it

  // Without an active child the mask colour stays (the printing set white).
  f.active = nullptr;
  f.diags.SetMaskColor(Qt::white);
  f.pictures.ShowDiagOverlay(&block, "A1Thermo", "D1ResHol");
  EXPECT_EQ(f.diags.MaskColor(), QColor(Qt::white));
  EXPECT_EQ(ui::PictureOf(&block).pixelColor(10, 30), QColor(212, 208, 200));

  // An overlay that cannot be built leaves the picture as it was.
  const QImage before = ui::PictureOf(&block);
  f.pictures.ShowDiagOverlay(&block, "A1Thermo", "");
  f.pictures.ShowDiagOverlay(&block, "None", "D1ResHol");
  EXPECT_EQ(ui::PictureOf(&block), before);
}
