// The file dialogs' logic and document opening, headless: a scripted dialog
// and shell stand where the windows are.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/ui/ScriptedPrompter.h"
#include "vyr/core/FileDialogs.h"

namespace {

using namespace vyr::modOpenSaveMin;
using namespace vyr::API95common;
using platform::ui::ScriptedPrompter;
using vyr::DeviceModel;
using vyr::Edition;
using vyr::ModelProfile;

TEST(FileDialogFilters, SaveAsOffersTheTypeOfItsExtensionOnly) {
  struct Case {
    std::string extension;
    std::vector<FileFilter> filters;
  };
  const std::vector<Case> cases{
      {"vyr", {{"VYR Programs", "*.vyr"}}},
      {"vys", {{"Script Files", "*.vys"}}},
      {"txt", {{"Text Files", "*.txt"}}},
      {"vyt", {{"VYR Tables", "*.vyt"}}},
      {"VYT", {}},   // compared exactly
      {"dat", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const FileDialogRequest r = SaveRequest("proposed", c.extension);
    EXPECT_EQ(r.filters, c.filters) << c.extension;
    EXPECT_EQ(r.defaultExtension, c.extension) << "a name typed without extension gets it";
    EXPECT_EQ(r.title, "Set Location and File Name");
    EXPECT_TRUE(r.saving);
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_FALSE(r.fileMustExist);
    EXPECT_EQ(r.proposedName, "proposed");
  }
}

TEST(FileDialogFilters, OpenOffersProgramsAndTablesAndScriptsWhenAsked) {
  const FileDialogRequest plain = OpenRequest("", false);
  EXPECT_EQ(plain.filters, (std::vector<FileFilter>{{"VYR Programs", "*.vyr"}, {"Table Files ", "*.vyt"}}));
  const FileDialogRequest scripts = OpenRequest("", true);
  EXPECT_EQ(scripts.filters, (std::vector<FileFilter>{{"VYR Programs", "*.vyr"},
                                                      {"Table Files ", "*.vyt"},
                                                      {"Script Files", "*.vys"}}));
  EXPECT_EQ(scripts.title, "Open ORVAN Series Program");
  EXPECT_EQ(scripts.defaultExtension, "vyr");
  EXPECT_FALSE(scripts.saving);
  EXPECT_FALSE(scripts.overwritePrompt);
  EXPECT_TRUE(scripts.fileMustExist);
  EXPECT_FALSE(scripts.dereferenceLinks);
}

TEST(FileDialogFilters, OldFilterTextAndQtFiltersCarryTheSamePairs) {
  const std::vector<FileFilter> filters = OpenFilters(false);
  EXPECT_EQ(FilterText(filters), std::string("VYR Programs\0*.vyr\0Table Files \0*.vyt\0\0", 39));
  EXPECT_EQ(FilterText({}), "");
  EXPECT_EQ(QtNameFilters(filters),
            (std::vector<std::string>{"VYR Programs (*.vyr)", "Table Files  (*.vyt)"}));
}

// A dialog whose answer the test scripts; it keeps what it was asked.
class ScriptedDialog : public FileDialogUi {
 public:
  std::optional<std::string> answer;
  bool fails = false;
  std::vector<FileDialogRequest> asked;
  std::optional<std::string> Run(const FileDialogRequest& request) override {
    asked.push_back(request);
    if (fails) throw std::runtime_error("no display");
    return answer;
  }
};

TEST(FileDialogResult, CancelOrFailureLeavesTheProposedName) {
  const vyr::Model taldo = ModelProfile(DeviceModel::Taldo, Edition::Debug);
  ScriptedDialog dialog;
  std::string name = "Module 7.vyr";
  EXPECT_FALSE(ShowSaveDialog(dialog, taldo, name, "vyr"));
  EXPECT_EQ(name, "Module 7.vyr");
  ASSERT_EQ(dialog.asked.size(), 1u);
  EXPECT_EQ(dialog.asked[0].proposedName, "Module 7.vyr");

  dialog.fails = true;
  EXPECT_FALSE(ShowOpenDialog(dialog, taldo, name, true));
  EXPECT_EQ(name, "Module 7.vyr");
}

TEST(FileDialogResult, TaldoTrimsTheChosenPathMerinKeepsItsBlanks) {
  struct Case {
    DeviceModel model;
    std::string chosen;
    std::string returned;
  };
  const std::vector<Case> cases{
      {DeviceModel::Taldo, "/tmp/a.vyr", "/tmp/a.vyr"},
      {DeviceModel::Taldo, " /tmp/a.vyr  ", "/tmp/a.vyr"},
      {DeviceModel::Taldo, std::string("/tmp/a.vyr\0    ", 15), "/tmp/a.vyr"},
      {DeviceModel::Merin, " /tmp/a.vyr  ", " /tmp/a.vyr  "},
      {DeviceModel::Merin, std::string("/tmp/a.vyr \0   ", 15), "/tmp/a.vyr "},
  };
  for (const Case& c : cases) {
    for (Edition edition : {Edition::Debug, Edition::EndUser}) {
      ScriptedDialog dialog;
      dialog.answer = c.chosen;
      std::string name = "x";
      EXPECT_TRUE(ShowSaveDialog(dialog, ModelProfile(c.model, edition), name, "txt"));
      EXPECT_EQ(name, c.returned);
      name = "x";
      EXPECT_TRUE(ShowOpenDialog(dialog, ModelProfile(c.model, edition), name, false));
      EXPECT_EQ(name, c.returned);
    }
  }
}

TEST(FileDialogCentre, CentresOnTheScreenTruncatingTowardZero) {
  EXPECT_EQ(CentredOrigin(1920, 1080, 600, 400), (Origin{660, 340}));
  EXPECT_EQ(CentredOrigin(1921, 1081, 600, 400), (Origin{660, 340}));
  EXPECT_EQ(CentredOrigin(800, 600, 1001, 700), (Origin{-100, -50}));
}

TEST(FileDialogOverwrite, AsksWithTheFileNameAndReplacesOnlyOnYes) {
  using namespace platform::ui;
  ScriptedPrompter prompter;
  prompter.Answer(vbNo);
  EXPECT_FALSE(ConfirmOverwrite(prompter, "/data/exports/Module 7.vyr", kSaveTitle));
  prompter.Answer(vbYes);
  EXPECT_TRUE(ConfirmOverwrite(prompter, "/data/exports/Module 7.vyr", kSaveTitle));
  prompter.AnswerEnter();
  EXPECT_FALSE(ConfirmOverwrite(prompter, "/data/x.txt", kSaveTitle)) << "Enter keeps the file";
  ASSERT_EQ(prompter.Calls().size(), 3u);
  EXPECT_EQ(prompter.Calls()[0].prompt, "Module 7.vyr already exists.\r\nDo you want to replace it?");
  EXPECT_EQ(prompter.Calls()[0].title, "Set Location and File Name");
  EXPECT_EQ(prompter.Calls()[0].style, vbYesNo | vbExclamation | vbDefaultButton2);
}

// A shell that takes or refuses every file it is handed.
class StandInShell : public DocumentShell {
 public:
  bool takes = true;
  std::vector<std::string> opened;
  int events = 0;
  bool OpenFile(const std::string& path) override {
    opened.push_back(path);
    return takes;
  }
  void DoEvents() override { ++events; }
};

TEST(OpenDocumentTest, OpensAnExistingFileAndNamesEachFailure) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string guide = (dir.path() + "/guide.pdf").toStdString();
  {
    QFile f(QString::fromStdString(guide));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
  }
  const std::string missing = (dir.path() + "/missing.pdf").toStdString();
  const std::string noFolder = (dir.path() + "/gone/guide.pdf").toStdString();

  struct Case {
    std::string file;
    bool takes;
    bool result;
    std::string box;  // empty: no box
    bool handedToShell;
  };
  const std::vector<Case> cases{
      {guide, true, true, "", true},
      {missing, true, false, "file not found\r\n" + missing, false},
      {noFolder, true, false, "path not found\r\n" + noFolder, false},
      {guide, false, false, "No application is associated with this file type\r\n" + guide, true},
  };
  for (const Case& c : cases) {
    StandInShell shell;
    shell.takes = c.takes;
    ScriptedPrompter prompter;
    if (!c.box.empty()) prompter.AnswerEnter();
    EXPECT_EQ(OpenDocument(shell, prompter, c.file, "VYR Debug"), c.result) << c.file;
    EXPECT_EQ(shell.opened.size(), c.handedToShell ? 1u : 0u) << c.file;
    EXPECT_EQ(shell.events, 1) << "pending events run after the call";
    ASSERT_EQ(prompter.Calls().size(), c.box.empty() ? 0u : 1u) << c.file;
    if (!c.box.empty()) {
      EXPECT_EQ(prompter.Calls()[0].prompt, c.box);
      EXPECT_EQ(prompter.Calls()[0].title, "VYR Debug");
      EXPECT_EQ(prompter.Calls()[0].style, platform::ui::vbOKOnly);
    }
  }
}

TEST(OpenDocumentTest, UnreadableFileIsAccessDenied) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.path() + "/locked.pdf";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ASSERT_TRUE(f.setPermissions(QFileDevice::WriteOwner));
  if (f.open(QIODevice::ReadOnly)) GTEST_SKIP() << "running with rights that read every file";
  StandInShell shell;
  EXPECT_EQ(ShellOpenCode(shell, path.toStdString()), kAccessDenied);
  EXPECT_TRUE(shell.opened.empty());
}

TEST(OpenDocumentTest, FailureBoxesOfEveryCode) {
  struct Case {
    int code;
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases{
      {0, {"\r\nf.pdf"}},
      {8, {"out of memory\r\nf.pdf"}},
      {26, {"Shareing violation\r\nf.pdf"}},
      {27, {"Association incomplete\r\nf.pdf"}},
      {28, {"DDE time out\r\nf.pdf"}},
      {29, {"DDE fail\r\nf.pdf"}},
      {30, {"DDE busy\r\nf.pdf"}},
      {32, {"DLL not found", "\r\nf.pdf"}},
      {11, {"Unknown error code 11", "\r\nf.pdf"}},
      {-4, {"Unknown error code-4", "\r\nf.pdf"}},
  };
  for (const Case& c : cases) {
    ScriptedPrompter prompter;
    for (size_t i = 0; i < c.boxes.size(); ++i) prompter.AnswerEnter();
    ReportOpenFailure(prompter, c.code, "f.pdf", "VYR Debug Merin");
    ASSERT_EQ(prompter.Calls().size(), c.boxes.size()) << c.code;
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(prompter.Calls()[i].prompt, c.boxes[i]) << c.code;
      EXPECT_EQ(prompter.Calls()[i].title, "VYR Debug Merin");
    }
  }
}

}  // namespace
