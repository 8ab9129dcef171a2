// The shared dialogs, driven as the user drives them: their layouts from the
// twips of the design, and what Run, Message, ShowMsg and MakeChoise return.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/Twips.h"
#include "tests/platform/ui/ModalDriver.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/forms/frmMsg.h"
#include "vyr/core/forms/frmToSend.h"

using testing_ui::PressKey;
using testing_ui::WhenModal;
using vyr::DeviceModel;
using vyr::TwipsBox;

namespace {

QRect Px(double left, double top, double width, double height) {
  return platform::ui::TwipsRect(left, top, width, height);
}

QRadioButton* Option(QWidget* window, int i) {
  return window->findChild<QRadioButton*>(QStringLiteral("OneOfTheFollowing(%1)").arg(i));
}

template <class T>
T* Named(QWidget* window, const char* name) {
  return window->findChild<T*>(QString::fromLatin1(name));
}

void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
// Option buttons and check boxes take clicks on their box and caption.
void ClickToggle(QWidget* control) {
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(6, control->height() / 2));
}

const std::vector<std::string> kFive{"Zero", "One", "Two", "Three", "Four"};

}  // namespace

TEST(SelectOptionLayout, TaldoTwoColumnsMerinOneInTwips) {
  const std::vector<TwipsBox> five = vyr::RunOptionPlaces(DeviceModel::Taldo, 5);
  ASSERT_EQ(five.size(), 5u);
  const std::vector<TwipsBox> expected{{120, 2160, 3945, 495},
                                       {120, 2679.75, 3945, 495},
                                       {120, 3199.5, 3945, 495},
                                       {4085, 2160, 3945, 495},
                                       {4085, 2679.75, 3945, 495}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(five[i].left, expected[i].left) << i;
    EXPECT_DOUBLE_EQ(five[i].top, expected[i].top) << i;
  }
  EXPECT_DOUBLE_EQ(vyr::RunInnerHeight(DeviceModel::Taldo, 5), 3694.5);

  // One option: one row; two: the second beside the first.
  EXPECT_DOUBLE_EQ(vyr::RunInnerHeight(DeviceModel::Taldo, 1), 2655);
  const std::vector<TwipsBox> two = vyr::RunOptionPlaces(DeviceModel::Taldo, 2);
  EXPECT_DOUBLE_EQ(two[1].left, 4085);
  EXPECT_DOUBLE_EQ(two[1].top, 2160);
  EXPECT_DOUBLE_EQ(vyr::RunInnerHeight(DeviceModel::Taldo, 2), 2655);

  const std::vector<TwipsBox> merin = vyr::RunOptionPlaces(DeviceModel::Merin, 3);
  ASSERT_EQ(merin.size(), 3u);
  EXPECT_DOUBLE_EQ(merin[1].top, 2466);
  EXPECT_DOUBLE_EQ(merin[2].top, 2772);
  for (const TwipsBox& place : merin) EXPECT_DOUBLE_EQ(place.left, 105);
  EXPECT_DOUBLE_EQ(vyr::RunInnerHeight(DeviceModel::Merin, 3), 2772 + 510);

  EXPECT_DOUBLE_EQ(vyr::MessageInnerHeight(DeviceModel::Taldo), 2145);
  EXPECT_DOUBLE_EQ(vyr::MessageInnerHeight(DeviceModel::Merin), 2025);
}

TEST(SelectOptionRun, FiveOptionsArePlacedAndTheClickedOneIsReturned) {
  int16_t index = 0;
  std::vector<QRect> places;
  QSize size;
  QString caption, message;
  bool messageShown = false;
  WhenModal([&](QWidget* w) {
    for (int i = 0; i < 5; ++i) places.push_back(Option(w, i)->geometry());
    size = w->size();
    caption = w->windowTitle();
    message = Named<QPlainTextEdit>(w, "txtMessage")->toPlainText();
    messageShown = Named<QPlainTextEdit>(w, "txtMessage")->isVisible();
    EXPECT_EQ(Option(w, 3)->text(), QStringLiteral("Three"));
    EXPECT_EQ(Option(w, 5), nullptr);
    ClickToggle(Option(w, 3));
    Click(Named<QPushButton>(w, "OK"));
  });
  EXPECT_TRUE(vyr::Run(nullptr, DeviceModel::Taldo, index, kFive, "Checksum", "Choose one\r\nof these"));
  EXPECT_EQ(index, 3);
  ASSERT_EQ(places.size(), 5u);
  EXPECT_EQ(places[0], Px(120, 2160, 3945, 495));
  EXPECT_EQ(places[1], Px(120, 2680, 3945, 495));
  EXPECT_EQ(places[2], Px(120, 3200, 3945, 495));
  EXPECT_EQ(places[3], Px(4085, 2160, 3945, 495));
  EXPECT_EQ(places[4], Px(4085, 2680, 3945, 495));
  EXPECT_EQ(size, Px(0, 0, 8310, 3694.5).size());
  EXPECT_EQ(caption, QStringLiteral("Checksum"));
  EXPECT_EQ(message, QStringLiteral("Choose one\nof these"));
  EXPECT_TRUE(messageShown);
}

TEST(SelectOptionRun, PreselectedOptionHasTheFocusAndEnterTakesIt) {
  int16_t index = 2;
  bool checked = false, focused = false;
  WhenModal([&](QWidget* w) {
    checked = Option(w, 2)->isChecked();
    focused = w->focusWidget() == Option(w, 2);
    PressKey(w, Qt::Key_Return);
  });
  EXPECT_TRUE(vyr::Run(nullptr, DeviceModel::Taldo, index, {"a", "b", "c"}, "Pick", ""));
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(focused);
}

TEST(SelectOptionRun, CancelEscapeAndCloseLeaveTheIndexWhateverWasChecked) {
  for (const char* way : {"Cancel", "Escape", "close"}) {
    SCOPED_TRACE(way);
    int16_t index = 1;
    const std::string how = way;
    WhenModal([how](QWidget* w) {
      ClickToggle(Option(w, 4));
      if (how == "Cancel") Click(Named<QPushButton>(w, "cmdCancel"));
      if (how == "Escape") PressKey(w, Qt::Key_Escape);
      if (how == "close") w->close();
    });
    EXPECT_FALSE(vyr::Run(nullptr, DeviceModel::Taldo, index, kFive, "Pick", "text"));
    EXPECT_EQ(index, 1);
  }
}

TEST(SelectOptionRun, IndexBeyondTheOptionsPreselectsNothingAndOkKeepsIt) {
  for (int16_t start : {int16_t{3}, int16_t{-1}}) {
    int16_t index = start;
    int checkedCount = -1;
    bool messageShown = true;
    WhenModal([&](QWidget* w) {
      checkedCount = 0;
      for (int i = 0; i < 3; ++i) checkedCount += Option(w, i)->isChecked() ? 1 : 0;
      messageShown = Named<QPlainTextEdit>(w, "txtMessage")->isVisible();
      Click(Named<QPushButton>(w, "OK"));
    });
    EXPECT_TRUE(vyr::Run(nullptr, DeviceModel::Taldo, index, {"a", "b", "c"}, "Pick", ""));
    EXPECT_EQ(index, start);
    EXPECT_EQ(checkedCount, 0);
    EXPECT_FALSE(messageShown);  // an empty message hides the text box
  }
}

TEST(SelectOptionRun, MerinOneColumnOfItsOwnDesign) {
  int16_t index = 0;
  std::vector<QRect> places;
  QSize size;
  QRect ok;
  WhenModal([&](QWidget* w) {
    for (int i = 0; i < 3; ++i) places.push_back(Option(w, i)->geometry());
    size = w->size();
    ok = Named<QPushButton>(w, "OK")->geometry();
    ClickToggle(Option(w, 2));
    PressKey(w, Qt::Key_Return);
  });
  EXPECT_TRUE(vyr::Run(nullptr, DeviceModel::Merin, index, {"a", "b", "c"}, "Pick", "m"));
  EXPECT_EQ(index, 2);
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0], Px(105, 2160, 6945, 255));
  EXPECT_EQ(places[1], Px(105, 2466, 6945, 255));
  EXPECT_EQ(places[2], Px(105, 2772, 6945, 255));
  EXPECT_EQ(size, Px(0, 0, 7245, 3282).size());
  EXPECT_EQ(ok, Px(5985, 120, 1200, 795));
}

TEST(SelectOptionMessage, OkCancelAndTheLayoutOfBothModels) {
  struct Case {
    DeviceModel model;
    QRect text;
    QSize size;
  };
  const std::vector<Case> cases{{DeviceModel::Taldo, Px(0, 120, 6975, 2025), Px(0, 0, 8310, 2145).size()},
                                {DeviceModel::Merin, Px(0, 0, 5895, 2025), Px(0, 0, 7245, 2025).size()}};
  for (const Case& c : cases) {
    QRect text;
    QSize size;
    bool optionEnabled = true, optionChecked = true;
    QString caption;
    WhenModal([&](QWidget* w) {
      text = Named<QPlainTextEdit>(w, "txtMessage")->geometry();
      size = w->size();
      optionEnabled = Option(w, 0)->isEnabled();
      optionChecked = Option(w, 0)->isChecked();
      caption = w->windowTitle();
      PressKey(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(vyr::Message(nullptr, c.model, "Delete it?", true));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(size, c.size);
    EXPECT_FALSE(optionEnabled);
    EXPECT_FALSE(optionChecked);
    // The caption defaults to the program's file name without extension.
    EXPECT_EQ(caption, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());

    WhenModal([](QWidget* w) { Click(Named<QPushButton>(w, "OK")); });
    EXPECT_TRUE(vyr::Message(nullptr, c.model, "Delete it?", true, std::string("Delete")));
  }
}

TEST(SelectOptionMessage, WithoutCancelEscapeDoesNothingAndCloseAnswersOk) {
  bool openAfterEscape = false, cancelShown = true;
  WhenModal([&](QWidget* w) {
    cancelShown = Named<QPushButton>(w, "cmdCancel")->isVisible();
    PressKey(w, Qt::Key_Escape);
    openAfterEscape = w->isVisible();
    w->close();
  });
  EXPECT_TRUE(vyr::Message(nullptr, DeviceModel::Taldo, "Saved", false, std::string("Equation")));
  EXPECT_TRUE(openAfterEscape);
  EXPECT_FALSE(cancelShown);

  // With Cancel offered, the close button is a Cancel.
  WhenModal([](QWidget* w) { w->close(); });
  EXPECT_FALSE(vyr::Message(nullptr, DeviceModel::Taldo, "Overwrite?", true));
}

TEST(frmMsgShowMsg, ShowsTheTextAndCloses) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    QString caption, text;
    QRect ok;
    bool readOnly = false;
    WhenModal([&](QWidget* w) {
      caption = w->windowTitle();
      auto* box = Named<QPlainTextEdit>(w, "MsgTxt");
      text = box->toPlainText();
      readOnly = box->isReadOnly();
      ok = Named<QPushButton>(w, "Command1")->geometry();
      box->setFocus();  // keys reach "Ok" from the text box too
      PressKey(w, key);
    });
    vyr::ShowMsg(nullptr, "Time Out\r\n25\xB0");
    EXPECT_EQ(caption, QStringLiteral("Information"));
    EXPECT_EQ(text, QString::fromUtf8("Time Out\n25\u00B0"));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(ok, Px(8520, 480, 1095, 735));
  }
  WhenModal([](QWidget* w) { Click(Named<QPushButton>(w, "Command1")); });
  vyr::ShowMsg(nullptr, "clicked");
}

TEST(frmToSendMakeChoise, TheCallerReadsTheBoxesAfterOkOrCancel) {
  for (bool ok : {true, false}) {
    vyr::frmToSend window(nullptr, DeviceModel::Taldo);
    for (int i = 0; i < 8; ++i) window.chOutput[static_cast<size_t>(i)]->setText(QStringLiteral("Out %1").arg(i));
    window.chOutput[0]->setChecked(true);
    QRect box7;
    WhenModal([&](QWidget* w) {
      box7 = Named<QCheckBox>(w, "chOutput(7)")->geometry();
      ClickToggle(Named<QCheckBox>(w, "chOutput(5)"));
      ClickToggle(Named<QCheckBox>(w, "chOutput(0)"));
      Click(Named<QPushButton>(w, ok ? "cmdExit(0)" : "cmdExit(1)"));
    });
    EXPECT_EQ(window.MakeChoise(), ok);
    EXPECT_FALSE(window.isVisible());  // hidden, not gone
    EXPECT_FALSE(window.chOutput[0]->isChecked());
    EXPECT_TRUE(window.chOutput[5]->isChecked());
    EXPECT_EQ(box7, Px(3150, 2640, 2600, 375));
  }
}

TEST(frmToSendMakeChoise, MerinOpensAtItsDesignPlaceTaldoOverItsOwner) {
  QWidget owner;
  owner.setGeometry(100, 80, 600, 400);
  owner.show();
  for (DeviceModel model : {DeviceModel::Merin, DeviceModel::Taldo}) {
    vyr::frmToSend window(&owner, model);
    QPoint at, centre;
    WhenModal([&](QWidget* w) {
      at = w->pos();
      centre = w->frameGeometry().center();
      Click(Named<QPushButton>(w, "cmdExit(1)"));
    });
    EXPECT_FALSE(window.MakeChoise());
    if (model == DeviceModel::Merin) {
      EXPECT_EQ(at, Px(2385, 3180, 0, 0).topLeft());
    } else {
      EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 2)
          << centre.x() << "," << centre.y() << " " << owner.frameGeometry().center().x() << ","
          << owner.frameGeometry().center().y() << " " << at.x() << "," << at.y();
    }
  }
}
