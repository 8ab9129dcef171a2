// The trim dialog on its own: its elements per model and the availability
// rules while the user clicks, which change enabled states and never ticks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "platform/vb/RuntimeError.h"
#include "tests/platform/ui/ModalDriver.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/program/trim/TrimTestUtil.h"
#include "vyr/program/forms/frmSelectTrim.h"
#include "vyr/program/TrimItems.h"

namespace {

using trimtest::Chk;
using trimtest::Click;
using trimtest::ClickToggle;
using trimtest::Named;
using testing_ui::PressKey;
using testing_ui::WhenModal;
using vyr::DeviceModel;
using vyr::frmSelectTrim;

vyr::Model Debug(DeviceModel device) { return vyr::ModelProfile(device, vyr::Edition::Debug); }

std::vector<std::string> Captions(QWidget* w, int group, int last) {
  std::vector<std::string> out;
  for (int i = 1; i <= last; ++i) {
    QCheckBox* box = Chk(w, group, i);
    out.push_back(box == nullptr ? "-" : box->text().toStdString());
  }
  return out;
}

TEST(TrimDialog, AFixedDialogWithoutControlBoxClosedByItsButtons) {
  for (DeviceModel model : {DeviceModel::Taldo, DeviceModel::Merin}) {
    frmSelectTrim dialog(nullptr, Debug(model));
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    for (Qt::WindowType no : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint,
                              Qt::WindowSystemMenuHint})
      EXPECT_FALSE(flags.testFlag(no)) << no;
    // A window manager that draws minimise and maximise on every dialog
    // leaves them off a tool bar's window.
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
    dialog.show();
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed";
  }
}

TEST(TrimDialog, ElementsAndCaptionsPerModel) {
  frmSelectTrim taldo(nullptr, Debug(DeviceModel::Taldo));
  frmSelectTrim merin(nullptr, Debug(DeviceModel::Merin));
  EXPECT_EQ(taldo.windowTitle().toStdString(), "Configure QF550 Trim Mode");
  EXPECT_EQ(Captions(&taldo, 0, 4),
            (std::vector<std::string>{"Enable Trim Menu", "Enable Config Mode", "-", "Enable Hot Key"}));
  EXPECT_EQ(Captions(&merin, 0, 4), (std::vector<std::string>{"Enable Trim Menu", "Enable Config Mode", "-", "-"}));
  EXPECT_EQ(Captions(&taldo, 1, 6),
            (std::vector<std::string>{"Inputs", "Output", "Relay 1", "Relay 2", "Constants", "System"}));
  EXPECT_EQ(Captions(&taldo, 2, 4), (std::vector<std::string>{"CH1", "CH2", "P1", "P2"}));
  const std::vector<std::string> relay{"Hi Trip", "Lo Trip", "On Delay", "Off Delay", "Overide Timer"};
  EXPECT_EQ(Captions(&taldo, 3, 5), relay);
  EXPECT_EQ(Captions(&merin, 4, 5), relay);
  EXPECT_EQ(Captions(&taldo, 5, 10).back(), "-");
  EXPECT_EQ(Captions(&taldo, 5, 9).back(), "Con i");
  EXPECT_EQ(Captions(&merin, 5, 10).back(), "Con j");
  EXPECT_EQ(Captions(&taldo, 6, 2), (std::vector<std::string>{"Aux. Voltage", "P1/P2 Threshold"}));
  EXPECT_EQ(Named<QGroupBox>(&taldo, "frmDefault")->title().toStdString(), "Default");
  EXPECT_EQ(Named<QRadioButton>(&taldo, "OptDefault(1)")->text().toStdString(), "Config Menu");
  EXPECT_EQ(Named<QPushButton>(&taldo, "cmdExit(1)")->text().toStdString(), "Cancel");
  // The design state: nothing ticked or tagged, "Trim Menu" selected.
  for (int16_t g = 0; g <= 6; ++g)
    for (int16_t i = 1; i <= 10; ++i)
      if (Chk(&taldo, g, i) != nullptr) {
        EXPECT_FALSE(taldo.Value(g, i)) << g << "," << i;
        EXPECT_EQ(taldo.Tag(g, i), "") << g << "," << i;
      }
  EXPECT_TRUE(taldo.OptDefault(0));
  // A box the model lacks is the old missing-element error.
  for (auto [g, i] : {std::pair{0, 3}, {5, 10}, {2, 5}, {7, 1}}) {
    try {
      taldo.Value(static_cast<int16_t>(g), static_cast<int16_t>(i));
      ADD_FAILURE() << g << "," << i;
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), 340);
    }
  }
  EXPECT_THROW(merin.SetValue(0, 4, true), vb::RuntimeError);
}

// The boxes are those of the profile the dialog is given, not of the debug
// edition of its model.
TEST(TrimDialog, TheHotKeyBoxIsTheGivenProfiles) {
  vyr::Model profile = vyr::ModelProfile(DeviceModel::Taldo, vyr::Edition::EndUser);
  frmSelectTrim with(nullptr, profile);
  EXPECT_EQ(Captions(&with, 0, 4).back(), "Enable Hot Key");
  profile.hasHotKey = false;
  frmSelectTrim without(nullptr, profile);
  EXPECT_EQ(Captions(&without, 0, 4).back(), "-");
  EXPECT_THROW(without.SetValue(0, 4, true), vb::RuntimeError);
}

TEST(TrimDialog, NothingAppliesWhileLoadingAndDisableTrimItemMarksABox) {
  frmSelectTrim w(nullptr, Debug(DeviceModel::Taldo));
  w.SetValue(0, 1, true);
  w.SetValue(1, 3, true);
  w.SetValue(3, 2, true);
  vyr::program::DisableTrimItem(w, 3, 2);
  EXPECT_EQ(w.Tag(3, 2), "Not Used");
  EXPECT_FALSE(w.Value(3, 2));
  EXPECT_FALSE(w.Enabled(3, 2));
  // Still loading: the section and the other items keep their design state.
  EXPECT_TRUE(w.Enabled(3, 1));
  EXPECT_TRUE(Named<QGroupBox>(&w, "frmDefault")->isEnabled());
  EXPECT_TRUE(w.Loading);
}

class TrimDialogRules : public testing::TestWithParam<DeviceModel> {};

TEST_P(TrimDialogRules, SectionsFollowTheTrimMenuAndItemsTheirSection) {
  frmSelectTrim w(nullptr, Debug(GetParam()));
  const int lastConstant = GetParam() == DeviceModel::Merin ? 10 : 9;
  // Sections ticked, items ticked, trim menu off, relay 2 unusable, one
  // relay 1 item unusable.
  for (int s = 1; s <= 6; ++s) w.SetValue(1, static_cast<int16_t>(s), true);
  w.SetValue(0, 2, true);
  for (int i = 1; i <= 5; ++i) w.SetValue(3, static_cast<int16_t>(i), true);
  w.SetValue(5, static_cast<int16_t>(lastConstant), true);
  vyr::program::DisableTrimItem(w, 1, 4);
  vyr::program::DisableTrimItem(w, 3, 5);
  auto* frmDefault = Named<QGroupBox>(&w, "frmDefault");
  WhenModal([&](QWidget* win) {
    ASSERT_EQ(win, &w);
    EXPECT_FALSE(w.Loading);
    // Trim menu off: every section, item and the default frame disabled,
    // ticks kept.
    for (int s = 1; s <= 6; ++s) EXPECT_FALSE(Chk(win, 1, s)->isEnabled()) << s;
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(Chk(win, 3, i)->isEnabled()) << i;
    EXPECT_FALSE(Chk(win, 5, lastConstant)->isEnabled());
    EXPECT_TRUE(Chk(win, 3, 1)->isChecked());
    EXPECT_FALSE(frmDefault->isEnabled());

    ClickToggle(Chk(win, 0, 1));  // trim menu on
    for (int s : {1, 2, 3, 5, 6}) EXPECT_TRUE(Chk(win, 1, s)->isEnabled()) << s;
    EXPECT_FALSE(Chk(win, 1, 4)->isEnabled());  // marked: never enabled
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Chk(win, 3, i)->isEnabled()) << i;
    EXPECT_FALSE(Chk(win, 3, 5)->isEnabled());
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(Chk(win, 4, i)->isEnabled()) << i;
    EXPECT_TRUE(Chk(win, 5, lastConstant)->isEnabled());
    EXPECT_TRUE(frmDefault->isEnabled());

    ClickToggle(Chk(win, 1, 3));  // relay 1 off: items disabled, still ticked
    for (int i = 1; i <= 4; ++i) {
      EXPECT_FALSE(Chk(win, 3, i)->isEnabled()) << i;
      EXPECT_TRUE(Chk(win, 3, i)->isChecked()) << i;
    }
    ClickToggle(Chk(win, 1, 3));  // and on again
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Chk(win, 3, i)->isEnabled()) << i;
    EXPECT_FALSE(Chk(win, 3, 5)->isEnabled());
    EXPECT_FALSE(Chk(win, 3, 5)->isChecked());

    ClickToggle(Chk(win, 0, 2));  // config mode off: no default to choose
    EXPECT_FALSE(frmDefault->isEnabled());
    if (QCheckBox* hotKey = Chk(win, 0, 4)) {
      ClickToggle(hotKey);  // re-applies the rules, changes nothing
      EXPECT_TRUE(hotKey->isChecked());
      EXPECT_FALSE(frmDefault->isEnabled());
      EXPECT_TRUE(Chk(win, 3, 1)->isEnabled());
    }
    ClickToggle(Chk(win, 0, 1));  // trim off again: all ticks stay
    for (int s : {1, 2, 3, 5, 6}) {
      EXPECT_FALSE(Chk(win, 1, s)->isEnabled()) << s;
      EXPECT_TRUE(Chk(win, 1, s)->isChecked()) << s;
    }
    // Escape closes nothing; only OK and Cancel do.
    PressKey(win, Qt::Key_Escape);
    EXPECT_TRUE(win->isVisible());
    Click(Named<QPushButton>(win, "cmdExit(0)"));
  });
  EXPECT_TRUE(w.MakeChoise());
  // Hidden, not gone: the caller reads the boxes.
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(w.Value(3, 1));
  EXPECT_FALSE(w.Value(0, 1));
}

TEST_P(TrimDialogRules, CancelAnswersFalseAfterAnyClicks) {
  frmSelectTrim w(nullptr, Debug(GetParam()));
  WhenModal([&](QWidget* win) {
    ClickToggle(Chk(win, 0, 1));
    ClickToggle(Chk(win, 1, 1));
    ClickToggle(Chk(win, 2, 1));
    EXPECT_TRUE(Chk(win, 2, 1)->isChecked());
    Click(Named<QPushButton>(win, "cmdExit(1)"));
  });
  EXPECT_FALSE(w.MakeChoise());
  EXPECT_FALSE(w.isVisible());
  // A second showing starts from False again, and OK answers True.
  WhenModal([&](QWidget* win) { Click(Named<QPushButton>(win, "cmdExit(0)")); });
  EXPECT_TRUE(w.MakeChoise());
}

INSTANTIATE_TEST_SUITE_P(Models, TrimDialogRules, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
