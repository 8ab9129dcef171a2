// The real file dialogs, driven by keys offscreen, and OpenDocument through
// the desktop services with a stand-in handler for file URLs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QMessageBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedPrompter.h"
#include "vyr/core/forms/FileDialogsQt.h"

namespace {

using namespace vyr::modOpenSaveMin;
using platform::ui::ScriptedPrompter;
using vyr::DeviceModel;
using vyr::Edition;
using vyr::ModelProfile;

// Runs step on the modal window of type T once it is up. The check is a
// timer, so the event loop of the window's exec() keeps running in between.
template <typename T>
void WhenModal(std::function<void(T*)> step) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, step] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    step(dialog);
  });
  timer->start();
}

void WhenDialogShows(std::function<void(vyr::VyrFileDialog*)> step) { WhenModal<vyr::VyrFileDialog>(step); }

// Types name into the dialog's name box and presses Enter.
void TypeName(vyr::VyrFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_End);
  for (qsizetype i = edit->text().size(); i > 0; --i) QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, name);
  // The completer's list would take the Enter key for itself.
  if (edit->completer() && edit->completer()->popup()) edit->completer()->popup()->hide();
  QTest::keyClick(edit, Qt::Key_Return);
}

QStringList ComboTexts(vyr::VyrFileDialog* dialog) {
  QStringList texts;
  if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

class FileDialogsQt : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    owner.resize(300, 200);
    owner.move(0, 0);
    owner.show();
  }
  std::string In(const char* name) const { return (dir.path() + "/" + name).toStdString(); }
  void Touch(const char* name) {
    QFile f(dir.path() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }

  QTemporaryDir dir;
  QWidget owner;
  ScriptedPrompter prompter;
  vyr::QtFileDialogs dialogs{&owner, prompter};
  vyr::Model taldo = ModelProfile(DeviceModel::Taldo, Edition::Debug);
};

TEST_F(FileDialogsQt, SaveAsShowsItsTitleAndTypeAndAddsTheExtension) {
  QString title;
  QStringList types;
  QPoint at, centre;
  WhenDialogShows([&](vyr::VyrFileDialog* d) {
    title = d->windowTitle();
    types = ComboTexts(d);
    at = d->frameGeometry().topLeft();
    const QRect screen = d->screen()->geometry();
    const Origin o = CentredOrigin(screen.width(), screen.height(), d->frameGeometry().width(),
                                   d->frameGeometry().height());
    centre = screen.topLeft() + QPoint(o.left, o.top);
    TypeName(d, QStringLiteral("limits"));
  });
  std::string name = In("proposed.vyt");
  ASSERT_TRUE(vyr::modOpenSaveMin::ShowSaveDialog(dialogs, taldo, name, "vyt"));
  EXPECT_EQ(name, In("limits.vyt"));
  EXPECT_EQ(title, QStringLiteral("Set Location and File Name"));
  EXPECT_EQ(types, QStringList{QStringLiteral("VYR Tables")});
  EXPECT_EQ(at, centre) << "centred on the screen, not on the owner at the corner";
  EXPECT_TRUE(prompter.Calls().empty()) << "a new file is not asked about";
}

TEST_F(FileDialogsQt, SaveAsWithAnUnlistedExtensionStillAddsIt) {
  WhenDialogShows([&](vyr::VyrFileDialog* d) { TypeName(d, QStringLiteral("dump")); });
  std::string name = In("x");
  ASSERT_TRUE(vyr::modOpenSaveMin::ShowSaveDialog(dialogs, taldo, name, "csv"));
  EXPECT_EQ(name, In("dump.csv"));
}

TEST_F(FileDialogsQt, OverwriteRefusedKeepsTheDialogOpenAgreedChoosesTheFile) {
  Touch("alpha.vyr");
  prompter.Answer(platform::ui::vbNo);
  prompter.Answer(platform::ui::vbYes);
  bool stillOpen = false;
  WhenDialogShows([&](vyr::VyrFileDialog* d) {
    QPointer<vyr::VyrFileDialog> guard(d);
    TypeName(d, QStringLiteral("alpha"));
    stillOpen = guard && d->isVisible();
    // Enter again on the same name; this time the answer is Yes.
    if (stillOpen) QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
  });
  std::string name = In("proposed.vyr");
  ASSERT_TRUE(vyr::modOpenSaveMin::ShowSaveDialog(dialogs, taldo, name, "vyr"));
  EXPECT_TRUE(stillOpen) << "No keeps the dialog open";
  EXPECT_EQ(name, In("alpha.vyr"));
  ASSERT_EQ(prompter.Calls().size(), 2u);
  EXPECT_EQ(prompter.Calls()[0].prompt, "alpha.vyr already exists.\r\nDo you want to replace it?");
  EXPECT_EQ(prompter.Calls()[1].prompt, "alpha.vyr already exists.\r\nDo you want to replace it?");
  EXPECT_EQ(prompter.Calls()[1].title, "Set Location and File Name");
}

TEST_F(FileDialogsQt, EscapeCancelsAndLeavesTheName) {
  WhenDialogShows([&](vyr::VyrFileDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
  std::string name = "Module 7.vys";
  EXPECT_FALSE(vyr::modOpenSaveMin::ShowSaveDialog(dialogs, taldo, name, "vys"));
  EXPECT_EQ(name, "Module 7.vys");
}

TEST_F(FileDialogsQt, OpenListsItsTypesAndFindsTheNameWithTheDefaultExtension) {
  Touch("program.vyr");
  QString title;
  QStringList types, filters;
  WhenDialogShows([&](vyr::VyrFileDialog* d) {
    title = d->windowTitle();
    types = ComboTexts(d);
    filters = d->nameFilters();
    TypeName(d, QStringLiteral("program"));
  });
  std::string name = In("");
  ASSERT_TRUE(vyr::modOpenSaveMin::ShowOpenDialog(dialogs, ModelProfile(DeviceModel::Merin, Edition::Debug),
                                                  name, true));
  EXPECT_EQ(name, In("program.vyr"));
  EXPECT_EQ(title, QStringLiteral("Open ORVAN Series Program"));
  // Qt keeps no blank at the end of a name: "Table Files " shows as "Table Files".
  EXPECT_EQ(filters, (QStringList{QStringLiteral("VYR Programs (*.vyr)"), QStringLiteral("Table Files (*.vyt)"),
                                  QStringLiteral("Script Files (*.vys)")}));
  // The list shows the names alone.
  EXPECT_EQ(types, (QStringList{QStringLiteral("VYR Programs"), QStringLiteral("Table Files"),
                                QStringLiteral("Script Files")}));
  EXPECT_TRUE(prompter.Calls().empty());
}

TEST_F(FileDialogsQt, OpenDoesNotAcceptAMissingFile) {
  bool stillOpen = false;
  QString warning;
  WhenDialogShows([&](vyr::VyrFileDialog* d) {
    QPointer<vyr::VyrFileDialog> guard(d);
    // The dialog's own box about the missing file comes up inside the Enter.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      warning = box->text();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    TypeName(d, QStringLiteral("absent"));
    stillOpen = guard && d->isVisible();
    if (guard) QTest::keyClick(d, Qt::Key_Escape);
  });
  std::string name = In("");
  EXPECT_FALSE(vyr::modOpenSaveMin::ShowOpenDialog(dialogs, taldo, name, false));
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(warning.contains(QStringLiteral("absent.vyr"))) << warning.toStdString();
}

// The folder a file was chosen in (the dialog's own, or one the user went
// to) is the one every next dialog offers, also
// a dialog of a later start (a new dialog object reading the settings
// file); a folder since removed offers the dialog's own again.
TEST_F(FileDialogsQt, EveryDialogOffersTheFolderLastChosenInAlsoAfterARestart) {
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("exports/pdf")));
  const QString exports = dir.path() + "/exports";
  const QString pdf = exports + "/pdf";
  const vyr::Model merin = ModelProfile(DeviceModel::Merin, Edition::Debug);

  // A file chosen in another folder (the dialog shown there, a bare name
  // typed): its folder is kept.
  WhenDialogShows([&](vyr::VyrFileDialog* d) { TypeName(d, QStringLiteral("limits")); });
  std::string name = (exports + "/proposed.vyt").toStdString();
  ASSERT_TRUE(ShowSaveDialog(dialogs, taldo, name, "vyt"));
  EXPECT_EQ(name, (exports + "/limits.vyt").toStdString());
  EXPECT_EQ(platform::settings::GetSetting(taldo.programTitle, "Files", "LastFolder"), exports.toStdString())
      << "kept in the settings file";

  // The next dialog, of another kind, opens there; a bare name is taken in
  // the folder it shows.
  QString offered;
  Touch("exports/program.vyr");
  WhenDialogShows([&](vyr::VyrFileDialog* d) {
    offered = d->directory().absolutePath();
    TypeName(d, QStringLiteral("program"));

  });
  name.clear();
  ASSERT_TRUE(ShowOpenDialog(dialogs, taldo, name, false));
  EXPECT_EQ(offered, exports);
  EXPECT_EQ(name, (exports + "/program.vyr").toStdString());

  // The user goes one folder down and saves there by a bare name.
  WhenDialogShows([&](vyr::VyrFileDialog* d) {
    d->setDirectory(pdf);
    TypeName(d, QStringLiteral("chart"));
  });
  name = "chart.vyt";
  ASSERT_TRUE(ShowSaveDialog(dialogs, taldo, name, "vyt"));
  EXPECT_EQ(name, (pdf + "/chart.vyt").toStdString());

  // A later start: new dialogs over a new owner read the kept folder.
  QWidget other;
  vyr::QtFileDialogs later(&other, prompter);
  WhenDialogShows([&](vyr::VyrFileDialog* d) {
    offered = d->directory().absolutePath();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  name = "Module 7.vys";
  EXPECT_FALSE(ShowSaveDialog(later, taldo, name, "vys"));
  EXPECT_EQ(offered, pdf);

  // Each program keeps its own; a folder that went is not offered.
  EXPECT_EQ(LastFolder(merin.programTitle), "");
  ASSERT_TRUE(QDir(pdf).removeRecursively());
  EXPECT_EQ(LastFolder(taldo.programTitle), "");
}

// Receives the file URLs that the desktop services would hand to a reader.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

TEST(OpenDocumentQt, HandsAnExistingFileToTheDesktopAndReportsAMissingOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString guide = dir.path() + "/guide.pdf";
  {
    QFile f(guide);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
  }
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  vyr::QtDocumentShell shell;
  ScriptedPrompter prompter;

  EXPECT_TRUE(vyr::API95common::OpenDocument(shell, prompter, guide.toStdString(), "VYR Debug"));
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(guide));
  EXPECT_TRUE(prompter.Calls().empty());

  const std::string missing = (dir.path() + "/taldo-qz41822-manual-6.pdf").toStdString();
  prompter.AnswerEnter();
  EXPECT_FALSE(vyr::API95common::OpenDocument(shell, prompter, missing, "VYR Debug"));
  EXPECT_EQ(catcher.urls.size(), 1) << "a missing file is not handed on";
  ASSERT_EQ(prompter.Calls().size(), 1u);
  EXPECT_EQ(prompter.Calls()[0].prompt, "file not found\r\n" + missing);
  EXPECT_EQ(prompter.Calls()[0].title, "VYR Debug");
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

}  // namespace

#include "FileDialogsQtTest.moc"
