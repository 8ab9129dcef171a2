// Window placement: saved and restored through the per-user settings (a
// temporary config folder), the first-run defaults of both models, and a
// place off every screen brought back.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/settings/Settings.h"
#include "platform/ui/Twips.h"
#include "vyr/core/Placement.h"
#include "vyr/core/forms/FormPosition.h"

using vyr::TwipsPlace;

namespace {

QRect Px(double left, double top, double width, double height) {
  return platform::ui::TwipsRect(left, top, width, height);
}

std::string Stored(const vyr::Model& model, const std::string& section, const std::string& key) {
  return platform::settings::GetSetting(model.programTitle, section, key, "<missing>");
}

QRect Place(const QWidget& w) { return QRect(w.pos(), w.size()); }

// Shows w at place (the window's own corner and size).
void ShowAt(QWidget& w, const QRect& place) {
  w.setGeometry(place);
  w.show();
  w.move(place.topLeft());
}

}  // namespace

TEST(PlacementBringOnScreen, OnlyAPlaceOffEveryScreenMoves) {
  const std::vector<TwipsPlace> screens{{0, 0, 12000, 9000}, {12000, 0, 9000, 6000}};
  struct Case {
    TwipsPlace saved;
    TwipsPlace expected;
  };
  const std::vector<Case> cases{
      {{100, 100, 4000, 3000}, {100, 100, 4000, 3000}},      // on the screen
      {{11000, 8500, 4000, 3000}, {11000, 8500, 4000, 3000}},  // a corner still on it
      {{15000, 1000, 4000, 3000}, {15000, 1000, 4000, 3000}},  // on the second screen
      {{30000, 1000, 4000, 3000}, {8000, 1000, 4000, 3000}},   // right of every screen
      {{-9000, -7000, 4000, 3000}, {0, 0, 4000, 3000}},        // above and left
      {{11800, 1000, 4000, 3000}, {11800, 1000, 4000, 3000}},  // 200 twips on one, the rest on the other
      {{1000, 8950, 4000, 3000}, {1000, 6000, 4000, 3000}},    // only 50 twips show: not enough to grab
      {{50000, 50000, 20000, 12000}, {0, 0, 12000, 9000}},     // larger than the screen: shrunk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.saved.left << "," << c.saved.top);
    EXPECT_EQ(vyr::BringOnScreen(c.saved, screens), c.expected);
  }
  EXPECT_EQ(vyr::BringOnScreen({50000, 0, 100, 100}, {}), (TwipsPlace{50000, 0, 100, 100}));
}

TEST(FormPosition, FirstRunDefaultsOfBothModels) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  ASSERT_EQ(screen.width() % 2, 0);
  const vyr::Model taldo = vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug);
  QWidget main;
  vyr::RestoreFormPosition(&main, taldo, "Main", false);
  // Left 0, top 100 twips, half the screen.
  EXPECT_EQ(Place(main), QRect(0, 7, screen.width() / 2, screen.height() / 2));

  const vyr::Model merin = vyr::ModelProfile(vyr::DeviceModel::Merin, vyr::Edition::Debug);
  QWidget merinMain;
  vyr::RestoreFormPosition(&merinMain, merin, "Main", false);
  EXPECT_EQ(Place(merinMain), QRect(0, 7, screen.width(), Px(0, 0, 0, 6500).height()));

  // A dialog with nothing saved (the lookup-table editor's "Tables") takes
  // the default size but not the screen's corner: nothing placed it, so it
  // opens over its owner.
  QWidget owner;
  ShowAt(owner, QRect(300, 150, 400, 300));
  QWidget look(&owner, Qt::Dialog);
  vyr::RestoreFormPosition(&look, taldo, "Tables", false);
  EXPECT_EQ(look.size(), QSize(screen.width() / 2, screen.height() / 2));
  EXPECT_FALSE(look.testAttribute(Qt::WA_Moved));

  // A window restored only when saved keeps its design place.
  QWidget trace;
  trace.setGeometry(33, 44, 210, 120);
  const QRect design = Place(trace);
  vyr::RestoreFormPosition(&trace, taldo, "Debug", true);
  EXPECT_EQ(Place(trace), design);
  EXPECT_FALSE(trace.isMaximized());
}

TEST(FormPosition, NormalPlaceSavedAndRestored) {
  const vyr::Model model = vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug);
  {
    QWidget range;
    ShowAt(range, QRect(50, 60, 300, 200));
    vyr::SaveFormPosition(&range, model, "Range");
  }
  EXPECT_EQ(Stored(model, "Range", "MainLeft"), "750");
  EXPECT_EQ(Stored(model, "Range", "MainTop"), "900");
  EXPECT_EQ(Stored(model, "Range", "MainWidth"), "4500");
  EXPECT_EQ(Stored(model, "Range", "MainHeight"), "3000");
  EXPECT_EQ(Stored(model, "Range", "Maximized"), "N");

  QWidget again;
  vyr::RestoreFormPosition(&again, model, "Range", true);
  EXPECT_EQ(Place(again), QRect(50, 60, 300, 200));

  // The other model's program keeps its own placements.
  const vyr::Model merin = vyr::ModelProfile(vyr::DeviceModel::Merin, vyr::Edition::Debug);
  EXPECT_EQ(Stored(merin, "Range", "MainLeft"), "<missing>");
}

TEST(FormPosition, MaximizedSavesOnlyTheFlagMinimizedNothing) {
  const vyr::Model model = vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug);
  platform::settings::SaveSetting(model.programTitle, "AddToListHeaderEdit", "MainLeft", "1500");
  platform::settings::SaveSetting(model.programTitle, "AddToListHeaderEdit", "MainTop", "1500");
  platform::settings::SaveSetting(model.programTitle, "AddToListHeaderEdit", "MainWidth", "3000");
  platform::settings::SaveSetting(model.programTitle, "AddToListHeaderEdit", "MainHeight", "3000");
  {
    QWidget chooser;
    chooser.showMaximized();
    vyr::SaveFormPosition(&chooser, model, "AddToListHeaderEdit");
  }
  EXPECT_EQ(Stored(model, "AddToListHeaderEdit", "Maximized"), "Y");
  EXPECT_EQ(Stored(model, "AddToListHeaderEdit", "MainLeft"), "1500");  // the last normal place stays

  QWidget reopened;
  reopened.setGeometry(10, 10, 100, 100);
  vyr::RestoreFormPosition(&reopened, model, "AddToListHeaderEdit", true);
  EXPECT_TRUE(reopened.windowState() & Qt::WindowMaximized);
  // The saved edges (100, 100, 200 by 200 pixels) are not applied.
  EXPECT_NE(reopened.normalGeometry().topLeft(), QPoint(100, 100));
  EXPECT_NE(reopened.normalGeometry().size(), QSize(200, 200));

  {
    QWidget minimized;
    minimized.setGeometry(300, 300, 100, 100);
    minimized.showMinimized();
    vyr::SaveFormPosition(&minimized, model, "AddToListHeaderEdit");
  }
  EXPECT_EQ(Stored(model, "AddToListHeaderEdit", "Maximized"), "Y");
  EXPECT_EQ(Stored(model, "AddToListHeaderEdit", "MainLeft"), "1500");
}

TEST(FormPosition, APlaceOffTheScreenComesBackAndBadNumbersAreSkipped) {
  const vyr::Model model = vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug);
  const std::string app = model.programTitle;
  platform::settings::SaveSetting(app, "Tables", "MainLeft", "90000");  // 6000 px, the screen is 800
  platform::settings::SaveSetting(app, "Tables", "MainTop", "1500");
  platform::settings::SaveSetting(app, "Tables", "MainWidth", "4500");
  platform::settings::SaveSetting(app, "Tables", "MainHeight", "3000");
  platform::settings::SaveSetting(app, "Tables", "Maximized", "N");
  QWidget look;
  vyr::RestoreFormPosition(&look, model, "Tables", false);
  // At the right edge, on the screen.
  const int right = QGuiApplication::primaryScreen()->availableGeometry().right() + 1;
  EXPECT_EQ(Place(look), QRect(right - 300, 100, 300, 200));

  platform::settings::SaveSetting(app, "Tables", "MainLeft", "750");
  platform::settings::SaveSetting(app, "Tables", "MainTop", "not a number");
  QWidget other;
  other.setGeometry(10, 20, 30, 40);
  vyr::RestoreFormPosition(&other, model, "Tables", false);
  EXPECT_EQ(Place(other), QRect(50, 20, 300, 200));  // the top stays as it was
}

// A dialog's saved edges are the screen's, as earlier builds wrote them,
// with where its owner stood beside them: opened again after the owner
// moved, it keeps its place beside the owner; a section without the
// owner's corner (an earlier build's) opens where its edges say.
TEST(FormPosition, ADialogSavesScreenEdgesAndFollowsItsMovedOwner) {
  const vyr::Model model = vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug);
  QWidget owner;
  ShowAt(owner, QRect(100, 120, 600, 400));
  {
    QWidget dialog(&owner, Qt::Dialog);
    ShowAt(dialog, QRect(130, 160, 300, 200));
    vyr::SaveFormPosition(&dialog, model, "New/Open");
  }
  EXPECT_EQ(Stored(model, "New/Open", "MainLeft"), "1950");
  EXPECT_EQ(Stored(model, "New/Open", "MainTop"), "2400");
  EXPECT_EQ(Stored(model, "New/Open", "OwnerLeft"), "1500");
  EXPECT_EQ(Stored(model, "New/Open", "OwnerTop"), "1800");

  QWidget same(&owner, Qt::Dialog);
  vyr::RestoreFormPosition(&same, model, "New/Open", true);
  EXPECT_EQ(Place(same), QRect(130, 160, 300, 200));

  owner.move(160, 200);
  QWidget followed(&owner, Qt::Dialog);
  vyr::RestoreFormPosition(&followed, model, "New/Open", true);
  EXPECT_EQ(Place(followed), QRect(190, 240, 300, 200));

  for (const char* key : {"OwnerLeft", "OwnerTop"}) platform::settings::DeleteSetting(model.programTitle, "New/Open", key);
  QWidget earlier(&owner, Qt::Dialog);
  vyr::RestoreFormPosition(&earlier, model, "New/Open", true);
  EXPECT_EQ(Place(earlier), QRect(130, 160, 300, 200));
}
