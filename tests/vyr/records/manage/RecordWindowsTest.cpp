// The registry of open windows: opening records through the kinds'
// factories, windows that refuse their record, the Merin programs' missing
// readings log, and the questions the main window, the readings dispatch
// and the importers ask of it.
#include "tests/vyr/records/manage/RecordsFixture.h"

namespace recordstest {
namespace {

using Opened = std::vector<std::pair<std::string, int32_t>>;

TEST_F(RecordsTest, EachOpenMakesOneMoreWindowOfItsKind) {
  Use(vyr::DeviceModel::Taldo);
  windows_->OpenRecordWindow("Module", 5);
  windows_->OpenRecordWindow("Module", 5);
  // The fixture plugs factories for Module, Script and Read only, so Look and Debug open nothing
  // and bring no box: six calls, four windows.
  windows_->OpenRecordWindow("Look", 1);
  windows_->OpenRecordWindow("Debug", 2);
  // The free function reaches the same registry through the environment, so its window is counted
  // with the others.
  vyr::recordkeeping::OpenRecordWindow(*env_, "Read", 3);
  windows_->OpenRecordWindow("Script", 4);
  EXPECT_EQ(standIns_->opened, (Opened{{"Module", 5}, {"Module", 5}, {"Read", 3}, {"Script", 4}}));
  EXPECT_EQ(windows_->Windows().size(), 4u);
  EXPECT_EQ(windows_->WindowsOfKind("Module").size(), 2u);
  EXPECT_TRUE(windows_->IsOpen("Read", 3));
  // Kind and number must both match: 5 is open as a Module and 3 as a Read, but not the other way
  // round.
  EXPECT_FALSE(windows_->IsOpen("Read", 5));
  EXPECT_FALSE(windows_->IsOpen("Module", 3));
  EXPECT_EQ(windows_->Find("Script", 4)->GetID(), 4);
  EXPECT_TRUE(prompter_.Calls().empty());

  // A window that closes leaves the list.
  standIns_->Unload(standIns_->open.front().get());
  EXPECT_EQ(windows_->WindowsOfKind("Module").size(), 1u);
  EXPECT_TRUE(windows_->IsOpen("Module", 5));
}

TEST_F(RecordsTest, AWindowThatRefusesItsRecordIsUnloaded) {
  Use(vyr::DeviceModel::Taldo);
  standIns_->refuse = {9};
  windows_->OpenRecordWindow("Module", 9);
  EXPECT_TRUE(standIns_->open.empty());
  EXPECT_TRUE(windows_->Windows().empty());

  // A kind without a factory opens nothing; one that makes none neither.
  windows_->SetFactory("Script", {});
  EXPECT_FALSE(windows_->HasFactory("Script"));
  windows_->OpenRecordWindow("Script", 4);
  // Here a factory is set but returns null, which must be passed over like a missing one.
  windows_->SetFactory("Read", [] { return nullptr; });
  windows_->OpenRecordWindow("Read", 4);
  EXPECT_TRUE(windows_->Windows().empty());
}

TEST_F(RecordsTest, AWindowThatFailsToLoadIsUnloadedAndTheErrorShown) {
  Use(vyr::DeviceModel::Taldo);
  // Raises an error out of OpenSaveRec instead of returning false. Unload only sets the flag and
  // frees nothing, as the window is a local of the test.
  struct Failing : vyr::RecordWindow {
    bool* unloaded;
    explicit Failing(bool* u) : unloaded(u) {}
    bool OpenSaveRec(int32_t&) override { vb::Raise(3021); }
    void Unload() override { *unloaded = true; }
    int32_t GetID() override { return 0; }
    std::string RecordTag() const override { return "Module"; }
    std::string RecordCaption() const override { return ""; }
    std::string txtDescription() const override { return ""; }
  };
  bool unloaded = false;
  Failing window(&unloaded);
  windows_->SetFactory("Module", [&] { return &window; });
  // The answer is queued before the opening, since the error box is asked for within the
  // OpenRecordWindow call.
  prompter_.Answer(platform::ui::vbOK);
  windows_->OpenRecordWindow("Module", 1);
  EXPECT_TRUE(unloaded);
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].title, "OpenSaveRec");
  EXPECT_EQ(prompter_.Calls()[0].style, platform::ui::vbCritical);
  // Compared with the runtime's own text for the error raised above, so the box must pass that
  // description on unchanged.
  EXPECT_EQ(prompter_.Calls()[0].prompt, vb::RuntimeError(3021).Description());
}

TEST_F(RecordsTest, MerinHasNoReadingsLogWindow) {
  Use(vyr::DeviceModel::Merin);
  prompter_.Answer(platform::ui::vbOK);
  windows_->OpenRecordWindow("Read", 1);
  ASSERT_EQ(prompter_.Calls().size(), 1u);
  EXPECT_EQ(prompter_.Calls()[0].prompt, "Reading log disabled on MERIN");
  EXPECT_EQ(prompter_.Calls()[0].style, platform::ui::vbOKOnly);
  EXPECT_EQ(prompter_.Calls()[0].title, model_.programTitle);
  // A Read factory is plugged for Merin too, so the empty list shows that the refusal comes before
  // any window is made.
  EXPECT_TRUE(standIns_->opened.empty());
  windows_->OpenRecordWindow("Module", 1);
  windows_->OpenRecordWindow("Script", 2);
  EXPECT_EQ(standIns_->opened, (Opened{{"Module", 1}, {"Script", 2}}));
}

TEST_F(RecordsTest, ReadingsGoToTheReadingsLogsAndTheImportSeesUntaggedWindows) {
  Use(vyr::DeviceModel::Taldo);
  windows_->OpenRecordWindow("Read", 1);
  windows_->OpenRecordWindow("Module", 2);
  windows_->OpenRecordWindow("Read", 3);
  // The reading reaches both logs, 1 and 3, so the leading 1 does not pick a window by its record
  // number; the logs keep only the pair 33 and 2.5.
  windows_->AddReading(1, 33, 2.5f);
  auto* first = dynamic_cast<vyr::test::StandInRecordWindow*>(windows_->Find("Read", 1));
  auto* third = dynamic_cast<vyr::test::StandInRecordWindow*>(windows_->Find("Read", 3));
  ASSERT_TRUE(first && third);
  EXPECT_EQ(first->readings, (std::vector<std::pair<uint8_t, float>>{{33, 2.5f}}));
  EXPECT_EQ(third->readings, first->readings);
  EXPECT_FALSE(windows_->AnyRecording());
  // One recording log among several is enough for AnyRecording.
  third->recording = true;
  EXPECT_TRUE(windows_->AnyRecording());

  // Named windows do not hold the import back; one without a Tag does,
  // for as long as it is loaded.
  vyr::recordkeeping::RecordWindows::Registration dialog(*windows_, "OpenVyr");
  EXPECT_FALSE(windows_->AnyWithEmptyTag());
  {
    // The registration lasts as long as this object; the end of the block takes it back, which the
    // check after it relies on.
    vyr::recordkeeping::RecordWindows::Registration wizard(*windows_, "");
    EXPECT_TRUE(windows_->AnyWithEmptyTag());
    // Still the two logs and the module: registrations with a tag or without are not counted among
    // the record windows.
    EXPECT_EQ(windows_->Windows().size(), 3u);
  }
  EXPECT_FALSE(windows_->AnyWithEmptyTag());
}

}  // namespace
}  // namespace recordstest
