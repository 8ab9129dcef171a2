// The pulse-input block: inputs out of use, pulse inputs with their scale,
// unit, decay, trigger, table and formula, control inputs by function, the
// table slot limit, and the read-back of the configuration byte, on both
// models.
#include <cstdio>

#include "tests/vyr/program/pulse/IoBlockTest.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/PulseInputs.h"

namespace programtest {
namespace {

using vyr::DeviceModel;
using vyr::Edition;
using vyr::program::ProgramPulseInputs;
using vyr::program::PulseInputNumber;
using vyr::program::ReadPulseInputs;

// The tests walk both models, except for the last one. Where the expected image differs, they
// branch on Taldo() instead of repeating the case.
constexpr DeviceModel kModels[] = {DeviceModel::Taldo, DeviceModel::Merin};

// Program and Read work on the same settings, image and module, so a test arranges its input after
// Start and then checks what one call left behind. State() carries values between blocks, such as
// the flag byte and the number of table slots taken; several tests preset it to show what this
// block changes and what it leaves alone.
class PulseTest : public IoBlockTest {
 protected:
  bool Program() { return ProgramPulseInputs(Env(), Settings(), Image(), moduleId_); }
  bool Read(bool pcSpecial = false) { return ReadPulseInputs(Env(), pcSpecial, Settings(), Image(), moduleId_); }
  // D1 measuring 0 to 10 kHz as 0 to 1000 units.
  void FrequencyD1(const std::string& trigger = "Rising edge") {
    // These ends give a scale of (1000 - 0) / (10000 - 0) = 0.1 and an offset of 0. Tests that
    // need another hold type or a table call Set again afterwards and override just that key.
    Set({{"D1Type", "D1Fr10k"}, {"D1Contro", "N"}, {"D1RanUnt", "Hz"}, {"D1Decay", "Prediction"},
         {"D1TrigTy", trigger}, {"D1EngMin", "0"}, {"D1EngMax", "1000"}, {"D1ValMin", "0"}, {"D1ValMax", "10000"},
         {"D1HoldTy", "None"}});
  }
  // The expected text is looked up for the model in the database, so the test does not depend on
  // the wording stored there.
  std::string Message(const std::string& key) { return vyr::modVyr::GetMessage(model_, *db_, key); }
  bool Taldo() const { return model_.device == DeviceModel::Taldo; }
};

TEST_F(PulseTest, InputNumbers) {
  // The name must match exactly: a lower-case letter or a blank on either side gives 0, the same
  // number as an input that does not exist.
  const std::pair<const char*, int> cases[] = {{"D1", 1}, {"D2", 2}, {"d1", 0}, {" D1", 0}, {"D1 ", 0},
                                               {"N", 0},  {"", 0},   {"D3", 0}};
  for (const auto& [name, number] : cases) EXPECT_EQ(PulseInputNumber(name), number) << name;
}

TEST_F(PulseTest, InputsOutOfUse) {
  for (auto model : kModels) {
    Start(model);
    // Both values differ from zero so that the checks at the end can tell "left alone" from "reset
    // to zero".
    State().SetupFlagByte = 0x10;
    State().TableSlotsUsed = 1;
    EXPECT_TRUE(Program()) << ModelName();
    for (const char* ch : {"D1", "D2"}) {
      const std::string c = ch;
      EXPECT_EQ(Number(c + "Config"), 0) << ModelName() << ch;
      EXPECT_EQ(Number(c + "TableL"), 0) << ModelName() << ch;
      // Only Merin writes a label for an input out of use; on Taldo the label cell must stay
      // unwritten.
      if (Taldo()) EXPECT_FALSE(Has(c + "EngUnt"));
      else EXPECT_EQ(vb::Trim(Text(c + "EngUnt")), "NotSet") << ch;
      EXPECT_FALSE(Has(c + "Formul"));
    }
    // The four function assignments are written even when no input is in use, and 0 stands for "no
    // input".
    for (const char* key : {"ObjReset", "ObjHold", "ObjTare", "ObjEnabl"}) EXPECT_EQ(Number(key), 0) << key;
    EXPECT_EQ(State().SetupFlagByte, 0x10);
    EXPECT_EQ(State().TableSlotsUsed, 1);
  }
}

TEST_F(PulseTest, OverwrittenTypeIsOutOfUseOnlyInTaldo) {
  for (auto model : kModels) {
    Start(model);
    // The settings describe a complete tare input, so on Taldo nothing but the overwritten type
    // can put it out of use.
    Set({{"D2Type", "D2OvrWrt"}, {"D2Contro", "Y"}, {"ObjTare", "D2"}, {"D2TrigTy", "Falling edge"}});
    EXPECT_TRUE(Program());
    if (Taldo()) {
      EXPECT_EQ(Number("D2Config"), 0);
      EXPECT_FALSE(Has("D2EngUnt"));
    } else {
      // 0x25 is 0x20 for an input in use plus 5 for tare. The falling edge leaves 0x80 clear, and
      // Merin does not use 0x40.
      EXPECT_EQ(Number("D2Config"), 0x25);
      EXPECT_EQ(vb::Trim(Text("D2EngUnt")), "TARE");
    }
    // The number follows the assignment alone: Taldo still writes 2 for D2, although D2's own
    // configuration byte is 0.
    EXPECT_EQ(Number("ObjTare"), 2);
  }
}

TEST_F(PulseTest, FrequencyInputIsScaledWithItsHoldFormula) {
  for (auto model : kModels) {
    Start(model);
    FrequencyD1();
    EXPECT_TRUE(Program()) << ModelName();
    // 0xA1 is made of 0x80 for the rising edge, 0x20 for an input in use and 1 for the unit Hz.
    EXPECT_EQ(Number("D1Config"), 0xA1);
    // Prediction is kept as bit 0x10 of the shared flag byte, not in the input's configuration
    // byte.
    EXPECT_EQ(State().SetupFlagByte, 0x10);
    EXPECT_FLOAT_EQ(Single("D1ScaFac"), 0.1f);
    EXPECT_FLOAT_EQ(Single("D1OffFac"), 0.0f);
    // With hold type None the formula has no hold part. The digit 2 belongs to D1; D2's formula
    // uses 3, as UnitDecayAndTrigger shows.
    EXPECT_EQ(vb::Trim(Text("D1Formul")), "zs2M2");
    EXPECT_EQ(Number("D1HoldTy"), 1);
    EXPECT_EQ(Number("D1CalFac"), 1);
    EXPECT_EQ(Number("D1MulFac"), 1);
    EXPECT_EQ(Number("D1RanUnt"), 9);  // "Hz" in RanUnt
    EXPECT_EQ(Number("D1TableL"), 0);
    EXPECT_EQ(Number("D2Config"), 0);
  }
}

// Shows that the low bits of the configuration byte come from the unit, 0x80 from the trigger, and
// flag bit 0x10 from the decay setting. D2 is scaled from 1000 to 10, which gives 0.01.
TEST_F(PulseTest, UnitDecayAndTrigger) {
  struct Case {
    const char* unit;
    const char* decay;
    const char* trigger;
    int config;
    int flagAfter;  // SetupFlagByte, starting at 0x90
    bool unknown;
  };
  // The flag starts at 0x90, so with Hz "Decay" clears 0x10 and leaves 0x80, while "Prediction"
  // leaves 0x90. "PA deg" puts 3 in the low bits: 0x80 + 0x20 + 3 = 0xA3. "Hz " and "hz" match no
  // unit, so the low bits stay 0, and the flag keeps 0x90 despite the decay setting.
  const Case cases[] = {
      {"Hz", "Prediction", "Rising edge", 0xA1, 0x90, false},
      {"Hz", "Decay", "Rising edge", 0xA1, 0x80, false},
      {"Hz", "", "Falling edge", 0x21, 0x90, false},  // decay place 99 predicts
      {"Hz", "Decay", "", 0x21, 0x80, false},          // trigger place 99 clears 0x80
      {"PA deg", "Decay", "Rising edge", 0xA3, 0x90, false},  // only a frequency touches the flag
      {"Hz ", "Decay", "Rising edge", 0xA0, 0x90, true},
      {"hz", "Decay", "Rising edge", 0xA0, 0x90, true},
  };
  for (auto model : kModels) {
    for (const auto& c : cases) {
      Start(model);
      State().SetupFlagByte = 0x90;
      // D2 measures, D1 is a control input: D1's decay setting decides.
      Set({{"D1Type", "D1Logic"}, {"D1Contro", "Y"}, {"D2Type", "D2Fr1k"}, {"D2RanUnt", c.unit},
           {"D2EngMax", "10"}, {"D2ValMax", "1000"}, {"D2HoldTy", "Peak"}});
      // An empty string in the table means the setting is not made at all, which is how the two
      // cases with place 99 come about.
      if (*c.decay) Set({{"D1Decay", c.decay}});
      if (*c.trigger) Set({{"D2TrigTy", c.trigger}});
      const std::string label = std::string(ModelName()) + " [" + c.unit + "] " + c.decay + "/" + c.trigger;
      EXPECT_TRUE(Program()) << label;
      EXPECT_EQ(Number("D2Config"), c.config) << label;
      EXPECT_EQ(State().SetupFlagByte, c.flagAfter) << label;
      // The unit is quoted in the trace as it was set, so the trailing blank of "Hz " is part of
      // the expected text.
      EXPECT_EQ(Traced(std::string("Program P1 P2: unknown unit ") + c.unit), c.unknown ? 1u : 0u) << label;
      // Whatever the unit, the input is scaled and gets its formula.
      EXPECT_FLOAT_EQ(Single("D2ScaFac"), 0.01f) << label;
      // Peak hold on D2 gives the longer formula, and the digit 3 takes the place of D1's 2.
      EXPECT_EQ(vb::Trim(Text("D2Formul")), "zs3R3m3>M3") << label;
    }
  }
}

// Checks which function names a control input when several assignments point to it, and that the
// four assignment numbers are written independently of that choice.
TEST_F(PulseTest, ControlInputsByFunction) {
  struct Case {
    std::map<std::string, std::string> settings;
    const char* ch;
    int taldoConfig;  // Merin: without 0x40
    const char* name;
    // 0 for no input, 1 for D1, 2 for D2.
    int reset, hold, tare, enable;  // image numbers
  };
  // On Taldo the byte is 0x20 + 0x40, plus 0x80 unless the edge is falling, plus the function: 4
  // hold, 5 tare, 6 reset, 7 enable, 0 none. So hold on a falling edge is 0x64. Reset and tare
  // both win over hold, though ObjHold still gets its number. The tare case sets no trigger and
  // still has 0x80, whereas a measuring input without a trigger has it clear.
  const Case cases[] = {
      {{{"D2Type", "D2Logic"}, {"D2Contro", "Y"}, {"ObjHold", "D2"}, {"D2TrigTy", "Falling edge"}},
       "D2", 0x64, "HOLD", 0, 2, 0, 0},
      {{{"D1Type", "D1Logic"}, {"D1Contro", "Y"}, {"ObjReset", "D1"}, {"ObjHold", "D1"}, {"D1TrigTy", "Rising edge"}},
       "D1", 0xE6, "RESET", 1, 1, 0, 0},
      {{{"D1Type", "D1Logic"}, {"D1Contro", "Y"}, {"ObjTare", "D1"}, {"ObjHold", "D1"}}, "D1", 0xE5, "TARE", 0, 1, 1, 0},
      {{{"D2Type", "D2Logic"}, {"D2Contro", "Yes"}, {"ObjEnabl", "D2"}, {"D2TrigTy", "Falling edge"}},
       "D2", 0x67, "ENABLE", 0, 0, 0, 2},
      // named by no function (a lower-case assignment names nothing)
      {{{"D1Type", "D1Logic"}, {"D1Contro", "Y"}, {"ObjReset", "d1"}}, "D1", 0xE0, "LOGIC", 0, 0, 0, 0},
      {{{"D2Type", "D2Logic"}, {"D2Contro", "Y"}, {"ObjReset", "D1"}}, "D2", 0xE0, "LOGIC", 1, 0, 0, 0},
  };
  for (auto model : kModels) {
    for (const auto& c : cases) {
      Start(model);
      State().SetupFlagByte = 0x10;
      Set(c.settings);
      const std::string ch = c.ch;
      const std::string label = std::string(ModelName()) + " " + ch + " " + c.name;
      EXPECT_TRUE(Program()) << label;
      // Taldo's 0x64 becomes 0x24 on Merin, and 0xE6 becomes 0xA6.
      EXPECT_EQ(Number(ch + "Config"), Taldo() ? c.taldoConfig : (c.taldoConfig & ~0x40)) << label;
      EXPECT_EQ(vb::Trim(Text(ch + "EngUnt")), c.name) << label;
      EXPECT_EQ(Number(ch + "TableL"), 0) << label;
      // A control input measures nothing, so neither a formula nor a scale may appear for it.
      EXPECT_FALSE(Has(ch + "Formul")) << label;
      EXPECT_FALSE(Has(ch + "ScaFac")) << label;
      EXPECT_EQ(Number("ObjReset"), c.reset) << label;
      EXPECT_EQ(Number("ObjHold"), c.hold) << label;
      EXPECT_EQ(Number("ObjTare"), c.tare) << label;
      EXPECT_EQ(Number("ObjEnabl"), c.enable) << label;
      EXPECT_EQ(State().SetupFlagByte, 0x10) << label;
    }
  }
}

TEST_F(PulseTest, EqualValueEndsWriteNoScaleOfAnotherInput) {
  for (auto model : kModels) {
    Start(model);
    FrequencyD1();
    // Both value ends are 10, so the span to divide by is zero. D1 has been scaled just before,
    // and its 0.1 must not turn up as D2's factor.
    Set({{"D2Type", "D2Fr1k"}, {"D2RanUnt", "Hz"}, {"D2EngMax", "5"}, {"D2ValMin", "10"}, {"D2ValMax", "10"}});
    EXPECT_TRUE(Program());
    EXPECT_EQ(Traced("Program P1 P2:Division by zero"), 2u);
    EXPECT_FLOAT_EQ(Single("D1ScaFac"), 0.1f);
    EXPECT_FALSE(Has("D2ScaFac"));
    EXPECT_FALSE(Has("D2OffFac"));
    // The failed scaling costs D2 only its two factors; the formula and the configuration byte are
    // still written.
    EXPECT_TRUE(Has("D2Formul"));
    EXPECT_EQ(Number("D2Config"), 0x21);
  }
}

TEST_F(PulseTest, TableTakesTheNextSlot) {
  for (auto model : kModels) {
    Start(model);
    State().TableSlotsUsed = 1;  // the analog block took slot 1
    FrequencyD1();
    // Hold replaces the None from FrequencyD1, so the formula has to show the table and the hold
    // type together.
    Set({{"D1TableL", "Pt100"}, {"D1HoldTy", "Hold"}});
    EXPECT_TRUE(Program()) << ModelName();
    EXPECT_EQ(State().TableSlotsUsed, 2);
    EXPECT_EQ(vb::Trim(Text("T2About")), "Pt100, Ohm to Deg C");
    // The reference counts slots from 1, while the formula below counts from 0: slot 2 appears
    // there as "@1".
    EXPECT_EQ(Number("D1TableL"), 2);
    // With a table the factors are 1 and 0 instead of the 0.1 that the same ends give without one.
    EXPECT_FLOAT_EQ(Single("D1ScaFac"), 1.0f);
    EXPECT_FLOAT_EQ(Single("D1OffFac"), 0.0f);
    EXPECT_EQ(vb::Trim(Text("D1Formul")), "zs2@1HM2");
    EXPECT_FALSE(Has("D1RanUnt"));
    EXPECT_TRUE(Has("Look2E100"));  // the table itself went into slot 2
    EXPECT_FALSE(Has("Look1E000"));
  }
}

TEST_F(PulseTest, TableThatDoesNotOpenTakesNoSlotAndNoReference) {
  for (auto model : kModels) {
    Start(model);
    State().TableSlotsUsed = 1;
    FrequencyD1();
    Set({{"D1TableL", "NoSuch"}});
    EXPECT_TRUE(Program());
    EXPECT_EQ(Traced("Program P1 P2:NoSuch not valid table"), 1u);
    EXPECT_EQ(State().TableSlotsUsed, 1);
    // The reference is not written at all here, which differs from an input set up without a
    // table, where it is written as 0.
    EXPECT_FALSE(Has("D1TableL"));
    EXPECT_FALSE(Has("T2About"));
    // Naming a table is enough to fix the factor at 1, even when that table cannot be opened.
    EXPECT_FLOAT_EQ(Single("D1ScaFac"), 1.0f);
    // No "@0": slot 1 is the analog input's table, not this one's.
    EXPECT_EQ(vb::Trim(Text("D1Formul")), "zs2M2");
  }
}

TEST_F(PulseTest, NoFreeSlotEndsTheBlockBeforeWritingTheTable) {
  for (auto model : kModels) {
    Start(model);
    // Four slots are the limit, so the table asked for below would need a fifth.
    State().TableSlotsUsed = 4;
    FrequencyD1();
    // D2 is a valid control input, so its missing configuration byte proves that the block ended
    // at D1 and did not merely skip it.
    Set({{"D1TableL", "Pt100"}, {"D2Type", "D2Logic"}, {"D2Contro", "Y"}});
    EXPECT_FALSE(Program()) << ModelName();
    EXPECT_EQ(Traced("Program P1 P2:" + Message("Look")), 1u);
    EXPECT_EQ(State().TableSlotsUsed, 4);
    EXPECT_FALSE(Has("D1TableL"));
    // The slot is checked before anything of D1 is written, so the image holds no half-configured
    // input.
    EXPECT_FALSE(Has("D1Config"));
    EXPECT_FALSE(Has("D1ScaFac"));
    EXPECT_FALSE(Has("D1Formul"));
    EXPECT_FALSE(Has("D2Config"));
    EXPECT_EQ(Traced("T5About"), 0u);  // no write was tried for a fifth slot
  }
}

TEST_F(PulseTest, ReadBackOfTheConfigurationByte) {
  struct Case {
    int config;
    std::map<std::string, std::string> expected;  // "<missing>": not written
    const char* diagnostic;
  };
  // The low four bits choose the kind: 0 logic, 1 frequency, 2 period, 3 phase, 4 hold, 5 tare, 6
  // reset, 7 enable, 8 counter. Bit 0x80 gives the rising edge. 0x64 and 0x24 read back alike, so
  // bytes of both models are understood. Period, phase and counter leave the type unset and are
  // reported, while 0x2F leaves it unset without a line.
  const Case cases[] = {
      {0x00, {{"D1Type", "D1NotSet"}, {"D1Contro", "<missing>"}, {"D1Decay", "<missing>"}}, nullptr},
      {0xA1, {{"D1Type", "D1Fr1k"}, {"D1Contro", "N"}, {"D1TrigTy", "Rising edge"}, {"D1HoldTy", "Peak"},
              {"D1Decay", "Prediction"}}, nullptr},
      {0x64, {{"D1Type", "D1Logic"}, {"D1Contro", "Y"}, {"D1TrigTy", "Falling edge"}, {"ObjHold", "D1"},
              {"D1HoldTy", "<missing>"}}, nullptr},
      {0x24, {{"D1Type", "D1Logic"}, {"D1Contro", "Y"}, {"D1TrigTy", "Falling edge"}, {"ObjHold", "D1"}}, nullptr},
      {0xE6, {{"ObjReset", "D1"}, {"D1Contro", "Y"}, {"D1TrigTy", "Rising edge"}}, nullptr},
      {0x25, {{"ObjTare", "D1"}}, nullptr},
      {0x27, {{"ObjEnabl", "D1"}}, nullptr},
      {0x60, {{"D1Type", "D1Logic"}, {"D1Contro", "Y"}, {"ObjReset", "<missing>"}}, nullptr},
      {0x2F, {{"D1Type", "<missing>"}, {"D1Contro", "N"}, {"D1HoldTy", "<missing>"}}, nullptr},
      {0x22, {{"D1Type", "<missing>"}, {"D1HoldTy", "Peak"}}, "Program D1 D2 Period input is not supported"},
      {0xA3, {{"D1Type", "<missing>"}, {"D1Contro", "N"}, {"D1HoldTy", "Peak"}},
       "Program D1 D2 Phase input is not supported"},
      {0x28, {{"D1Type", "<missing>"}, {"D1Contro", "N"}}, "Program D1 D2 Counter input is not supported"},
  };
  for (auto model : kModels) {
    for (auto edition : {Edition::Debug, Edition::EndUser}) {
      for (const auto& c : cases) {
        Start(model, edition);
        // With 0x10 set, the frequency case has to read back as "Prediction".
        State().SetupFlagByte = 0x10;
        Put("D1Config", vb::Value(static_cast<vb::Byte>(c.config)));
        Put("D2Config", vb::Value(vb::Byte{0}));
        // The signal cell tells the frequency ranges apart, since the configuration byte is 0xA1
        // for both: 2 gives D1Fr1k and 1 gives the 10 kHz range.
        Put("D1Signal", vb::Value(static_cast<vb::Integer>(c.config == 0xA1 ? 2 : 1)));
        // Place 3 is "Peak". It is present in each case, so a missing D1HoldTy shows that the
        // input's kind kept it from being used.
        Put("HoldTy", vb::Value(vb::Integer{3}));
        const std::string label = std::string(ModelName()) + (edition == Edition::Debug ? " debug " : " user ") +
                                  std::to_string(c.config);
        EXPECT_TRUE(Read()) << label;
        for (const auto& [key, value] : c.expected) EXPECT_EQ(Setting(key), value) << label << " " << key;
        EXPECT_EQ(Setting("D2Type"), "D2NotSet") << label;
        // All three texts are counted in each case, so a wrong diagnostic fails as well as an
        // absent one. The end-user edition must trace none of them.
        for (const char* line : {"Period", "Phase", "Counter"}) {
          const std::string text = std::string("Program D1 D2 ") + line + " input is not supported";
          const bool expected = c.diagnostic && text == c.diagnostic && edition == Edition::Debug;
          EXPECT_EQ(Traced(text), expected ? 1u : 0u) << label << " " << line;
        }
        EXPECT_EQ(Traced("Program D1 D2 error;"), 0u) << label;
      }
    }
  }
}

TEST_F(PulseTest, ReadBackDecayFollowsTheSetupFlag) {
  for (auto model : kModels) {
    for (int flag : {0x00, 0x10}) {
      Start(model);
      State().SetupFlagByte = static_cast<uint8_t>(flag);
      Put("D1Config", vb::Value(vb::Byte{0}));
      Put("D2Config", vb::Value(vb::Byte{0xA1}));
      Put("D2Signal", vb::Value(vb::Integer{1}));
      Put("HoldTy", vb::Value(vb::Integer{-1}));  // no place: reported by the list, no overflow
      EXPECT_TRUE(Read());
      // The decay is stored under D1 even though D1 is out of use and D2 is the input that
      // measures.
      EXPECT_EQ(Setting("D1Decay"), flag ? "Prediction" : "Decay");
      EXPECT_EQ(Setting("D2Type"), "D2Fr10k");
      EXPECT_EQ(Setting("D2HoldTy"), "<missing>");
      EXPECT_EQ(Traced("Program D1 D2 error;"), 0u);
      // Reading back only looks at the flag byte and must leave it as it was.
      EXPECT_EQ(State().SetupFlagByte, flag);
    }
  }
}

TEST_F(PulseTest, PcSpecialReadsTablesAndNoTypes) {
  for (auto model : kModels) {
    Start(model);
    Put("D1Config", vb::Value(vb::Byte{0x64}));
    // Slot 0 means no table, so D1 gets no table setting.
    Put("D1TableL", vb::Value(vb::Integer{0}));
    Put("D2Config", vb::Value(vb::Byte{0xA1}));
    Put("D2TableL", vb::Value(vb::Integer{3}));
    Put("T3About", vb::Value("Read back"));
    Put("T3V1", vb::Value(0.0f));
    Put("T3V2", vb::Value(100.0f));
    // A table has 101 entries, numbered 000 to 100 with leading zeros, so entry 7 has the key
    // "Look3E007". The slot number stands before the E.
    for (int e = 0; e <= 100; ++e) {
      char key[32];
      std::snprintf(key, sizeof key, "Look3E%03d", e);
      Put(key, vb::Value(static_cast<float>(e) * 2));
    }
    // A valid hold type is supplied so that its absence from the settings below comes from the PC
    // special and not from missing data.
    Put("HoldTy", vb::Value(vb::Integer{2}));
    EXPECT_TRUE(Read(true)) << ModelName();
    EXPECT_EQ(Setting("ObjHold"), "D1");
    EXPECT_EQ(Setting("D1Contro"), "Y");
    EXPECT_EQ(Setting("D1TrigTy"), "Falling edge");
    EXPECT_EQ(Setting("D1TableL"), "<missing>");
    for (const char* key : {"D1Type", "D2Type", "D1HoldTy", "D2HoldTy"}) EXPECT_EQ(Setting(key), "<missing>") << key;
    const std::string code = Setting("D2TableL");
    // The code is generated during the read and is needed for the query below, so the test stops
    // here if it has the wrong form.
    ASSERT_EQ(code.substr(0, 3), "Tab");
    auto header = db_->OpenRecordset("SELECT Description FROM LookHeader WHERE Cde = '" + code + "'",
                                     platform::db::RecordsetType::Snapshot);
    ASSERT_FALSE(header->Eof());
    // Only the first nine characters, the length of "Read back", are compared; the stored
    // description may go on after them.
    EXPECT_EQ(vb::Trim(header->Get("Description").ToString()).substr(0, 9), "Read back");
  }
}

TEST_F(PulseTest, PcSpecialWhoseTableCannotBeReadFails) {
  Start(DeviceModel::Taldo);
  Put("D1Config", vb::Value(vb::Byte{0xA1}));
  Put("D1TableL", vb::Value(vb::Integer{2}));
  // This byte would read back as a hold input with D2Contro "Y", so the missing setting shows that
  // the read stopped at D1.
  Put("D2Config", vb::Value(vb::Byte{0x64}));
  Exec("DELETE FROM LastNo WHERE type = 'Look'");  // no new table number
  // Two answers are queued before the call, for the message boxes the failing read may show.
  prompter_.Answer(platform::ui::vbOK);
  prompter_.Answer(platform::ui::vbOK);
  EXPECT_FALSE(Read(true));
  EXPECT_EQ(Setting("D1TableL"), "<missing>");
  EXPECT_EQ(Setting("D1Contro"), "N");  // written before the table
  EXPECT_EQ(Setting("D2Contro"), "<missing>");  // D2 is not read
}

}  // namespace
}  // namespace programtest
