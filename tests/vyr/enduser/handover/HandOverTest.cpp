// The receiving side of a hand-over: only "Import:" (exact case) and a path
// of 4 characters or more imports, a file dialog of the File menu refuses it
// with the program's box, a minimised window is restored, and otherwise an
// open New/Open dialog gives way first.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/ScriptedPrompter.h"
#include "vyr/enduser/HandOver.h"

namespace {

using vyr::enduser::HandOverEnv;
using vyr::enduser::ImportPathOf;

struct World {
  platform::ui::ScriptedPrompter prompter;
  bool dialogOpen = false, minimised = false, openDialogLoaded = false;
  std::vector<std::string> events;
  HandOverEnv env{.prompter = prompter,
                  .programTitle = "TALDO",
                  .fileDialogOpen = [this] { return dialogOpen; },
                  .showStatus = [this](const std::string& t) { events.push_back("status " + t); },
                  .mainMinimized = [this] { return minimised; },
                  .restoreMain = [this] { events.push_back("restore"); },
                  .cancelOpenDialog =
                      [this] {
                        if (openDialogLoaded) events.push_back("cancel New/Open");
                        return openDialogLoaded;
                      },
                  .importModuleDefinition = [this](const std::string& p) { events.push_back("import " + p); },
                  .setMousePointer = [this](int16_t p) { events.push_back("pointer " + std::to_string(p)); }};
};

TEST(HandOver, OnlyImportAndAPathOfFourCharactersOrMoreNameAFile) {
  struct Case {
    const char* text;
    const char* path;
  };
  for (const Case& c : {Case{"Import:/tmp/a.vyr", "/tmp/a.vyr"}, Case{"Import:a.vy", "a.vy"},
                        Case{"Import:a b ", "a b "}, Case{"Import:abc", ""}, Case{"import:/tmp/a.vyr", ""},
                        Case{"IMPORT:/tmp/a.vyr", ""}, Case{"VYR Module Import:/tmp/a.vyr", ""},
                        Case{" Import:/tmp/a.vyr", ""}, Case{"Status: Import:/tmp/a.vyr", ""},
                        Case{"Cancelled operation", ""}, Case{"", ""}}) {
    EXPECT_EQ(ImportPathOf(c.text), c.path) << c.text;
  }
}

TEST(HandOver, ImportsAtOnceAfterTheNewOpenDialogGaveWay) {
  World w;
  w.openDialogLoaded = true;
  vyr::enduser::labStatus_Change(w.env, "Import:/tmp/plant 7.vyr");
  EXPECT_EQ(w.events, (std::vector<std::string>{"cancel New/Open", "import /tmp/plant 7.vyr", "pointer 0"}));
  EXPECT_TRUE(w.prompter.Calls().empty());
}

TEST(HandOver, AMinimisedWindowIsRestoredAndTheDialogLeftAlone) {
  World w;
  w.minimised = w.openDialogLoaded = true;
  vyr::enduser::labStatus_Change(w.env, "Import:/tmp/a.vyr");
  EXPECT_EQ(w.events, (std::vector<std::string>{"restore", "import /tmp/a.vyr", "pointer 0"}));
}

TEST(HandOver, WhileAFileDialogIsOpenTheImportIsRefusedAndNotKept) {
  World w;
  w.dialogOpen = true;
  w.prompter.AnswerEnter();
  vyr::enduser::labStatus_Change(w.env, "Import:/tmp/a.vyr");
  EXPECT_EQ(w.events, (std::vector<std::string>{"status Must close common dialouge first"}));
  ASSERT_EQ(w.prompter.Calls().size(), 1u);
  EXPECT_EQ(w.prompter.Calls()[0].prompt, "Must close common dialouge first");
  EXPECT_EQ(w.prompter.Calls()[0].title, "TALDO");
  EXPECT_EQ(w.prompter.Calls()[0].style, platform::ui::vbOKOnly);
  // Once the dialog is closed nothing comes of the refused request.
  w.dialogOpen = false;
  w.events.clear();
  vyr::enduser::labStatus_Change(w.env, "Status:");
  EXPECT_TRUE(w.events.empty());
}

TEST(HandOver, TextsThatNameNoFileChangeNothing) {
  World w;
  for (const char* text : {"Import:abc", "import:/tmp/a.vyr", "VYR Module Import:/tmp/a.vyr", "Status: x"})
    vyr::enduser::labStatus_Change(w.env, text);
  EXPECT_TRUE(w.events.empty());
  EXPECT_TRUE(w.prompter.Calls().empty());
}

}  // namespace
