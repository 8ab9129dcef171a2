#include "vyr/store/ScriptAccess.h"

#include <cmath>
#include <limits>
#include <optional>

#include "codec/Codec.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/NumberText.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::modVyrScript {

namespace {

struct Cell {
  vb::Integer address = 0;
  vb::Byte dt = 0;
};

std::optional<Cell> FindKey(ScriptEnv& env, const std::string& key) {
  env.memMapRs.FindFirst("MemKey = " + SqlText(key));
  if (env.memMapRs.NoMatch()) return std::nullopt;
  return Cell{vb::CInt(env.memMapRs.Get("AddDec")), vb::CByte(env.memMapRs.Get("DT"))};
}

std::string Dt(vb::Byte dt) { return std::to_string(dt); }

bool OneByte(vb::Byte dt) { return dt == 5 || dt == 20 || dt == 22 || dt == 26 || dt == 28 || dt == 32 || dt == 11; }
bool ShortText(vb::Byte dt) { return dt >= 51 && dt <= 57; }
// Texts of 8 characters and more, with their size; 0 for no such text.
vb::Integer LongTextSize(const Model& model, vb::Byte dt) {
  if (dt == 99) return 328;
  if (dt >= 58 && model.dataTypes.IsSizedText(dt)) return static_cast<vb::Integer>(8 * (dt - 57));
  return 0;
}

std::string Padded(const std::string& text, size_t size) { return (text + std::string(size, ' ')).substr(0, size); }

// A short text as the nibble text of its characters' codes, and back.
std::string CharsToNibbles(const std::string& text) {
  std::string out;
  for (unsigned char c : text) out += codec::CharString(c);
  return out;
}
std::string NibblesToChars(const std::string& nibbles) {
  std::string out;
  for (size_t i = 0; i + 1 < nibbles.size(); i += 2) out += static_cast<char>(codec::GetChar(nibbles, static_cast<int32_t>(i)));
  return out;
}

// A single's coding. One that is not finite (an infinity a setting or a
// calculation gave) is the Overflow CSng raises, so the block that writes it
// fails with its message instead of programming 7f800000.
std::string SingleCoding(vb::Single value) {
  if (!std::isfinite(value)) vb::Raise(vb::err::Overflow);
  return codec::FloatString(value);
}

// The coding of a value, "" with refused set for a DataType it has none.
std::string CodeValue(ScriptEnv& env, const vb::Value& value, vb::Byte dt, bool& refused) {
  refused = false;
  switch (dt) {
    case 1: return codec::IntString(modVyr::WordToInteger(vb::CLng(value)));
    case 2: case 12: return codec::IntString(vb::CInt(value));
    case 3: return codec::LongString(vb::CLng(value));
    case 4: case 14: return SingleCoding(vb::CSng(value));
    case 31: return codec::CharString(vb::CByte(vb::Value(vb::Val("&H" + vb::CStr(value)))));
    case 24: case 27: {
      const std::string text = value.IsString() ? value.ToString() + "00" : vb::CStr(value);
      return vb::Left(text, 2);
    }
    default: break;
  }
  if (OneByte(dt)) return codec::CharString(vb::CByte(value));
  if (ShortText(dt)) return CharsToNibbles(Padded(vb::CStr(value), static_cast<size_t>(dt - 50)));
  if (const vb::Integer size = LongTextSize(env.model, dt)) return Padded(vb::CStr(value), static_cast<size_t>(size));
  refused = true;
  return {};
}

std::string CodeText(ScriptEnv& env, const std::string& text, vb::Byte dt, bool& refused) {
  refused = false;
  switch (dt) {
    case 4: case 14: return SingleCoding(vb::ValSingle(text));
    case 31: {
      if (env.model.hexByteMustConvert) return codec::CharString(vb::CByte(vb::Value(vb::Val("&H" + text))));
      vb::Byte byte = 0;
      vb::StepByStep steps;
      steps.Try([&] { byte = vb::CByte(vb::Value(vb::Val("&H" + text))); });
      return codec::CharString(byte);
    }
    case 1: case 2: case 3: case 12: case 24: case 27: refused = true; return {};
    default: break;
  }
  if (OneByte(dt)) return codec::CharString(vb::CByte(vb::Value(text)));
  if (ShortText(dt) || LongTextSize(env.model, dt)) return CodeValue(env, vb::Value(text), dt, refused);
  refused = true;
  return {};
}

// The data row's value as the readers give it; nullopt for a refused type.
std::optional<vb::Value> DecodeValue(ScriptEnv& env, const std::string& data, vb::Byte dt) {
  switch (dt) {
    case 0: return vb::Value("No data required");
    case 1: return vb::Value(modVyr::IntegerToWord(codec::GetInt(data)));
    case 2: return vb::Value(static_cast<vb::Integer>(codec::GetInt(data)));
    case 3: return vb::Value(static_cast<vb::Long>(codec::GetLong(data)));
    case 4: return vb::Value(static_cast<vb::Single>(codec::GetFloat(data)));
    case 5: case 20: case 22: case 26: case 28: case 32: case 31: return vb::Value(static_cast<vb::Byte>(codec::GetChar(data)));
    case 24: case 27: return vb::Value(data);
    default: break;
  }
  if (ShortText(dt)) return vb::Value(NibblesToChars(data));
  if (LongTextSize(env.model, dt)) return vb::Value(data);
  return std::nullopt;
}

std::optional<std::string> DecodeText(ScriptEnv& env, const std::string& data, vb::Byte dt, vb::Integer address) {
  switch (dt) {
    case 4: return ConvertSingleToAUStext(env.model, env.notifier, codec::GetFloat(data), address);
    case 5: case 20: case 22: case 26: case 28: case 32: case 31: return std::to_string(codec::GetChar(data));
    default: break;
  }
  if (ShortText(dt)) return NibblesToChars(data);
  if (LongTextSize(env.model, dt)) return data;
  return std::nullopt;
}

void Report(ScriptEnv& env, const std::string& text) { env.report.ReportMessage(ReportErrorShowTrace, text); }

// The 8 data characters of a read of the cell, or nullopt with the link
// text in data.
std::optional<std::string> ReadCell(ScriptEnv& env, const Cell& cell, const std::string& prefix, std::string& data) {
  data = MakeAddressCommand(cell.address, prefix);
  if (!env.link.SendReceiveData(data, 0)) return std::nullopt;
  return vb::Right(data, 8);
}

bool WriteCoded(ScriptEnv& env, const std::string& script, platform::db::Recordset& image, const std::string& key,
                const std::string& name, const std::string& refusedPrefix, bool isText, const vb::Value& value) {
  const auto cell = FindKey(env, key);
  if (!cell) {
    Report(env, name + ":" + "MemKey not found:" + key);
    return false;
  }
  bool refused = false;
  const std::string coded = isText ? CodeText(env, value.ToString(), cell->dt, refused) : CodeValue(env, value, cell->dt, refused);
  if (refused) {
    Report(env, refusedPrefix + "Invalid Value to Script DT:" + Dt(cell->dt));
    return false;
  }
  if (!AddAddress(env, script, image, cell->address, coded, true)) {
    Report(env, name + ":" + "Failed to add data at :" + key);
    return false;
  }
  return true;
}

// Shared by ScriptReadValue and ScriptReadText: the data row of the key,
// read from the module (DT 3, 4, 58) when the image has none.
struct Found {
  Cell cell;
  std::string data;
  bool fromRow = false;
};

std::optional<Found> FindOrRead(ScriptEnv& env, const std::string& script, platform::db::Recordset& image,
                                const std::string& key, bool noDeviceRead, const std::string& prefix,
                                bool& reportedOrSilent) {
  reportedOrSilent = true;
  const auto cell = FindKey(env, key);
  if (!cell) {
    Report(env, prefix + "Script read value, Key not found:" + key);
    return std::nullopt;
  }
  image.FindFirst("Add = " + NumberText(cell->address) + " AND  Ty = 'd'");
  if (!image.NoMatch()) return Found{*cell, image.Get("DatSend").ToString(), true};
  if (noDeviceRead) return std::nullopt;
  std::string request;
  if (cell->dt == 3 || cell->dt == 4) request = "1RB";
  else if (cell->dt == 58) request = "1RC";
  else {
    Report(env, prefix + "Cannot read:" + key + " " + Dt(cell->dt) + " directly from VYR");
    return std::nullopt;
  }
  std::string data;
  const auto got = ReadCell(env, *cell, request, data);
  if (!got) {
    Report(env, (prefix.empty() ? "Script read value:" : prefix) + data);
    return std::nullopt;
  }
  if (!AddAddress(env, script, image, cell->address, *got, true)) {
    Report(env, prefix + "Failed to add data at :" + key);
    return std::nullopt;
  }
  return Found{*cell, *got, false};
}

}  // namespace

bool ScriptWriteValueTo(ScriptEnv& env, const std::string& script, platform::db::Recordset& image,
                        const vb::Value& value, const std::string& key) {
  const std::string refusedPrefix = env.model.writeRefusalNamesProcedure ? "ScriptWriteValueTo:" : "";
  return WriteCoded(env, script, image, key, "ScriptWriteValueTo", refusedPrefix, false, value);
}

bool ScriptWriteTxtValueTo(ScriptEnv& env, const std::string& script, platform::db::Recordset& image,
                           const std::string& value, const std::string& key) {
  return WriteCoded(env, script, image, key, "ScriptWriteTxtValueTo", "ScriptWriteTxtValueTo:", true, vb::Value(value));
}

vb::Value ScriptReadValue(ScriptEnv& env, const std::string& script, platform::db::Recordset& image,
                          const std::string& key, const bool& noDeviceRead) {
  bool silent = true;
  const auto found = FindOrRead(env, script, image, key, noDeviceRead, "", silent);
  if (!found) return vb::Value(false);
  if (!found->fromRow) {
    if (found->cell.dt == 3) return vb::Value(static_cast<vb::Long>(codec::GetLong(found->data)));
    if (found->cell.dt == 4) return vb::Value(static_cast<vb::Single>(codec::GetFloat(found->data)));
    return vb::Value(found->data);
  }
  const auto value = DecodeValue(env, found->data, found->cell.dt);
  if (!value) {
    Report(env, "Script Read:" + key + "  Unknown data type ?? :" + Dt(found->cell.dt));
    return vb::Value(false);
  }
  return *value;
}

std::string ScriptReadText(ScriptEnv& env, const std::string& script, platform::db::Recordset& image,
                           const std::string& key) {
  bool silent = true;
  const auto found = FindOrRead(env, script, image, key, false, "ScriptReadText:", silent);
  if (!found) return {};
  if (!found->fromRow) {
    if (found->cell.dt == 3) return std::to_string(codec::GetLong(found->data));
    if (found->cell.dt == 4) return ConvertSingleToAUStext(env.model, env.notifier, codec::GetFloat(found->data), found->cell.address);
    return found->data;
  }
  const auto text = DecodeText(env, found->data, found->cell.dt, found->cell.address);
  if (!text) {
    Report(env, "ScriptReadText:" + key + "  Unknown data type ?? :" + Dt(found->cell.dt));
    return {};
  }
  return *text;
}

bool ScriptCellBlank(ScriptEnv& env, platform::db::Recordset& image, const std::string& key) {
  const auto cell = FindKey(env, key);
  if (!cell) return false;
  image.FindFirst("Add = " + NumberText(cell->address) + " AND  Ty = 'd'");
  if (image.NoMatch()) return false;
  const std::string data = image.Get("DatSend").ToString();
  // A long text's row holds its characters, any other the nibble text.
  const char zero = LongTextSize(env.model, cell->dt) ? '\0' : '0';
  return !data.empty() && data.find_first_not_of(zero) == std::string::npos;
}

bool ReadVyrViaKey(ScriptEnv& env, vb::Value& value, const std::string& key) {
  const auto cell = FindKey(env, key);
  if (!cell) {
    Report(env, "ReadVyrViaKey not found:" + key);
    return false;
  }
  const vb::Byte dt = cell->dt;
  if (dt != 1 && dt != 3 && dt != 4 && dt != 58) {
    Report(env, "Cannot read DT:" + Dt(dt) + " directly from VYR");
    return false;
  }
  std::string data;
  const auto got = ReadCell(env, *cell, dt == 58 ? "1RC" : "1RB", data);
  if (!got) {
    Report(env, "ReadVyrViaKey:" + data);
    return false;
  }
  switch (dt) {
    case 1: value = vb::Value(modVyr::IntegerToWord(codec::GetInt(*got))); break;
    case 3: value = vb::Value(static_cast<vb::Long>(codec::GetLong(*got))); break;
    case 4: value = vb::Value(vb::Str(vb::Value(static_cast<vb::Single>(codec::GetFloat(*got))))); break;
    default: value = vb::Value(*got); break;
  }
  return true;
}

bool WriteVyrViaKey(ScriptEnv& env, const vb::Value& value, const std::string& key) {
  const auto cell = FindKey(env, key);
  if (!cell) {
    Report(env, "WriteVyrViaKey MemKey not found:" + key);
    return false;
  }
  if (cell->dt != 4) {
    Report(env, "Cannot Write DT:" + Dt(cell->dt) + " directly from VYR");
    return false;
  }
  // Refused before the module hears a word: an infinity or NaN would go
  // out as 7?800000 and the like, and a number beyond a single would stop
  // the caller with an Overflow after the read.
  const double number = vb::CDbl(value);
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<vb::Single>::max()) {
    Report(env, "WriteVyrViaKey:" + key + " " + vb::CStr(value) + " " + modVyrWiz::kBeyondSingleReason);
    return false;
  }
  std::string data;
  if (!ReadCell(env, *cell, "1RB", data)) {
    Report(env, "Read Before WriteVyrViaKey:" + data);
    return false;
  }
  data = "1W@" + SingleCoding(vb::CSng(value));
  if (!env.link.SendReceiveData(data, cell->address)) {
    Report(env, "WriteVyrViaKey:" + data);
    return false;
  }
  return true;
}

}  // namespace vyr::modVyrScript
