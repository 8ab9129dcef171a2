#pragma once
// The analog tests' helpers: factory constants put into the simulated
// module's memory, user lookup tables in the data database, cells read as
// numbers, and the two analog procedures run on the current module.
#include <string>

#include "codec/Codec.h"
#include "platform/vb/Runtime.h"
#include "tests/vyr/program/fixture/ProgramFixture.h"
#include "vyr/program/AnalogInputs.h"
#include "vyr/store/ScriptAccess.h"

namespace programtest {

class AnalogTest : public ProgramTest {
 protected:
  // A model's databases, a connected module and a new module record.
  void Start(vyr::DeviceModel model) {
    TearDown();
    state_ = {};
    Use(model);
    Connect();
    NewModule();
  }

  // A factory constant in the module's protected memory (not in the image).
  void PutFactory(const std::string& key, float value) {
    const int32_t address = AddressOf(key);
    ASSERT_GE(address, 0) << key;
    const std::string nibbles = codec::FloatString(value);
    std::string bytes;
    for (size_t i = 0; i < 8; i += 2)
      bytes += static_cast<char>(((nibbles[i] & 0x0F) << 4) | (nibbles[i + 1] & 0x0F));
    WithSim([&](sim::Module& m) { m.Write(static_cast<uint16_t>(address), bytes); });
  }

  // A table of 101 points, In from inMin to inMax, Out = 2 x E; its number.
  int32_t AddTable(const std::string& code, float inMin, float inMax, bool system = false, int points = 101) {
    const int32_t look = 900 + nextTable_++;
    Exec("INSERT INTO LookHeader (Look, Cde, Description, System, InMin, InMax) VALUES (" + std::to_string(look) +
         ", '" + code + "', 'Table " + code + "', " + (system ? "-1" : "0") + ", " + vb::CStr(vb::Value(inMin)) +
         ", " + vb::CStr(vb::Value(inMax)) + ")");
    for (int e = 0; e < points; ++e)
      Exec("INSERT INTO Look (Look, E, [In], Out, Mark) VALUES (" + std::to_string(look) + ", " + std::to_string(e) +
           ", " + vb::CStr(vb::Value(static_cast<float>(inMin + (inMax - inMin) * e / 100.0))) + ", " +
           std::to_string(2 * e) + ", 0)");
    return look;
  }

  bool Program() { return vyr::program::ProgramAnalogInputs(Env(), Settings(), Image(), moduleId_); }
  bool ReadBack(bool pcSpecial) {
    return vyr::program::ReadAnalogInputs(Env(), pcSpecial, Settings(), Image(), moduleId_);
  }

  // An image cell the test puts there as the module would hold it.
  void PutCell(const std::string& key, const vb::Value& value) {
    ASSERT_TRUE(vyr::modVyrScript::ScriptWriteValueTo(*script_, moduleId_, Image(), value, key)) << key;
  }
  bool HasCell(const std::string& key) { return Cell(key).Type() != vb::VarType::Boolean; }
  float Float(const std::string& key) { return vb::CSng(Cell(key)); }
  int Int(const std::string& key) { return vb::CLng(Cell(key)); }
  std::string Text(const std::string& key) { return vb::RTrim(Cell(key).ToString()); }

  int nextTable_ = 0;
};

}  // namespace programtest
