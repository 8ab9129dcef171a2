// The items that act on the active record window, driven by clicks on the
// real main window offscreen: Export proposes the cleaned name and hands the
// chosen path to the record's exporter, Print runs the window's print on the
// chosen printer, Copy duplicates a module and fails on other windows,
// Delete asks, unloads the window and deletes the record. The record
// windows are stand-ins that answer the main window's calls, as the record
// windows of the program will.
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "platform/ui/PrinterRecorder.h"
#include "tests/vyr/core/forms/menus/MenusFixture.h"
#include "vyr/core/records/RecordWindow.h"
#include "vyr/core/forms/RecordMenuItems.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/forms/dlgSelectPrinter.h"

namespace {

using namespace menustest;

// A readings log answers neither Duplicate nor PrintWiz.
class StandInRecord : public QWidget, public vyr::RecordWindow {
 public:
  // The tag names the kind of record. This class overrides neither Duplicate nor PrintWiz, so
  // those calls end in the base class, and the tests expect the error box that follows.
  StandInRecord(std::string tag, int32_t id, std::string description)
      : tag_(std::move(tag)), id_(id), description_(std::move(description)) {}
  bool OpenSaveRec(int32_t& id) override {
    id_ = id;
    return true;
  }
  // Closes the parent, because addSubWindow wraps the record in a QMdiSubWindow and that frame is
  // what must go. It may therefore be called only after the record has been put into the area.
  void Unload() override { parentWidget()->close(); }
  int32_t GetID() override { return id_; }
  std::string RecordTag() const override { return tag_; }
  // Tag and description make the caption, so Module and Pump give "Module Pump", the text the
  // Delete question must repeat.
  std::string RecordCaption() const override { return tag_ + " " + description_; }
  std::string txtDescription() const override { return description_; }

 protected:
  std::string tag_;
  int32_t id_;
  std::string description_;
};

class StandInModule : public StandInRecord {
 public:
  using StandInRecord::StandInRecord;
  int duplicated = 0;
  void Duplicate() override { ++duplicated; }
  void PrintWiz(platform::ui::Printer& printer) override { printer.Print("Module " + description_); }
};

// The kind is set by the callback that ran, not by the window, so comparing it with the window's
// tag shows that the export took the right way.
struct Exported {
  std::string kind;
  int32_t id;
  std::string path;
};

// The callbacks set by Hook write into this fixture's members through this. The Program is a local
// of the test body, so it is gone before the fixture is.
class RecordItems : public Menus {
 protected:
  // Shows the window as the active child and switches the items on.
  QMdiSubWindow* Show(Program& p, StandInRecord* record) {
    // The sub window becomes the owner of the record: deleting it deletes the record too, and the
    // tests never delete a record themselves.
    QMdiSubWindow* sub = p.Main().Mdi()->addSubWindow(record);
    sub->show();
    p.Main().Mdi()->setActiveSubWindow(sub);
    // Export and Print are off when the program starts, so without this call their clicks would do
    // nothing.
    p.Main().UpdateClientMenu(record->RecordCaption(), true);
    return sub;
  }
  void Hook(Program& p) {
    vyr::RecordOperations& ops = p.Items().records->operations;
    ops.exportModuleDefinition = [this](int32_t id, const std::string& path) { exported.push_back({"Module", id, path}); };
    ops.exportScript = [this](int32_t id, const std::string& path) { exported.push_back({"Script", id, path}); };
    ops.exportReadings = [this](int32_t id, const std::string& path) { exported.push_back({"Read", id, path}); };
    // The result is read when the call comes, so a test can turn failure on after Hook. The call
    // is noted in either case.
    ops.deleteRecord = [this](const std::string& kind, int32_t id) {
      deleted.emplace_back(kind, id);
      return deleteSucceeds;
    };
  }
  std::vector<Exported> exported;
  std::vector<std::pair<std::string, int32_t>> deleted;
  bool deleteSucceeds = true;
};

// Answers the save dialog: remembers the proposed name, then types path
// (empty: Escape).
void AnswerSaveDialog(QString& proposed, const QString& path) {
  OnModal<vyr::VyrFileDialog>([&proposed, path](vyr::VyrFileDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    // The proposal has to be read before the field is cleared for typing, and before the Escape
    // branch so that a cancelled dialog reports it too.
    proposed = edit->text();
    if (path.isEmpty()) {
      QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, path);
    dialog->selectFile(path);
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

// The cases show what cleaning does: "Pump #2" loses its #, "Loop/test" its slash and "Tank:
// level" its colon. A blank and the id follow, so record 12 gives "Pump 2 12". The comparison
// covers the start of the proposed name.
TEST_F(RecordItems, ExportProposesTheCleanedNameWithTheKindsExtension) {
  Program p;
  ASSERT_TRUE(p.Start());
  Hook(p);
  QTemporaryDir dir;
  struct Case {
    const char* tag;
    int32_t id;
    const char* description;
    const char* proposed;  // the cleaned description and the number with its blank
    const char* file;
  };
  for (const Case& c : {Case{"Module", 12, "Pump #2", "Pump 2 12", "pump.vyr"},
                        Case{"Script", 3, "Loop/test", "Looptest 3", "loop.vys"},
                        Case{"Read", 40, "Tank: level", "Tank level 40", "tank.txt"}}) {
    SCOPED_TRACE(c.tag);
    exported.clear();
    QPointer<QMdiSubWindow> sub = Show(p, new StandInRecord(c.tag, c.id, c.description));
    QString proposed;
    const QString path = dir.path() + "/" + c.file;
    AnswerSaveDialog(proposed, path);
    p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[2]);
    EXPECT_TRUE(proposed.startsWith(QString::fromLatin1(c.proposed))) << proposed.toStdString();
    // An ASSERT, because the lines below read exported[0]. The list was cleared at the top of the
    // round, so one entry means one export for this click.
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0].kind, c.tag);
    EXPECT_EQ(exported[0].id, c.id);
    EXPECT_EQ(exported[0].path, path.toStdString());
    EXPECT_EQ(p.Status(), path.toStdString());
    EXPECT_FALSE(p.Main().FileDialogOpen());
    // Removes the window together with its record, so the next round starts without a leftover
    // child.
    delete sub;
  }

  QPointer<QMdiSubWindow> sub = Show(p, new StandInModule("Module", 12, "Pump"));
  exported.clear();
  QString proposed;
  AnswerSaveDialog(proposed, QString());
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[2]);
  EXPECT_EQ(p.Status(), "Cancelled operation");
  EXPECT_TRUE(exported.empty());
  delete sub;
}

TEST_F(RecordItems, PrintRunsTheWindowsPrintOnTheChosenPrinter) {
  Program p;
  ASSERT_TRUE(p.Start());
  platform::ui::RecordingPrinter printer({"First", "Second"}, 0);
  // Each request gets the same recorder, so what the item prints can be read back here afterwards.
  p.Items().records->printer = [&]() -> platform::ui::Printer& { return printer; };
  QPointer<QMdiSubWindow> sub = Show(p, new StandInModule("Module", 5, "Boiler"));

  // The cancelled run comes first, while the recorder is still empty. After a confirmed run its
  // calls would already be there and the check could not tell the two apart.
  OnModal<vyr::dlgSelectPrinter>([](vyr::dlgSelectPrinter* dialog) { QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton); });
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[5]);
  EXPECT_TRUE(printer.CallsOf("Print").empty() && printer.CallsOf("EndDoc").empty())
      << "a cancelled chooser prints nothing";

  OnModal<vyr::dlgSelectPrinter>([](vyr::dlgSelectPrinter* dialog) {
    // Row 1 is "Second" in the recorder's list, so the device name checked below shows that the
    // choice reached the printer.
    dialog->cboPrinter->setCurrentIndex(1);
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
  });
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[5]);
  EXPECT_EQ(printer.DeviceName(), "Second");
  EXPECT_EQ(printer.TextOnPage(1), std::vector<std::string>{"Module Boiler"});
  EXPECT_EQ(printer.ScaleWidth(), 210);
  EXPECT_EQ(printer.ScaleHeight(), 297);
  EXPECT_EQ(printer.CallsOf("EndDoc").size(), 1u);

  // A readings log cannot print itself: its error shows, critical.
  delete sub;
  sub = Show(p, new StandInRecord("Read", 6, "Tank"));
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Two windows come up in turn, the chooser and then the error box. Both answers are set up
  // beforehand, and each waits for its own window type.
  OnModal<vyr::dlgSelectPrinter>([](vyr::dlgSelectPrinter* dialog) { QTest::mouseClick(dialog->cmdOK, Qt::LeftButton); });
  OnModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    icon = box->icon();
    QTest::keyClick(box, Qt::Key_Return);
  });
  p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[5]);
  EXPECT_EQ(text, QStringLiteral("Object doesn't support this property or method"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  delete sub;
}

TEST_F(RecordItems, CopyDuplicatesAModuleAndFailsOnOtherWindows) {
  Program p;
  ASSERT_TRUE(p.Start());
  // The plain pointer is kept to read the counter. It is valid only until the sub window is
  // deleted, so the check comes before that.
  auto* module = new StandInModule("Module", 8, "Pump");
  QPointer<QMdiSubWindow> sub = Show(p, module);
  // The position of Copy differs between the models, so it is taken from the profile rather than
  // written as a number.
  p.Choose(p.Main().EditMenu(), p.Items().menEdit[p.Main().Profile().editCopyItem]);
  EXPECT_EQ(module->duplicated, 1);
  delete sub;

  sub = Show(p, new StandInRecord("Script", 9, "Loop"));
  QString text;
  OnModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  p.Choose(p.Main().EditMenu(), p.Items().menEdit[p.Main().Profile().editCopyItem]);
  EXPECT_EQ(text, QStringLiteral("Object doesn't support this property or method"));
  delete sub;
}

// Answers the Delete question: remembers its text and presses OK or Cancel.
void AnswerDeleteQuestion(QString& asked, bool ok) {
  // The step takes the first modal window that is a QDialog of whatever class, so the question
  // must be the next one to appear. The button is found by its caption.
  OnModal<QDialog>([&asked, ok](QDialog* dialog) {
    auto* message = dialog->findChild<QPlainTextEdit*>();
    if (message) asked = message->toPlainText();
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == (ok ? QStringLiteral("OK") : QStringLiteral("Cancel"))) {
        QTest::mouseClick(b, Qt::LeftButton);
        // Leaves at once, as the click may close the dialog. The failure below is reached only
        // when no button carries the wanted caption.
        return;
      }
    ADD_FAILURE() << "no button";
  });
}

TEST_F(RecordItems, DeleteAsksUnloadsTheWindowAndDeletesTheRecord) {
  for (DeviceModel device : {DeviceModel::Taldo, DeviceModel::Merin}) {
    Program p(device);
    ASSERT_TRUE(p.Start());
    Hook(p);
    // The list belongs to the fixture and outlives each Program, so entries from the first model
    // would otherwise spoil the check for the second.
    deleted.clear();
    QAction* del = p.Items().menEdit[p.Main().Profile().editDeleteItem];

    QPointer<QMdiSubWindow> sub = Show(p, new StandInModule("Module", 7, "Pump"));
    QString asked;
    AnswerDeleteQuestion(asked, false);
    p.Choose(p.Main().EditMenu(), del);
    EXPECT_EQ(asked, QStringLiteral("Delete Module Pump"));
    EXPECT_TRUE(deleted.empty()) << "Cancel deletes nothing";
    EXPECT_FALSE(sub.isNull());

    AnswerDeleteQuestion(asked, true);
    p.Choose(p.Main().EditMenu(), del);
    // Closing a sub window only queues its deletion. Handling the deferred deletes here makes it
    // happen now; without this the QPointer could still be set at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull()) << "the window is unloaded";
    EXPECT_EQ(deleted, (std::vector<std::pair<std::string, int32_t>>{{"Module", 7}}));

    // Now the record operation reports failure: the question is still asked and confirmed, and a
    // message box must follow. The question's step has run by then, so the box is left to the
    // second step.
    deleteSucceeds = false;
    sub = Show(p, new StandInRecord("Read", 11, "Tank"));
    QString failed;
    AnswerDeleteQuestion(asked, true);
    OnModal<QMessageBox>([&](QMessageBox* box) {
      failed = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    p.Choose(p.Main().EditMenu(), del);
    EXPECT_EQ(failed, QStringLiteral("Delete failed"));
    // Set back for the next model, whose first confirmed delete has to succeed.
    deleteSucceeds = true;
  }
}

}  // namespace
