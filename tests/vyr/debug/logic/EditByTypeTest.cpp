// Editing a value by its data type on a copy of each model's shipped
// database: the numbers as typed and stored, entries that read only in
// part as numbers, the text items, the value editors' calls, the codes that
// nothing edits, and the look-up of an address's type and explanation.
#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "codec/Codec.h"
#include "platform/ui/Prompter.h"
#include "platform/vb/Runtime.h"
#include "tests/support/ModuleWorld.h"
#include "vyr/debug/EditByType.h"

namespace {

using namespace vyr::modVyrScript;

std::string codecFloat(float value) { return codec::FloatString(value); }
using vyr::DeviceModel;

// The field dialog as a user answers it: each answer is the text typed
// before OK, or nullopt for Cancel.
struct Typist {
  std::deque<std::optional<std::string>> answers;
  std::vector<EntryRequest> asked;
  std::vector<std::string> shown;  // the text in the box when it opened
  bool operator()(const EntryRequest& request, std::string& text) {
    asked.push_back(request);
    shown.push_back(text);
    if (answers.empty()) return false;
    auto answer = answers.front();
    answers.pop_front();
    if (!answer) return false;
    text = *answer;
    return true;
  }
};

class EditByType : public vyr::test::ModuleWorld, public ::testing::WithParamInterface<DeviceModel> {
 protected:
  void SetUp() override {
    NewWorld(GetParam());
    Open(CopyShipped());
    env_ = std::make_unique<EditByTypeEnv>(
        EditByTypeEnv{model_, *db_, *memMap_, notifier_, prompter_, std::ref(typist_), {}});
  }
  // Edits value as dt, the user typing typed; the result and the value.
  std::pair<bool, std::string> Edit(vb::Byte dt, std::string value, std::vector<std::optional<std::string>> typed,
                                    const std::string& about = "About it") {
    typist_.answers.assign(typed.begin(), typed.end());
    const bool ok = EditDataByType(*env_, value, dt, about);
    return {ok, value};
  }
  Typist typist_;
  std::unique_ptr<EditByTypeEnv> env_;
};

TEST_P(EditByType, NumbersAreShownAndStoredByTheirCode) {
  const struct {
    int dt;
    const char* coded;
    const char* shown;
    const char* typed;
    std::optional<std::string> stored;  // nullopt: a beep and False
  } cases[] = {
      {1, "????", " 65535", "65535", "????"},
      {1, "????", " 65535", "-1", "????"},
      {1, "0000", " 0", "2.5", "0002"},
      {1, "0000", " 0", "65536", "0000"},
      {1, "0000", " 0", "98303", "7???"},
      {1, "0000", " 0", "98304", std::nullopt},
      {1, "0000", " 0", "-32769", std::nullopt},
      {2, "????", "-1", "3.5", "0004"},
      {2, "0000", " 0", "-2.5", "??\?>"},
      {2, "0000", " 0", "32768", std::nullopt},
      {12, "0001", " 1", "-32768", "8000"},
      {3, "??????\?>", "-2", "2147483647", "7???????"},
      {3, "00000000", " 0", "2147483648", std::nullopt},
      // Up to half a step past its largest value a single still rounds to it.
      {4, "00000000", " 0", "3.4028235E+38", "7?7?????"},
      {4, "00000000", " 0", "-3.4028235E+38", "??7?????"},
      {4, "00000000", " 0", "0.5", "3?000000"},
      {5, "?>", " 254", "255", "??"},
      {5, "00", " 0", "256", std::nullopt},
      {5, "00", " 0", "-1", std::nullopt},
      {11, "01", " 1", "7", "07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dt) + " " + c.typed);
    const int beeps = notifier_.beeps;
    const auto [ok, value] = Edit(static_cast<vb::Byte>(c.dt), c.coded, {std::string(c.typed)});
    ASSERT_FALSE(typist_.asked.empty());
    EXPECT_EQ(typist_.shown.back(), c.shown);
    EXPECT_EQ(typist_.asked.back().length, 20);
    EXPECT_EQ(typist_.asked.back().message, "About it");
    if (c.stored) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(value, *c.stored);
      EXPECT_EQ(notifier_.beeps, beeps);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(value, c.coded);
      EXPECT_EQ(notifier_.beeps, beeps + 1);
    }
  }
  // The dialog's caption is the type's description.
  Edit(1, "0000", {std::nullopt});
  auto dt = db_->OpenRecordset("SELECT DtDescription FROM DtEdit WHERE DT = 1", platform::db::RecordsetType::Snapshot);
  EXPECT_EQ(typist_.asked.back().caption, vb::CStr(dt->Get("DtDescription")));
}

TEST_P(EditByType, AnEntryThatIsNoNumberIsAskedAgainOrCancelled) {
  prompter_.Answer(platform::ui::vbOK);
  prompter_.Answer(platform::ui::vbCancel);
  const auto [ok, value] = Edit(3, "00000001", {std::string("abc"), std::string("abc")});
  EXPECT_FALSE(ok);
  EXPECT_EQ(value, "00000001");
  ASSERT_EQ(typist_.shown.size(), 2u);
  EXPECT_EQ(typist_.shown[0], " 1");
  EXPECT_EQ(typist_.shown[1], "abc");  // what was typed comes back
  ASSERT_EQ(prompter_.Calls().size(), 2u);
  EXPECT_EQ(prompter_.Calls()[0].prompt, " Must Be Numeric ");
  EXPECT_EQ(prompter_.Calls()[0].style, platform::ui::vbCritical | platform::ui::vbOKCancel);
  EXPECT_EQ(prompter_.Calls()[0].title, "");

  prompter_.Answer(platform::ui::vbOK);
  const auto [ok2, value2] = Edit(3, "00000001", {std::string("x"), std::string("12")});
  EXPECT_TRUE(ok2);
  EXPECT_EQ(value2, "0000000<");
}

TEST_P(EditByType, AnEntryReadOnlyInPartIsNoNumber) {
  // Val stops at a comma: these were stored as 1, 2, ... without a word.
  const struct {
    int dt;
    const char* coded;
    const char* typed;
  } cases[] = {{1, "0000", "1,000"}, {2, "0000", "2,5"},   {12, "0000", "-1,5"},  {3, "00000000", "1,000"},
               {4, "00000000", "2,5"}, {4, "00000000", "1,5e3"}, {5, "00", "1,5"}, {11, "00", "3,0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dt) + " " + c.typed);
    const size_t asked = prompter_.Calls().size();
    prompter_.Answer(platform::ui::vbCancel);
    const auto [ok, value] = Edit(static_cast<vb::Byte>(c.dt), c.coded, {std::string(c.typed)});
    EXPECT_FALSE(ok);
    EXPECT_EQ(value, c.coded);
    ASSERT_EQ(prompter_.Calls().size(), asked + 1);
    EXPECT_EQ(prompter_.Calls().back().prompt, " Must Be Numeric ");
  }
  // OK in the box shows the entry again; typed with its point it is taken.
  prompter_.Answer(platform::ui::vbOK);
  const auto [ok, value] = Edit(4, "00000000", {std::string("2,5"), std::string("2.5")});
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, "40200000");
  EXPECT_EQ(typist_.shown.back(), "2,5");
}

TEST_P(EditByType, ASingleEntryNoSingleHoldsIsAskedAgainOrCancelled) {
  // Stored, each was an infinity the module computes with.
  for (const char* typed : {"1E39", "-1E39", "3.4028236E+38"}) {
    SCOPED_TRACE(typed);
    const size_t asked = prompter_.Calls().size();
    prompter_.Answer(platform::ui::vbCancel);
    const auto [ok, value] = Edit(4, "3?800000", {std::string(typed)});
    EXPECT_FALSE(ok);
    EXPECT_EQ(value, "3?800000");
    ASSERT_EQ(prompter_.Calls().size(), asked + 1);
    EXPECT_EQ(prompter_.Calls().back().prompt, " Value Must lie between -3.402823E+38 and 3.402823E+38 (Overflow) ");
  }
  // OK in the box shows the entry again, to be corrected.
  prompter_.Answer(platform::ui::vbOK);
  const auto [ok, value] = Edit(4, "3?800000", {std::string("1e39"), std::string("1e38")});
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, codecFloat(1e38f));
  EXPECT_EQ(typist_.shown.back(), "1e39");
}

TEST_P(EditByType, TextItemsAreTrimmedShownAndFilledToTheirSize) {
  auto [ok, value] = Edit(53, " AB", {std::string("AB")});
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, "AB ");
  EXPECT_EQ(typist_.shown.back(), "AB");
  EXPECT_EQ(typist_.asked.back().length, 3);

  std::tie(ok, value) = Edit(73, "x", {std::string("y")});
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, "y" + std::string(127, ' '));
  EXPECT_EQ(typist_.asked.back().length, 128);

  std::tie(ok, value) = Edit(58, "OLD", {std::nullopt});
  EXPECT_FALSE(ok);
  EXPECT_EQ(value, "OLD");

  // A text goes out raw: a control character is refused, and the user types again.
  prompter_.Answer(platform::ui::vbOK);
  std::tie(ok, value) = Edit(54, "ABCD", {std::string("A\x02" "B"), std::string("AB")});
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, "AB  ");
  EXPECT_EQ(prompter_.Calls().back().prompt, " Must Not Hold Control Characters ");
}

TEST_P(EditByType, AnEmptyAboutTextStillTakesTheEntry) {
  const auto [ok, value] = Edit(2, "0000", {std::string("5")}, "");
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, "0005");
  EXPECT_EQ(typist_.asked.back().message, "");
}

TEST_P(EditByType, ValueEditorsGetTheirValueAndAboutText) {
  std::vector<std::tuple<int, std::string, std::string>> calls;
  env_->valueEditor = [&](vb::Byte dt, std::string& value, const std::string& about) {
    calls.emplace_back(dt, value, about);
    value = "1?";
    return true;
  };
  auto relayAbout = db_->OpenRecordset("SELECT About FROM DtEdit WHERE DT = 27", platform::db::RecordsetType::Snapshot);
  auto [ok, value] = Edit(27, "3:", {}, "caller's");
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, "1?");
  std::tie(ok, value) = Edit(31, "", {}, "caller's");
  EXPECT_TRUE(ok);
  std::tie(ok, value) = Edit(14, "", {}, "caller's");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], std::make_tuple(27, std::string("3:00"), vb::CStr(relayAbout->Get("About"))));
  EXPECT_EQ(calls[1], std::make_tuple(31, std::string("00"), std::string("caller's")));
  EXPECT_EQ(std::get<1>(calls[2]), "00000000");

  env_->valueEditor = [](vb::Byte, std::string&, const std::string&) { return false; };
  std::tie(ok, value) = Edit(20, "12", {});
  EXPECT_FALSE(ok);
  EXPECT_EQ(value, "12");
}

TEST_P(EditByType, CodesThatNothingEditsAreLeftAsTheyAre) {
  const bool taldo = GetParam() == DeviceModel::Taldo;
  // 21 has a row in DtEdit but no way of editing; Merin's 80 is no text.
  for (int dt : {21, taldo ? 21 : 80}) {
    SCOPED_TRACE(dt);
    if (!taldo && dt == 80) Exec("INSERT INTO DtEdit (DT, DtDescription, About) VALUES (80, 'x', 'y')");
    const int beeps = notifier_.beeps;
    const std::string before = StatusLine();
    const auto [ok, value] = Edit(static_cast<vb::Byte>(dt), "1234", {});
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, "1234");
    EXPECT_EQ(notifier_.beeps, beeps + 1);
    EXPECT_TRUE(typist_.asked.empty());
    if (taldo) EXPECT_EQ(StatusLine(), "Unknown type: " + std::to_string(dt) + "'");
    else EXPECT_EQ(StatusLine(), before);
  }
  const auto [ok, value] = Edit(13, "1234", {});
  EXPECT_FALSE(ok);
  EXPECT_EQ(StatusLine(), "Cannot find data type: 13'");
}

TEST_P(EditByType, AnAddressFindsItsTypeAndExplanation) {
  // 3088 starts a 16-bit trim mask (type 1) in both maps.
  typist_.answers = {std::string("7")};
  std::string value = "0000";
  memMap_->FindFirst("AddDec = 3088");
  ASSERT_FALSE(memMap_->NoMatch());
  const std::string about = vb::CStr(memMap_->Get("MemAbout"));
  EXPECT_TRUE(EditDataAtAddress(*env_, value, 3088));
  EXPECT_EQ(value, "0007");
  EXPECT_EQ(typist_.asked.back().message, about);

  // Its second byte starts nothing.
  EXPECT_FALSE(EditDataAtAddress(*env_, value, 3089));
  EXPECT_EQ(StatusLine(), "Address not in defined map");
  EXPECT_FALSE(EditDataAtAddress(*env_, value, 0x7FFF));
  EXPECT_EQ(StatusLine(), "Address not in global map");

  // A Null explanation reads as an empty one.
  Exec("UPDATE MemMapEdit SET MemAbout = NULL WHERE AddDec = 3088");
  memMap_->Requery();
  typist_.answers = {std::string("8")};
  EXPECT_TRUE(EditDataAtAddress(*env_, value, 3088));
  EXPECT_EQ(value, "0008");
  EXPECT_EQ(typist_.asked.back().message, "");

  // A filler cell is explained by its address and not looked up.
  Exec("UPDATE MemMapLookEdit SET DT = 12 WHERE LookAdd = 3088");
  typist_.answers = {std::string("9")};
  EXPECT_TRUE(EditDataAtAddress(*env_, value, 3088));
  EXPECT_EQ(typist_.asked.back().message, "Edit data at address;C10");
}

INSTANTIATE_TEST_SUITE_P(BothModels, EditByType, ::testing::Values(DeviceModel::Taldo, DeviceModel::Merin),
                         vyr::test::ModelParamName{});

}  // namespace
