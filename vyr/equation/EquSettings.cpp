/*
 * Moves the texts around an equation between the results record and an EquRegisters, and prints
 * the equation. Loading gives a missing row its default, and saving deletes the rows of an entry
 * marked "Not Used", so a load followed by a save leaves absent entries absent. Both sides build
 * the same keys: SourceName codes for the constants, ChannelPrefix plus a field for units and
 * ranges, VarKey for the variables. Printing has the language in env decode the stored program and
 * writes the display text of its lines.
 */
#include "vyr/equation/EquSettings.h"

#include "platform/vb/Runtime.h"
#include "vyr/core/printing/Print.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/equation/EquStore.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"

namespace vyr::modEquShared {

namespace {

using modVyrWiz::ChannelPrefix;
using modVyrWiz::ResultsDeleteRec;
using modVyrWiz::ResultsReadValue;
using modVyrWiz::SourceName;

// The ANSI characters that stand for CR and LF in a stored description.
constexpr char kStoredCr = '\x82';
constexpr char kStoredLf = '\x80';

constexpr vb::Integer kConstantValueCode = 64;  // SourceName 64..73: EconA..EconJ
constexpr vb::Integer kConstantLabelCode = 80;  // SourceName 80..89: ElabA..ElabJ

// The index is not padded: Var0, Var1 and so on up to Var21. Load and save both take the key from
// here, so another form would leave the rows already stored unread.
std::string VarKey(size_t i) { return "Var" + std::to_string(i); }

// An input (row 0 to 3) out of use or serving as a control input: the
// editor keeps no range of it, so that no list offers it as "0 to 0".
bool InputIsNoSource(Recordset& results, vb::Integer row) {
  // Rows 4 to 9 are no inputs: for them the unit text alone decides whether the range is written
  // or deleted.
  if (row > 3) return false;
  for (const char* field : {"Type", "Contro"}) {
    const std::string key = ChannelPrefix(row) + field;
    if (modVyrWiz::MarksInputNoSource(key, ResultsReadValue(results, key, ""))) return true;
  }
  return false;
}

}  // namespace

std::string GetEquationDescription(const EquEnv& env, Recordset& results) {
  std::string text =
      ResultsReadValue(results, "EAbout", modVyr::GetMessage(env.store.model, env.store.mainDb, "EquAbout"));
  // The default text goes through the same replacement as a stored one. One character takes the
  // place of one, so the length stays.
  for (char& c : text) {
    if (c == kStoredLf) c = '\n';
    else if (c == kStoredCr) c = '\r';
  }
  return text;
}

void LoadEquationLabels(const EquEnv& env, Recordset& results, EquRegisters& r) {
  const Model& model = env.store.model;
  for (vb::Integer i = 0; i < 10; ++i) {
    const auto k = static_cast<size_t>(i);
    r.ConValues[k] = ResultsReadValue(results, SourceName(model, kConstantValueCode + i), "0");
    r.ConLabels[k] = ResultsReadValue(results, SourceName(model, kConstantLabelCode + i), kNotUsed);
    r.EngUnits[k] = ResultsReadValue(results, ChannelPrefix(i) + "EngUnt", kNotUsed);
    r.EngMaxs[k] = ResultsReadValue(results, ChannelPrefix(i) + "EngMax", "0");
    r.EngMins[k] = ResultsReadValue(results, ChannelPrefix(i) + "EngMin", "0");
  }
  for (size_t i = 0; i < r.VarNames.size(); ++i) r.VarNames[i] = ResultsReadValue(results, VarKey(i), kNotUsed);
}

void SaveEquationLabels(const EquEnv& env, Recordset& results, const std::string& moduleName,
                        const EquRegisters& r) {
  const Model& model = env.store.model;
  auto write = [&](const std::string& key, const std::string& value) {
    modVyrWiz::ResultsReplaceRec(env.store.report, results, key, value, moduleName);
  };
  for (vb::Integer i = 0; i < 10; ++i) {
    const auto k = static_cast<size_t>(i);
    const std::string valueKey = SourceName(model, kConstantValueCode + i);
    const std::string labelKey = SourceName(model, kConstantLabelCode + i);
    // The label decides for the pair: under "Not Used" the value's row goes too, whatever
    // ConValues holds.
    if (r.ConLabels[k] != kNotUsed) {
      write(valueKey, r.ConValues[k]);
      write(labelKey, r.ConLabels[k]);
    } else {
      ResultsDeleteRec(results, valueKey);
      ResultsDeleteRec(results, labelKey);
    }
    const std::string prefix = ChannelPrefix(i);
    // This skip must stay below the constants: the loop index also names constant i, whose two
    // rows are settled by now.
    if (InputIsNoSource(results, i)) continue;  // its rows stay as the record holds them
    if (r.EngUnits[k] != kNotUsed) {
      write(prefix + "EngUnt", r.EngUnits[k]);
      write(prefix + "EngMax", r.EngMaxs[k]);
      write(prefix + "EngMin", r.EngMins[k]);
    } else {
      for (const char* field : {"EngUnt", "EngMax", "EngMin"}) ResultsDeleteRec(results, prefix + field);
    }
  }
  for (size_t i = 0; i < r.VarNames.size(); ++i) {
    if (r.VarNames[i] != kNotUsed) write(VarKey(i), r.VarNames[i]);
    else ResultsDeleteRec(results, VarKey(i));
  }
}

bool ListHasText(const ProgramList& list, const std::string& text) {
  for (const std::string& line : list)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void PrintEquation(const EquEnv& env, platform::ui::Printer& printer, Recordset& results,
                   const std::string& /*moduleName*/, const std::string& header, vb::Integer& pageNo,
                   vb::Integer& top) {
  // CInt rounds the printer's position to a 16-bit whole number and raises an overflow outside
  // that range.
  vb::Integer y = vb::CInt(vb::Value(printer.CurrentY()));
  vb::Integer x = vb::CInt(vb::Value(printer.CurrentX()));
  modVyr::PrintHeading(printer, "Equation Description", y, x, top, header, pageNo);
  modVyr::PrintWrappedText(printer, GetEquationDescription(env, results), y, x, top, "Equation Description", header,
                           pageNo);
  ProgramList list;
  ReadEquationAndFillArray(env, results, list);
  modVyr::PrintHeading(printer, "Program List", y, x, top, header, pageNo);
  for (const std::string& line : list) {
    modVyr::PrintTabbedLine(printer, LineDisplay(line), y, x, top, "Program List", header, pageNo);
    // The test follows the print, so the first empty element after the end line comes out as one
    // blank line and the rest are left out.
    if (line.empty()) break;
  }
}

}  // namespace vyr::modEquShared
