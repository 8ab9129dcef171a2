// The printer chooser: its list, the choice by name, and the dialog driven
// by clicks and keys.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/ui/PrinterRecorder.h"
#include "tests/platform/ui/ModalDriver.h"
#include "vyr/core/printing/PrintChooser.h"
#include "vyr/core/forms/dlgSelectPrinter.h"

namespace {

using platform::ui::RecordingPrinter;

TEST(PrinterChoices, ListInSystemOrderWithTheLastEqualNameSelected) {
  RecordingPrinter printer({"Office", "Lab", "Office"}, 0);
  const vyr::PrinterChoices choices = vyr::ListPrinterChoices(printer);
  EXPECT_EQ(choices.names, (std::vector<std::string>{"Office", "Lab", "Office"}));
  EXPECT_EQ(choices.selected, 2);

  RecordingPrinter none({}, -1);
  EXPECT_EQ(vyr::ListPrinterChoices(none).selected, -1);
}

TEST(PrinterChoices, ConfirmChangesOnlyWhatDiffers) {
  RecordingPrinter printer({"Lab", "Office", "Office"}, 2);
  std::string message;
  EXPECT_TRUE(vyr::ConfirmPrinter(printer, "Office", message));
  EXPECT_TRUE(printer.CallsOf("SetCurrent").empty());  // the current one's name: no change

  EXPECT_TRUE(vyr::ConfirmPrinter(printer, "Lab", message));
  EXPECT_EQ(printer.DeviceName(), "Lab");
  EXPECT_TRUE(vyr::ConfirmPrinter(printer, "Office", message));
  ASSERT_EQ(printer.CallsOf("SetCurrent").size(), 2u);
  EXPECT_TRUE(message.empty());

  EXPECT_FALSE(vyr::ConfirmPrinter(printer, "Gone", message));
  EXPECT_EQ(message, "Printer not found");
  EXPECT_EQ(printer.DeviceName(), "Office");
}

QComboBox* List(QWidget* w) { return w->findChild<QComboBox*>(QStringLiteral("cboPrinter")); }
QPushButton* Button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }

TEST(dlgSelectPrinter, ShowsThePrintersWithTheCurrentOneSelected) {
  RecordingPrinter printer({"Office", "Lab"}, 1);
  QStringList shown;
  QString caption, selected;
  bool listEditable = true;
  testing_ui::WhenModal([&](QWidget* w) {
    caption = w->windowTitle();
    for (int i = 0; i < List(w)->count(); ++i) shown << List(w)->itemText(i);
    selected = List(w)->currentText();
    listEditable = List(w)->isEditable();
    QTest::mouseClick(Button(w, "cmdCancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(vyr::dlgSelectPrinter::SetPrinter(printer, nullptr));
  EXPECT_EQ(caption, QStringLiteral("Select a Printer"));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Office"), QStringLiteral("Lab")}));
  EXPECT_EQ(selected, QStringLiteral("Lab"));
  EXPECT_FALSE(listEditable);
  EXPECT_TRUE(printer.CallsOf("SetCurrent").empty());
  EXPECT_EQ(printer.DeviceName(), "Lab");
}

TEST(dlgSelectPrinter, OkMakesTheChosenPrinterCurrent) {
  RecordingPrinter printer({"Office", "Lab"}, 1);
  testing_ui::WhenModal([&](QWidget* w) {
    List(w)->setFocus();
    QTest::keyClick(List(w), Qt::Key_Up);  // from "Lab" to "Office"
    QTest::mouseClick(Button(w, "cmdOK"), Qt::LeftButton);
  });
  EXPECT_TRUE(vyr::dlgSelectPrinter::SetPrinter(printer, nullptr));
  EXPECT_EQ(printer.DeviceName(), "Office");

  // OK on the current printer: True, nothing changed.
  printer.Clear();
  testing_ui::WhenModal([&](QWidget* w) { QTest::mouseClick(Button(w, "cmdOK"), Qt::LeftButton); });
  EXPECT_TRUE(vyr::dlgSelectPrinter::SetPrinter(printer, nullptr));
  EXPECT_TRUE(printer.CallsOf("SetCurrent").empty());
}

TEST(dlgSelectPrinter, EscapeIsCancel) {
  RecordingPrinter printer({"Office", "Lab"}, 0);
  testing_ui::WhenModal([&](QWidget* w) {
    QTest::keyClick(List(w), Qt::Key_Down);
    testing_ui::PressKey(w, Qt::Key_Escape);
  });
  EXPECT_FALSE(vyr::dlgSelectPrinter::SetPrinter(printer, nullptr));
  EXPECT_EQ(printer.DeviceName(), "Office");
}

}  // namespace
