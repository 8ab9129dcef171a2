// Every printout of the four programs made as a user makes it on a machine
// without printers: File > Print offers the PDF file beside the system's
// printers, the file's name comes from the Save-as dialog, and the range
// editor's diagrams go on the printer chosen there. What the file holds is
// read back by pdftotext, and every printout is checked to read: no text
// over other text, on the printer's record and among the file's words.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

#include "platform/db/Recordset.h"
#include "platform/serial/PortsSetting.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PrinterQt.h"
#include "tests/support/Folders.h"
#include "tests/support/ModalUser.h"
#include "tests/support/ModelNames.h"
#include "tests/support/PrintoutCheck.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/core/forms/dlgSelectPrinter.h"
#include "vyr/editors/forms/Range.h"
#include "vyr/editors/forms/Standards.h"
#include "vyr/records/forms/ModuleWindows.h"
#include "vyr/records/forms/VYR.h"

namespace {

using vyr::DeviceModel;
using vyr::Edition;
using Program = std::tuple<DeviceModel, Edition>;

std::string ProgramName(const Program& p) { return vyr::test::ProgramName(std::get<0>(p), std::get<1>(p)); }

// The text pdftotext reads from the file, blanks and line ends as one blank.
std::string PdfText(const QString& path) {
  QProcess run;
  run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!run.waitForFinished(30000) || run.exitCode() != 0) return "<pdftotext failed: " + run.errorString().toStdString() + ">";
  return QString::fromUtf8(run.readAllStandardOutput()).simplified().toStdString();
}

// The user's part of a print on the PDF file: the chooser's entries noted,
// its PDF file entry and OK, then the file's name typed in the Save-as
// dialog.
void PrintOnThePdfFile(vyr::test::ModalUser& user, QStringList& offered) {
  user.At<vyr::dlgSelectPrinter>([&offered](vyr::dlgSelectPrinter* d) {
    for (int i = 0; i < d->cboPrinter->count(); ++i) offered << d->cboPrinter->itemText(i);
    d->cboPrinter->setCurrentIndex(d->cboPrinter->findText(QString::fromLatin1(platform::ui::kPdfFileDevice)));
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
  });
}
void NameTheFile(vyr::test::ModalUser& user, const QString& path) {
  user.At<QFileDialog>([path](QFileDialog* d) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, path);
    d->selectFile(path);  // the name box's completer lists the folder
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

// The printout just made reads: the printer's record of what it drew and the
// words of the file, each clash a failure (the first few named).
void ExpectReadable(const platform::ui::Printer& printer, const QString& pdf) {
  const auto report = [](const std::string& what, const std::vector<std::string>& clashes) {
    std::string shown;
    for (size_t i = 0; i < clashes.size() && i < 12; ++i) shown += "\n  " + clashes[i];
    EXPECT_TRUE(clashes.empty()) << clashes.size() << " clashes " << what << ":" << shown;
  };
  ASSERT_FALSE(printer.Printed().empty()) << "the printer drew nothing";
  report("on the printer's record", vyr::test::PrintedClashes(printer.Printed(), printer.ScaleWidth(),
                                                             printer.ScaleHeight()));
  std::string failure;
  const std::vector<vyr::test::PdfWord> words = vyr::test::PdfWords(pdf, &failure);
  ASSERT_FALSE(words.empty()) << failure;
  report("among the file's words", vyr::test::PdfWordClashes(words));
}

// The module printout's headings: each with its block under it, a gap
// between (a millimetre, less the font's share of the line), and the
// blocks' pictures printed as pictures, never as their keys.
void ExpectHeadingsWithTheirBlocks(const platform::ui::Printer& printer, const QString& pdf) {
  const auto heading = [](const std::string& text) {
    return text.find(" Properties") != std::string::npos;
  };
  const std::vector<std::string> problems = vyr::test::HeadingProblems(printer.Printed(), heading, 0.5);
  std::string shown;
  for (size_t i = 0; i < problems.size() && i < 12; ++i) shown += "\n  " + problems[i];
  EXPECT_TRUE(problems.empty()) << problems.size() << " headings:" << shown;
  size_t pictures = 0;
  for (const platform::ui::PrintedBox& b : printer.Printed()) pictures += b.picture ? 1 : 0;
  EXPECT_GE(pictures, 4u) << "the blocks' pictures";
  const std::string text = PdfText(pdf);
  for (const char* key : {"CoVyrIde", "A1Pt12Wi", "O1Transm", "R1Direct"})
    EXPECT_EQ(text.find(key), std::string::npos) << key << " printed as text in\n" << text;
}

void ClickLine(QListWidget* list, int row, bool twice = false) {
  const QRect r = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

class Printouts : public ::testing::TestWithParam<Program> {
 protected:
  void Start() {
    p = std::make_unique<vyr::test::ModelProgram>(std::get<0>(GetParam()), std::get<1>(GetParam()));
    // No module: no port names a device.
    for (int n = 1; n <= 16; ++n)
      platform::settings::SaveSetting(p->session.ProgramTitle(), platform::serial::kPortsSection, std::to_string(n),
                                      "/nonexistent/vyr-print-port" + std::to_string(n));
    ASSERT_TRUE(p->StartWith());
  }
  void TearDown() override {
    if (p && p->ui.MainWindow()) p->Main().Mdi()->closeAllSubWindows();
    p.reset();
  }
  // Record 12, configured, in its module window; with the long texts a
  // user's module holds on request: a description of the field's length, a
  // trim menu of three items, the 32 trial values the equation editor
  // writes, and a user table of 101 points on CH1.
  vyr::VYR* OpenModule(bool longTexts = false) {
    vyr::test::ModelProgram& q = *p;
    const std::string description = longTexts ? "Inlet pressure of tank A, north side, filter two" : "Tank A";
    q.session.MainDb().Execute("INSERT INTO ModuleHeader (Module, Description, SN) VALUES (12, " +
                               vyr::SqlText(description) + ", 4711)");
    auto settings = vyr::test::Configured(std::get<0>(GetParam()), q.session.MainDb());
    if (longTexts) {
      settings["Tr0"] = "Trim Config ConfigDefHotKey ";
      for (int i = 0; i < 32; ++i) {
        settings["MemIn" + std::to_string(i)] = std::to_string(i * 125) + ".5";
        settings["Inthk" + std::to_string(i)] = i % 2 ? "Y" : "N";
      }
      q.session.MainDb().Execute(
          "INSERT INTO LookHeader (Look, Cde, Description, System, InMin, InMax) "
          "VALUES (950, 'Tab950', 'Tank curve of the north tank, litres by height', False, 0, 100)");
      std::string points;
      for (int e = 0; e <= 100; ++e)
        points += std::string(e ? ", " : "") + "(950, " + std::to_string(e) + ", " + std::to_string(e) + ".25, " +
                  std::to_string(2 * e) + ".125, False)";
      q.session.MainDb().Execute("INSERT INTO Look (Look, E, [In], Out, Mark) VALUES " + points);
      settings["A1TableL"] = "Tab950";
    }
    for (const auto& [key, value] : settings)
      q.session.MainDb().Execute("INSERT INTO Module (Module, Key, txtValue) VALUES (12, " + vyr::SqlText(key) + ", " +
                                 vyr::SqlText(value) + ")");
    auto* windows = q.Main().findChild<vyr::ModuleWindows*>();
    return windows != nullptr ? windows->Open(12) : nullptr;
  }
  // File > Print on the PDF file at path; the chooser's entries. A module
  // with a user table is asked for its values: Yes.
  QStringList PrintModule(const QString& path, bool withTable = false) {
    vyr::test::ModalUser user;
    QStringList offered;
    PrintOnThePdfFile(user, offered);
    NameTheFile(user, path);
    if (withTable) {
      user.At<QMessageBox>([](QMessageBox* box) {
        EXPECT_NE(box->text().indexOf(QStringLiteral("Do you wish to print its values ?")), -1)
            << box->text().toStdString();
        box->button(QMessageBox::Yes)->click();
      });
    }
    p->Choose(p->Main().FileMenu(), p->Items().mnuStoreRead[5]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return user.Done() && !QApplication::activeModalWidget(); }, 20000));
    EXPECT_TRUE(user.boxes.empty()) << user.boxes.front();
    return offered;
  }
  vyr::test::IsolatedHome home_{vyr::test::IsolatedHome::Data};
  QTemporaryDir dir_;
  std::unique_ptr<vyr::test::ModelProgram> p;
};

TEST_P(Printouts, TheModulePrintoutGoesIntoTheNamedPdfFile) {
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      << "pdftotext is missing: scripts/setup installs it (poppler-utils)";
  Start();
  vyr::VYR* w = OpenModule();
  ASSERT_NE(w, nullptr);
  const QString path = dir_.filePath(QStringLiteral("module"));
  const QStringList offered = PrintModule(path);
  // Beside whatever printers the system has, the PDF file, last.
  ASSERT_FALSE(offered.isEmpty());
  EXPECT_EQ(offered.last(), QString::fromLatin1(platform::ui::kPdfFileDevice));
  ASSERT_TRUE(QFile::exists(path + ".pdf")) << "the name takes the file type's extension";
  const std::string text = PdfText(path + ".pdf");
  for (const std::string& part : {std::string("VYR 12-Tank A, Tank A Serial No: 4711"), std::string("Ch1 Properties"),
                                  std::string("RLY1 Properties"), std::string("Page 1")})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  ExpectReadable(p->Main().ThePrinter(), path + ".pdf");
  ExpectHeadingsWithTheirBlocks(p->Main().ThePrinter(), path + ".pdf");
}

// A module with the longest texts a user's module holds prints in columns
// that read: captions in a column as wide as the widest, values after it,
// long ones on the lines below, a long title clear of the page number.
TEST_P(Printouts, TheModulePrintoutReadsWithLongCaptionsAndValues) {
  Start();
  ASSERT_NE(OpenModule(true), nullptr);
  const QString path = dir_.filePath(QStringLiteral("long.pdf"));
  PrintModule(path, true);
  ASSERT_TRUE(QFile::exists(path));
  ExpectReadable(p->Main().ThePrinter(), path);
  ExpectHeadingsWithTheirBlocks(p->Main().ThePrinter(), path);
  // Nothing was lost on the way: the table's last point, the whole word.
  const std::string text = PdfText(path);
  for (const std::string& part : {std::string("ConfigDefHotKey"), std::string("100.25 200.125"),
                                  std::string("Equation Description")})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  // The trial values in their numbers' order.
  const size_t second = text.find("Trial value 2 of"), tenth = text.find("Trial value 10 of");
  if (std::get<0>(GetParam()) == DeviceModel::Taldo) {
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(tenth, std::string::npos) << text;
    EXPECT_LT(second, tenth) << text;
  }
}

using DebugPrintouts = Printouts;

TEST_P(DebugPrintouts, TheRangeDiagramsGoOnThePrinterChosenUnderFilePrint) {
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      << "pdftotext is missing: scripts/setup installs it (poppler-utils)";
  Start();
  ASSERT_NE(OpenModule(), nullptr);
  PrintModule(dir_.filePath(QStringLiteral("module.pdf")));

  // Edit > Standards, a standard of the second group, its first step's type
  // in the range editor.
  p->Choose(p->Main().EditMenu(), p->EditItem("Standards"));
  vyr::editors::Standards* standards = p->Main().findChild<vyr::editors::Standards*>();
  ASSERT_NE(standards, nullptr);
  auto* menu1 = standards->findChild<QListWidget*>(QStringLiteral("lstMenu1"));
  auto* menu2 = standards->findChild<QListWidget*>(QStringLiteral("lstMenu2"));
  auto* steps = standards->findChild<QListWidget*>(QStringLiteral("StepList"));
  ASSERT_TRUE(menu1 && menu2 && steps);
  ASSERT_GE(menu1->count(), 2);
  ClickLine(menu1, 1);
  ASSERT_GE(menu2->count(), 1);
  ClickLine(menu2, menu2->count() - 1);
  ASSERT_GE(steps->count(), 1);
  ClickLine(steps, 0, true);
  vyr::editors::Range* range = p->Main().findChild<vyr::editors::Range*>();
  ASSERT_NE(range, nullptr);

  // The first diagram's description fills its field.
  auto first = p->session.MainDb().OpenRecordset(
      "SELECT Grp, GraphicKey FROM DiagramsEdit ORDER BY Grp, GraphicKey", platform::db::RecordsetType::Snapshot);
  ASSERT_FALSE(first->Eof());
  const std::string firstKey = first->Get("GraphicKey").ToString();
  p->session.MainDb().Execute(
      "UPDATE DiagramsEdit SET Description = 'Wiring of the input for a two-wire transmitter' WHERE GraphicKey = " +
      vyr::SqlText(firstKey));
  const QString path = dir_.filePath(QStringLiteral("diagrams.pdf"));
  vyr::test::ModalUser user;
  // A model that asks for a group first: none, every diagram.
  if (p->session.Profile().rangePrintAsksGroup) user.At<QInputDialog>([](QInputDialog* d) { d->accept(); });
  NameTheFile(user, path);
  QTest::mouseClick(range->cmdPrint, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return user.Done() && !QApplication::activeModalWidget(); }, 20000));
  EXPECT_TRUE(user.boxes.empty()) << user.boxes.front();
  ASSERT_TRUE(QFile::exists(path));
  const std::string text = PdfText(path);
  EXPECT_NE(text.find(firstKey), std::string::npos) << text;
  EXPECT_NE(text.find("two-wire transmitter"), std::string::npos) << text;
  ExpectReadable(p->Main().ThePrinter(), path);
}

const auto kPrograms = ::testing::Values(Program{DeviceModel::Taldo, Edition::Debug}, Program{DeviceModel::Taldo, Edition::EndUser},
                                         Program{DeviceModel::Merin, Edition::Debug}, Program{DeviceModel::Merin, Edition::EndUser});
INSTANTIATE_TEST_SUITE_P(Programs, Printouts, kPrograms,
                         [](const ::testing::TestParamInfo<Program>& info) { return ProgramName(info.param); });
INSTANTIATE_TEST_SUITE_P(Programs, DebugPrintouts,
                         ::testing::Values(Program{DeviceModel::Taldo, Edition::Debug}, Program{DeviceModel::Merin, Edition::Debug}),
                         [](const ::testing::TestParamInfo<Program>& info) { return ProgramName(info.param); });

}  // namespace
