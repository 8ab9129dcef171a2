// The page-building side in the wizard window, offscreen, driven by clicks
// and typing, on each model's databases: a value beyond its limit turns its label red, says why and
// keeps Next disabled; choosing a relay's source fills the source fields;
// the Add in's P1/P2 question comes up and its Cancel closes the wizard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/ModelNames.h"
#include "tests/vyr/wizard/fixture/WizardWorld.h"
#include "vyr/store/Names.h"
#include "vyr/wizard/PageBuilder.h"
#include "vyr/wizard/Wizard.h"
#include "vyr/wizard/forms/VYRwiz.h"

namespace {

using namespace vyr::modWizShared;

// Runs f once the wizard's window shows its menu page (the automatic start
// lets events run before it has built the page: wait for that).
void WhenShown(vyr::QtWizardHost& host, Wizard& wizard, std::function<void(vyr::VYRwiz&)> f) {
  QTimer::singleShot(10, [&host, &wizard, f] {
    if (!host.Window() || !host.Window()->isVisible() || wizard.Run().page.ListOpt[1].ListCount() == 0)
      return WhenShown(host, wizard, f);
    host.Window()->Sync();
    f(*host.Window());
  });
}

void Settle(vyr::VYRwiz& window) {
  QApplication::processEvents();
  window.Sync();
}

// Clicks entry j of a list of the window.
void ClickEntry(vyr::VYRwiz& window, int list, int j) {
  QListWidget* box = window.ListOpt[static_cast<size_t>(list)];
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(j)).center());
  Settle(window);
}

int EntryWithCode(const ListBox& list, const std::string& code) {
  for (int j = 0; j < list.ListCount(); ++j)
    if (EntryCode(list.List(j)) == code) return j;
  return -1;
}

void ClickNext(vyr::VYRwiz& window) {
  QTest::mouseClick(window.CmdBackNext[kNext], Qt::LeftButton);
  Settle(window);
}

class PageClicks : public ::testing::TestWithParam<vyr::DeviceModel> {
 protected:
  PageClicks() : world_(GetParam()), routines_(StandardPageRoutines()) {
    auto host = std::make_unique<vyr::QtWizardHost>(&owner_, GetParam(), nullptr, *world_.services, routines_);
    host_ = host.get();
    wizard_ = std::make_unique<Wizard>(*world_.services, routines_, std::move(host));
    results_ = world_.OpenResults("7");
  }
  WizardPage& Page() { return wizard_->Run().page; }

  vyr::test::WizardWorld world_;
  PageRoutines routines_;
  QWidget owner_;
  vyr::QtWizardHost* host_ = nullptr;
  std::unique_ptr<Wizard> wizard_;
  std::unique_ptr<platform::db::Recordset> results_;
};

TEST_P(PageClicks, ALimitBreachTurnsRedAndASourceFillsTheSourceFields) {
  bool reached = false;
  WhenShown(*host_, *wizard_, [&](vyr::VYRwiz& window) {
    // The menu page: Alarm, Alarm Direct.
    auto menu = world_.Column("SELECT Mgrp FROM Menu2 WHERE Std = 'RlyDir'");
    auto item = world_.Column("SELECT Itm FROM Menu2 WHERE Std = 'RlyDir'");
    ASSERT_EQ(menu.size(), 1u);
    ClickEntry(window, 0, EntryWithCode(Page().ListOpt[0], menu[0]));
    ClickEntry(window, 1, EntryWithCode(Page().ListOpt[1], item[0]));
    ClickNext(window);
    // Each page up to relay 1 with what it offers; CH1 measures 10 V.
    for (int page = 0; page < 12 && Page().ListTitle[0].Caption != " Relay 1 "; ++page) {
      ListBox& ranges = Page().ListOpt[0];
      if (ranges.ListIndex() < 0) {
        int j = EntryWithCode(ranges, "A1Dc10V");
        for (int k = 0; j < 0 && k < ranges.ListCount(); ++k)
          if (EntryCode(ranges.List(k)).ends_with("NotSet")) j = k;
        ClickEntry(window, 0, j < 0 ? 0 : j);
      }
      ASSERT_TRUE(window.CmdBackNext[kNext]->isEnabled()) << Page().ListTitle[0].Caption << ": " << Page().Helper.Text;
      ClickNext(window);
    }
    ASSERT_EQ(Page().ListTitle[0].Caption, " Relay 1 ");
    ASSERT_EQ(Page().labField[3].Tag, "R1OndVal");
    // The user gives the trips (both start at 0, which the page refuses).
    ASSERT_EQ(Page().labField[2].Tag, "R1TriUpp");
    window.txtField[2]->selectAll();
    QTest::keyClicks(window.txtField[2], "5");
    Settle(window);
    ASSERT_TRUE(window.CmdBackNext[kNext]->isEnabled()) << Page().Helper.Text;

    // On Delay beyond the longest delay the range type allows.
    QLineEdit* onDelay = window.txtField[3];
    onDelay->selectAll();
    QTest::keyClicks(onDelay, "5000");
    Settle(window);
    EXPECT_EQ(Page().labField[3].ForeColor, Colour::Red);
    EXPECT_FALSE(window.CmdBackNext[kNext]->isEnabled());
    EXPECT_NE(window.Helper->toPlainText().toStdString().find("On Delay s must be <=2330"), std::string::npos)
        << window.Helper->toPlainText().toStdString();
    onDelay->selectAll();
    QTest::keyClicks(onDelay, "5");
    Settle(window);
    EXPECT_EQ(Page().labField[3].ForeColor, Colour::WindowText);
    EXPECT_TRUE(window.CmdBackNext[kNext]->isEnabled());

    // The relay's source: CH1, whose engineering range the A1 page set.
    const int ch1 = [&] {
      for (int j = 0; j < Page().ListOpt[3].ListCount(); ++j)
        if (Page().ListOpt[3].List(j).rfind("Ch1 ", 0) == 0) return j;
      return -1;
    }();
    ASSERT_GE(ch1, 0);
    ClickEntry(window, 3, ch1);
    EXPECT_EQ(Page().labField[6].Tag, "SourceA1EngMin");
    EXPECT_EQ(Page().labField[7].Tag, "SourceA1EngMax");
    EXPECT_EQ(window.txtField[6]->text().toStdString(), world_.RowsOf("7").at("A1EngMin"));
    EXPECT_EQ(window.txtField[7]->text().toStdString(), world_.RowsOf("7").at("A1EngMax"));
    EXPECT_TRUE(window.txtField[6]->isVisible());
    EXPECT_FALSE(window.txtField[6]->isEnabled());
    reached = true;
    window.close();
  });
  wizard_->WizSelection(*results_, " 7");
  EXPECT_TRUE(reached);
}

TEST_P(PageClicks, TheAddInsInputQuestionAndItsCancel) {
  world_.AddRows({{"AddiDeta", "1"}, {"D1Type", "D1Fr1k"}, {"D2Type", "D2Fr1k"}}, "7");
  results_->Requery();
  std::string caption;
  std::function<void()> answer = [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || box->objectName() != "SelectOption") {
      QTimer::singleShot(10, answer);
      return;
    }
    caption = box->windowTitle().toStdString();
    QTest::mouseClick(box->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
  };
  QTimer::singleShot(0, answer);
  EXPECT_TRUE(wizard_->WizAddIn("ObjHold", *results_, " 7"));
  EXPECT_EQ(caption, "Select P1 or P2 as a Control Input.");
  // Cancel closed the wizard window.
  EXPECT_EQ(host_->Window(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Models, PageClicks, vyr::test::BothModels(), vyr::test::ModelParamName());

}  // namespace
