/*
 * Builds the readable line in two ways that meet in DecodeDataValue. DecodeMessage gets the type
 * code from the command character through GetCommandName, DecodeMemoryValue gets it from the
 * memory-map row, and JoinDecoded puts the name in front of the decoded value. DecodeDataValue
 * picks a formatter by type code; the formatters read numbers from the text and look up words in
 * the constant tables below. Both entry functions work inside vb::OneHandler, so a runtime error
 * raised by a formatter comes back as the line itself. No state is kept between calls.
 */
#include "vyr/core/link/Decode.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "codec/Codec.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/AnalogInByte.h"
#include "vyr/core/modVyr.h"

namespace vyr::modVyr {
namespace {

// The digital threshold's full scale, in volts.
constexpr double kThresholdFullScale = 22.95;

// dataType goes straight to DecodeDataValue, so a new row needs a type which that function
// handles; 0 makes it print "No data required".
struct Command {
  int code;
  const char* name;
  vb::Byte dataType;
};

// The command characters apart from the result updates (" " to ".").
constexpr std::array<Command, 8> kCommands{{{47, "Display Update", 4},
                                            {63, "Display Unit", 58},
                                            {64, "Write Binary Data", 34},
                                            {65, "Write ASCII Data", 58},
                                            {66, "Read Binary Data", 35},
                                            {67, "Read ASCII Data", 58},
                                            {99, "Reset + Checksum", 0},
                                            {100, "Reset", 0}}};
constexpr int kFirstResultUpdate = 32;
// Inclusive, and directly below code 47, the first table row: a wider range would hide that row,
// since GetCommandName tests the range first.
constexpr int kLastResultUpdate = 46;

// Eight bit texts, bit 0 first; an empty entry adds nothing.
using BitTexts = std::array<const char*, 8>;

constexpr BitTexts kInputFlags{", bit 0", ", bit 1", ", bit 2", ", ac in", ", bit 4", ", Channel Enabled", "", ""};
// Ties the texts to the bit constants: changing kAnalogInEnabledBit or kAnalogInAcBit without
// moving the matching text stops the build.
static_assert(std::string_view(kInputFlags[kAnalogInEnabledBit]) == ", Channel Enabled" &&
              std::string_view(kInputFlags[kAnalogInAcBit]) == ", ac in");
constexpr std::array<const char*, 4> kSampleRates{"50Hz", "60Hz", "1000Hz", "2500Hz"};
constexpr BitTexts kRelayFlags{", RL1 ON",          ", RL2 ON",          ", Bit 2 ON",  ", Bit 3 ON",
                               ", Enab cont RLY1", ", Enab cont RLY2", ", Bit 6 ON", ", Enab remote cont of O1"};
constexpr BitTexts kSetupFlags{", Single analog in",      ", Ch2 current source",
                               ", Gen formula eval on read", ", Update ACC MOD on read",
                               ", Frequency predition",    ", Gen formula timer",
                               ", disable A/D",            ", Bit 7"};
// Digital-input functions by bits 0 to 3; the rest are counters.
constexpr std::array<const char*, 8> kDigitalFunctions{"Counter", "Freq",  "Period", "Phase",
                                                       "Hold",    "Tare", "Reset",  "Enable"};
// Bits 4 to 7 of the digital-input setup: set, clear.
constexpr std::array<std::array<const char*, 2>, 4> kDigitalBits{{{", bit4 ??", ""},
                                                                  {", Channel Enabled", ", Channel Disabled"},
                                                                  {", Edge trigger", ", Level trigger"},
                                                                  {", High/pos = Active", ", Low/neg = Active"}}};
// Indexed by a digit character: ten entries cover '0' to '9', so SourceName falls back just for
// characters that are not digits.
constexpr std::array<const char*, 10> kSourceNames{"Ch1", "Ch2", "P1", "P2", "m4", "m5", "m6", "m7", "m8", "m9"};
constexpr std::array<const char*, 6> kOutputTypes{", Current Out", ", Voltage Out", ", Hi Frequ Out",
                                                  ", PWM Out",     ", Pulse Out",   ", Low Frequ Out"};
constexpr std::array<const char*, 7> kActions{", Direct Action", ", Reverse Action", ", Direct Latch",
                                              ", Reverse Latch", ", Direct Window",  ", Reverse Window",
                                              ", PWM"};
constexpr const char* kUnknownOutput = ", Type Of Out ??";

// Appends the texts of the set bits in bit order. With kRelayFlags, 5 (bits 0 and 2) gives ", RL1
// ON, Bit 2 ON"; 0 gives an empty string.
std::string SetBits(vb::Byte b, const BitTexts& texts) {
  std::string s;
  for (int bit = 0; bit < 8; ++bit) {
    if ((b >> bit) & 1) s += texts[static_cast<size_t>(bit)];
  }
  return s;
}

// The entry of a table indexed by a digit character, or fallback.
template <size_t N>
std::string ByDigit(const std::string& ch, const std::array<const char*, N>& table, const char* fallback) {
  // The lower bound is tested before the subtraction, because a negative difference cast to size_t
  // would turn into a huge index. With a table of six, '5' takes the last entry and '6' the
  // fallback; an empty text also takes the fallback.
  if (ch.size() == 1 && ch[0] >= '0' && static_cast<size_t>(ch[0] - '0') < N) {
    return table[static_cast<size_t>(ch[0] - '0')];
  }
  return fallback;
}

std::string SourceName(const std::string& ch, bool questionIsDisabled) {
  if (questionIsDisabled && ch == "?") return "Disabled";
  return ByDigit(ch, kSourceNames, "Source ??");
}

std::string DecimalForm(const vb::Value& v) { return vb::Str(v); }
std::string HexForm(const vb::Value& v) { return vb::Hex(v); }

// The values a numeric type reads, each from the start of the text.
vb::Byte ByteOf(const std::string& data) { return codec::GetChar(data, 0); }
vb::Integer I1Of(const std::string& data) { return codec::GetInt(data, 0); }
// Starts at the fifth character, so together with I1Of it splits an 8-character text into two
// Integers.
vb::Integer I2Of(const std::string& data) { return codec::GetInt(data, 4); }
vb::Long LongOf(const std::string& data) { return codec::GetLong(data); }
vb::Single FloatOf(const std::string& data) { return codec::GetFloat(data); }

// The result opens with ", " whichever bits are set, as each non-empty flag text and the rate text
// begin that way; JoinDecoded relies on it.
std::string InputFlags(vb::Byte b) {
  return SetBits(b, kInputFlags) + ", a/d Samp =" + kSampleRates[static_cast<size_t>((b & kAnalogInRateMask) >> kAnalogInRateShift)];
}

// The low four bits choose the function, the high four add one text each. For example hex 62 gives
// function 2 and bits 5 and 6 set: " [62]Period, Channel Enabled, Edge trigger, Low/neg = Active".
std::string DigitalInputSetup(vb::Byte b) {
  const int function = b & 15;
  std::string s = " [" + HexForm(b) + "]" +
                  (function < static_cast<int>(kDigitalFunctions.size()) ? kDigitalFunctions[static_cast<size_t>(function)]
                                                                        : "Counter");
  // The table starts at bit 4, hence the offset; in each pair a set bit takes entry 0 and a clear
  // bit entry 1.
  for (int bit = 4; bit < 8; ++bit) s += kDigitalBits[static_cast<size_t>(bit - 4)][((b >> bit) & 1) ? 0 : 1];
  return s;
}

// The first character names the source and the second the output type: "01" gives "(01)Ch1,
// Voltage Out". Further characters are shown in the brackets but not decoded.
std::string OutputSource(const std::string& data) {
  if (vb::Len(data) >= 2 && vb::IsNumeric(vb::Value(data))) {
    return "(" + data + ")" + SourceName(vb::Mid(data, 1, 1), false) +
           ByDigit(vb::Mid(data, 2, 1), kOutputTypes, kUnknownOutput);
  }
  return "Data Error(" + data + ")";
}

// Unlike OutputSource there is no numeric test, because "?" is a valid first character here: "?0"
// gives "(?0)Disabled, Direct Action".
std::string RelaySource(const std::string& data) {
  if (vb::Len(data) >= 2) {
    return "(" + data + ")" + SourceName(vb::Mid(data, 1, 1), true) +
           ByDigit(vb::Mid(data, 2, 1), kActions, kUnknownOutput);
  }
  return "Data Error";
}

std::string HalfWords(const std::string& data) {
  return "(I1:" + HexForm(I1Of(data)) + "H" + " I2: " + HexForm(I2Of(data)) + "H";
}

// The type does not say what the eight characters mean, so every reading is offered. The length is
// tested first so that Float and Long are not filled up with zero nibbles.
std::string AnyReading(const std::string& data) {
  if (vb::Len(data) != 8) return "Data must have 8 characters";
  return "STR:" + HexToChars(data) + " OR Float:" + vb::CStr(FloatOf(data)) + " OR Long:" + HexForm(LongOf(data)) +
         "H" + " OR " + HalfWords(data);
}

std::string WriteData(const std::string& data) {
  return "Write Data:" + data + HalfWords(data) + " OR Long:" + HexForm(LongOf(data)) + "H" +
         " OR Float:" + vb::CStr(FloatOf(data));
}

std::string ReadAt(const std::string& data) {
  // Length tells the two uses apart: up to four characters are an address, anything longer is
  // shown as the data that was read.
  if (vb::Len(data) <= 4) {
    const vb::Integer at = I1Of(data);
    return "Read at:" + DecimalForm(at) + "[" + HexForm(at) + "]";
  }
  return "Read:" + data;
}

// A name and its decoded value: a value that opens with its own ", " (the
// input flags) takes no second one, so no list item reads empty.
std::string JoinDecoded(const std::string& name, const std::string& value) {
  // rfind with position 0 can match at the start alone, so this is a prefix test; a ", " further
  // on does not count.
  return value.rfind(", ", 0) == 0 ? name + value : name + ", " + value;
}

}  // namespace

std::string MemMapCriterion(vb::Integer address) { return "AddDec = " + std::to_string(address); }

// Both outputs are set on every path. Code 35 lies in the update range and gives number 3 (35 -
// 32) with type 4.
bool GetCommandName(vb::Integer code, std::string& name, vb::Byte& dataType) {
  if (code >= kFirstResultUpdate && code <= kLastResultUpdate) {
    name = "Result Update" + DecimalForm(vb::Integer(code - kFirstResultUpdate));
    dataType = 4;
    return true;
  }
  for (const Command& c : kCommands) {
    if (c.code == code) {
      name = c.name;
      dataType = c.dataType;
      return true;
    }
  }
  name = "Unknown Command:" + DecimalForm(code);
  dataType = 0;
  return false;
}

std::string DecodeMessage(const Model& model, const std::string& message) {
  return vb::OneHandler(
      [&] {
        // The mask keeps the code within 0 to 255 even if the character value comes back negative.
        const auto code = static_cast<vb::Integer>(vb::Asc(vb::Mid(message, 3, 1)) & 0xFF);
        const std::string payload = vb::Mid(message, 4);
        std::string name;
        vb::Byte dataType = 0;
        // The name already carries the code here; going on with type 0 would append "No data
        // required" to it.
        if (!GetCommandName(code, name, dataType)) return name;
        return JoinDecoded(name, DecodeDataValue(model, payload, dataType));
      },
      [](const vb::RuntimeError& e) { return e.Description(); });
}

std::string DecodeMemoryValue(const Model& model, const MemMapLookup& memMap, vb::Integer address,
                              const std::string& data) {
  // The lookup runs inside the handler too, so a failing recordset ends as text just like a
  // failing conversion.
  return vb::OneHandler(
      [&] {
        const std::optional<MemMapEntry> row = memMap(address);
        if (!row) return "Cannot find add;" + HexForm(address) + "H";
        return JoinDecoded(VarToStr(row->Description), DecodeDataValue(model, data, vb::CByte(row->DT)));
      },
      [](const vb::RuntimeError& e) { return e.Description(); });
}

// A case either returns its text or breaks to the last line, which names the unknown type.
std::string DecodeDataValue(const Model& model, const std::string& data, vb::Byte dataType) {
  switch (dataType) {
    case 0:
      return "No data required";
    // Reads the same four characters as case 2, but widens them through IntegerToWord into a Long
    // before showing them; case 2 shows the Integer as read.
    case 1: {
      const vb::Long word = IntegerToWord(I1Of(data));
      return DecimalForm(word) + " [" + HexForm(word) + "]";
    }
    case 2: {
      const vb::Integer i1 = I1Of(data);
      return DecimalForm(i1) + " [" + HexForm(i1) + "]";
    }
    case 3: {
      const vb::Long l = LongOf(data);
      return DecimalForm(l) + " [" + HexForm(l) + "]";
    }
    case 4:
      return DecimalForm(FloatOf(data));
    case 5: {
      const vb::Byte b = ByteOf(data);
      return DecimalForm(b) + " [" + HexForm(b) + "]";
    }
    case 20:
      return InputFlags(ByteOf(data));
    case 22:
      return DigitalInputSetup(ByteOf(data));
    case 24:
      return OutputSource(data);
    case 25:
      // Models without this type let the code end as unknown, like a number that has no case.
      if (!model.dataTypes.hasType25) break;
      return DecimalForm(static_cast<double>(LongOf(data)) * kDelayStep) + "Sec";
    case 26: {
      const vb::Byte b = ByteOf(data);
      return "(B12)[" + HexForm(b) + "]" + SetBits(b, kRelayFlags);
    }
    case 27:
      return RelaySource(data);
    case 28: {
      const vb::Byte b = ByteOf(data);
      // 255.0 makes the division floating point; each count is worth 0.09 V, so a byte of 100
      // shows about 9 V and [64].
      return "Threshold:" + DecimalForm(static_cast<double>(b) / 255.0 * kThresholdFullScale) + "V [" + HexForm(b) +
             "]";
    }
    case 30:
      return AnyReading(data);
    case 31:
      return "MUX = [" + HexForm(ByteOf(data)) + "]";
    case 32:
      return "Enable; " + SetBits(ByteOf(data), kSetupFlags);
    case 34:
      return WriteData(data);
    case 35:
    case 36:
      return ReadAt(data);
    default:
      // Type 58 of the ASCII commands has no case of its own, so its payload is shown only if the
      // model counts 58 as sized text.
      if (model.dataTypes.IsSizedText(dataType)) return data;
      break;
  }
  return "Unknown data type ?? :" + VarToStr(dataType);
}

}  // namespace vyr::modVyr
