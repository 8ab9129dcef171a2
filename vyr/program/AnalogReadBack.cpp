// The analog inputs A1 and A2 read back from a module's image: sampling and
// use from the channel cells, the type from the add-on display's menu
// selections and the range tables, or, for a PC-special module, the hold
// type, linearisation and lookup table the channel cells hold.
#include <limits>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/AnalogInByte.h"
#include "vyr/program/AnalogChannel.h"
#include "vyr/program/AnalogInputs.h"
#include "vyr/program/LookupTables.h"
#include "vyr/program/RangeLookups.h"
#include "vyr/program/WorkBack.h"
#include "vyr/store/DefinitionQueries.h"
#include "vyr/store/ListSettings.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

namespace {

using platform::db::Recordset;

constexpr double kRates[4] = {50, 60, 900, 3972};  // by rate code, samples per second

// A 16-bit list place or order; a value beyond 16 bits is no place at all
// (read as Long, so that it cannot overflow).
vb::Integer Place16(vb::Long value) {
  return value >= std::numeric_limits<vb::Integer>::min() && value <= std::numeric_limits<vb::Integer>::max()
             ? static_cast<vb::Integer>(value)
             : modVyrScript::kNotInList;
}

bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

class ChannelReader : public AnalogChannel {
 public:
  using AnalogChannel::AnalogChannel;

  // False only when the channel's lookup table could not be read back.
  bool Read(bool pcSpecial) {
    UseAndSampling();
    if (pcSpecial ? !PcSpecial() : !Ordinary()) return false;
    Unit();
    MuxRangeAsHex();
    return true;
  }

 private:
  void UseAndSampling() {
    if (!InUse()) {
      // A channel the equation writes is programmed out of use; a PC
      // special's type cell still names it.
      trap.Step([&] {
        if (Setting(ch + "Type", "") != ch + "OvrWrt") Replace(ch + "Type", ch + "NotSet");
      });
    } else {
      trap.Step([&] {
        const int rateCode = (vb::CByte(Cell(ch + "Config")) & kAnalogInRateMask) >> kAnalogInRateShift;
        // Codes 0 and 1 run at the mains frequency (MainsFre tells which);
        // an ac channel's code 3 is programmed from "Fast" as code 2 is.
        Place(ch + "SamRat", rateCode <= 1 ? 1 : 2);
        Replace(ch + "Tsamp", SamplingTime(vb::CDbl(Cell(ch + "SampAv")), kRates[rateCode]));
      });
    }
  }

  // The sampling list's entry that programs the count of samples the
  // module averages (the nearest, as a slow rate rounds several times to
  // one count); else the time in milliseconds, rounded half to even (a
  // long time at a slow rate needs more than 16 bits).
  std::string SamplingTime(double held, double rate) {
    const double ms = held / (rate * 0.001);
    std::string best = std::to_string(vb::CLng(vb::Value(ms))) + "mS";
    double nearest = std::numeric_limits<double>::infinity();
    for (const std::string& entry : modVyrScript::EntriesOfList(env.Store(), ch + "Tsamp", settings, moduleId)) {
      // As programming counts it: the time over the sample period.
      const double count = vb::CLng(vb::Value(vb::Divide(vb::Val(entry) * 0.001, 1.0 / rate)));
      if (count != held || std::fabs(vb::Val(entry) - ms) >= nearest) continue;
      nearest = std::fabs(vb::Val(entry) - ms);
      best = entry;
    }
    return best;
  }

  bool PcSpecial() {
    trap.Step([&] { Place(ch + "HoldTy", Place16(vb::CLng(Cell(ch + "HoldTy")))); });
    trap.Step([&] { Place(ch + "LookUp", Place16(vb::CLng(Cell(ch + "LookUp")))); });
    const bool ok = Table(true);
    // The type came as a direct key: its class tells which span the
    // scale cells hold.
    const std::string type = Setting(ch + "Type", ch + "NotSet");
    if (type == ch + "NotSet" || type == ch + "OvrWrt") return ok;
    const std::string kind = vb::Mid(type, 3, 2);
    if (kind == "Dc" || kind == "Ac" || kind == "Di" || kind == "Lo") EngineeringSpan();
    else if (kind == "Re") ResistanceSpan();
    else InputSpan();
    return ok;
  }

  // The channel's table: a user table's slot is in TableL and is read
  // back into a new table record; a system table leaves TableL 0 and
  // the unit in LookUp, and its slot is the last table the channel
  // formula names, its description telling which system table it was.
  // False only when a user table could not be read back. A PC special's
  // table slot is read whatever the use flags say.
  bool Table(bool pcSpecial) {
    bool ok = true;
    trap.Step([&] {
      const vb::Long slot = vb::CLng(Cell(ch + "TableL"));
      if (!InUse() && !(pcSpecial && slot > 0)) return;
      if (slot > 0) {
        std::string code;
        if (!ReadTable(env, Place16(slot), code, image, moduleId)) {
          ok = false;
          return;
        }
        Replace(ch + "TableL", code);
        table_ = TableKind::User;
        return;
      }
      const vb::Integer named = LastFormulaTableSlot(vb::CStr(Cell(ch + "Formul")));
      if (named < 1 || named > kTableSlots) return;
      const std::string code = SystemTableOfSlot(env, named, image, moduleId);
      if (code.empty()) return;
      Replace(ch + "TableL", code);
      table_ = TableKind::System;
    });
    return ok;
  }

  // Each channel has its own bit: another channel's overwrite (or being
  // out of use) never costs this one its settings.
  bool InUse() const { return !(env.state.SetupFlagByte & kUnusedBit[index]); }

  bool Ordinary() {
    trap.Step([&] { Place(ch + "HoldTy", Place16(vb::CLng(Cell("HoldTy")))); });
    if (!Table(false)) return false;
    vb::Long m1 = 0;
    trap.Step([&] { m1 = vb::CLng(Cell("M1Sel")); });
    if (m1 == 3) trap.Step([&] { Place(ch + "LookUp", Place16(vb::CLng(Cell("PtLookUp")))); });
    switch (m1) {
      case 1: DcAc("Dc"); break;
      case 2: DcAc("Ac"); break;
      case 3: Temperature(); break;
      case 4: Resistor(); ResistanceSpan(); break;
      case 5: LowLevel(); break;
      case 6: return true;  // frequency input on D1: nothing more here
      default: env.Report(ReportErrorShowTrace, "!! Menu 1 unknown."); return true;
    }
    InputSpan();
    return true;
  }

  // The input span programming wrote into the span cells, where the unit
  // of the add-on's menus gave no other value for it. Cells of no width
  // hold no span: programming writes none for a record without one (an
  // RTD or thermocouple through its system table), and "0 to 0" is no
  // input a channel has.
  void InputSpan() {
    if (Setting(ch + "Type", ch + "NotSet") == ch + "NotSet") return;
    trap.Step([&] {
      const vb::Single lo = vb::CSng(Cell(ch + "ValMin")), hi = vb::CSng(Cell(ch + "ValMax"));
      if (lo == hi) return;
      if (Setting(ch + "ValMin", "").empty()) Replace(ch + "ValMin", SingleText(lo));
      if (Setting(ch + "ValMax", "").empty()) Replace(ch + "ValMax", SingleText(hi));
    });
  }

  void DcAc(const std::string& prefix) {
    double m2 = 0, s = 0;
    trap.Step([&] { m2 = vb::CDbl(Cell("M2Sel")); });
    trap.Step([&] { s = vb::CDbl(Cell(ch + "ImpSel")); });
    const auto byInput = [&] {
      if (Within(s, 1, 3)) ByMux(prefix + "V");
      else if (s == 4) ByMux(prefix + "I");
    };
    trap.Step([&] {
      if (m2 == 1 || m2 == 10 || m2 == 11) {
        if (index == 0) byInput();
      } else if (m2 == 5) {
        if (index == 0) ByMux("Di" + prefix);
      } else if (Within(m2, 2, 4) || Within(m2, 6, 9)) {
        byInput();
      } else {
        env.Report(ReportErrorShowTrace, "!! CH1 CH2 QF550 dc/ac menu 2 unknown.");
      }
    });
    trap.Step([&] {
      const vb::Integer o = TypeOrder();
      s = vb::CDbl(Cell(ch + "ImpSel"));
      if (s == 1 && o > 13) DivideLimits();
      else if ((s == 2 || s == 3) && o < 14) MultiplyLimits();
    });
    EngineeringSpan();
  }

  // The engineering span of a dc, ac or low-level channel: scale is k x
  // the range's calibration.
  void EngineeringSpan() {
    InputSpan();
    trap.Step([&] {
      // A user table takes the span from its points (scale 1, offset 0);
      // behind a system table the scale is k alone.
      if (table_ == TableKind::User) return;
      const vb::Single cal = table_ == TableKind::System ? vb::Single{1} : vb::CSng(Cell(ch + "CalFac"));
      if (cal == 0) return;
      SpanFromScale(cal, [&](vb::Single k) { return static_cast<double>(k) * cal; });
    });
  }

  // The engineering span of a resistance without a table: scale is k x the
  // resistance constant of its wiring, in the unit of its mux range.
  void ResistanceSpan() {
    InputSpan();
    trap.Step([&] {
      const std::string mg = GetRangeGroup(env, Setting(ch + "Type", ch + "NotSet"));
      if (table_ != TableKind::None || !mg.starts_with("Re")) return;
      const std::string mux = vb::Hex(vb::Value(Setting(ch + "MuxRan", "")));
      const std::optional<vb::Single> res = ResistanceConstant(mg, mux);
      if (!res || *res == 0) return;
      SpanFromScale(ResistanceScale(1, *res, mux), [&](vb::Single k) { return ResistanceScale(k, *res, mux); });
    });
  }

  // The engineering span from the scale and offset that programming made
  // of it and the input span: scale is k x factor (scaleOf(k) as
  // programming computes it), offset EngMin - ValMin x k.
  template <class ScaleOf>
  void SpanFromScale(double factor, ScaleOf&& scaleOf) {
    const vb::Single scale = vb::CSng(Cell(ch + "ScaFac"));
    const vb::Single offset = vb::CSng(Cell(ch + "OffFac"));
    const vb::Single valMin = ToSingle(vb::Val(Setting(ch + "ValMin", "")));
    const vb::Single valMax = ToSingle(vb::Val(Setting(ch + "ValMax", "")));
    if (valMax == valMin) return;
    const double k = static_cast<double>(scale) / factor;
    const double engMin = offset + valMin * k;
    const double engMax = engMin + k * (static_cast<double>(valMax) - valMin);
    // As programming computes them, in single precision.
    auto same = [&](const std::string& lo, const std::string& hi) {
      try {
        const vb::Single el = ToSingle(vb::Val(lo)), eh = ToSingle(vb::Val(hi));
        const vb::Single kk = ToSingle(vb::Divide(ToSingle(static_cast<double>(eh) - el),
                                                  ToSingle(static_cast<double>(valMax) - valMin)));
        return ToSingle(scaleOf(kk)) == scale && ToSingle(static_cast<double>(el) - static_cast<double>(valMin) * kk) == offset;
      } catch (...) {
        return false;
      }
    };
    const auto [lo, hi] = ShortestSamePair(engMin, engMax, same);
    if (lo.empty()) return;
    Replace(ch + "EngMin", lo);
    Replace(ch + "EngMax", hi);
  }

  // The input's unit: the place programming wrote into the unit cell of a
  // channel without a table; of two units at one place, the range's.
  void Unit() {
    if (table_ != TableKind::None) return;
    trap.Step([&] {
      const std::string type = Setting(ch + "Type", ch + "NotSet");
      if (type == ch + "NotSet" || type == ch + "OvrWrt") return;
      const vb::Long place = vb::CLng(Cell(ch + "RanUnt"));
      if (place <= 0 || place >= modVyrScript::kNotInList) return;
      const std::string unit =
          modVyrScript::EntryAtPlace(env.Store(), "RanUnt", Place16(place), RangeDetail(env, type, ch + "RanUnt"));
      if (!unit.empty()) Replace(ch + "RanUnt", unit);
    });
  }

  // The cell holds the code as a byte, which the read-back copies in
  // decimal (the range lookups want it so); the setting is the
  // hexadecimal text that programming takes.
  void MuxRangeAsHex() {
    trap.Step([&] {
      const std::string code = Setting(ch + "MuxRan", "");
      if (!code.empty()) Replace(ch + "MuxRan", vb::Hex(vb::Value(code)));
    });
  }

  void Temperature() {
    double m2 = 0;
    trap.Step([&] { m2 = vb::CDbl(Cell("M2Sel")); });
    trap.Step([&] {
      if (m2 == 1 || m2 == 3 || m2 == 5) {
        if (m2 == 1 && index == 1) NotSet();
        else ByOrder(vb::CInt(Cell("TCType")), "TC");
      } else if (m2 == 2) {
        if (index == 1) NotSet();
        else ByOrder(vb::CInt(Cell("PtType")), "Pt" + Wires() + "w");
      } else if (m2 == 4 || m2 == 6) {
        ByOrder(vb::CInt(Cell("PtType")), "Pt2w");
      } else {
        env.Report(ReportErrorShowTrace, "!! CH1 CH2 QF550 Temperature menu 2 unknown.");
      }
    });
    // The module holds no engineering span for a temperature: the record's
    // range limits give it; a new record has none, and its Verify asks for
    // the span in the unit the module holds.
    trap.Step([&] {
      const std::string lo = Setting(ch + "RanMin", ""), hi = Setting(ch + "RanMax", "");
      if (lo.empty() || hi.empty()) return;
      Replace(ch + "EngMin", lo);
      Replace(ch + "EngMax", hi);
    });
  }

  void Resistor() {
    double m2 = 0;
    trap.Step([&] { m2 = vb::CDbl(Cell("M2Sel")); });
    trap.Step([&] {
      if (m2 == 1) {
        if (index == 0) ByMux("Re" + Wires() + "w");
        else NotSet();
      } else if (Within(m2, 2, 7)) {
        ByMux("Re2w");
      } else {
        env.Report(ReportErrorShowTrace, "!! CH1 CH2 QF550 Resistor menu 2 unknown.");
      }
    });
    trap.Step([&] {
      const vb::Integer o = TypeOrder();
      const double r = vb::CDbl(Cell("ReConfig"));
      if (r == 1 && o > 1) DivideLimits();
      else if (r != 1 && o < 2) MultiplyLimits();
    });
  }

  void LowLevel() {
    trap.Step([&] {
      if (index == 1) {
        NotSet();
        return;
      }
      ByMux("Lo");
      if (TypeOrder() > 3) DivideLimits();
    });
    if (Setting(ch + "Type", ch + "NotSet") != ch + "NotSet") EngineeringSpan();
  }

  // The digit of the wiring groups ("Pt3w", "Re3w"): 1 + PtConfig.
  std::string Wires() { return vb::CStr(vb::Value(1 + vb::CDbl(Cell("PtConfig")))); }

  void ByMux(const std::string& group) { GetRangeType(env, group, ch, moduleId, settings); }
  void ByOrder(vb::Integer order, const std::string& group) {
    Replace(ch + "Type", GetRangeTypeByOrder(env, order, group, ch));
  }
  void NotSet() { Replace(ch + "Type", ch + "NotSet"); }
  vb::Integer TypeOrder() { return GetRangeOrder(env, Setting(ch + "Type", "1")); }

  // Value limits the add-on keeps in the other unit: a limit of 0 stays as
  // it is when divided.
  void DivideLimits() {
    for (const char* end : {"ValMin", "ValMax"})
      trap.Step([&] {
        const vb::Single v = vb::CSng(Cell(ch + end));
        if (v != 0) Replace(ch + end, SingleText(static_cast<double>(v) / 1000));
      });
  }
  void MultiplyLimits() {
    for (const char* end : {"ValMin", "ValMax"})
      trap.Step([&] { Replace(ch + end, SingleText(static_cast<double>(vb::CSng(Cell(ch + end))) * 1000)); });
  }
  static std::string SingleText(double value) {
    return vb::CStr(vb::Value(ToSingle(value)));
  }

  std::string Setting(const std::string& key, const std::string& def) {
    return modVyrWiz::ResultsReadValue(settings, key, def);
  }
  void Replace(const std::string& key, const std::string& value) {
    modVyrWiz::ResultsReplaceRec(env.script.report, settings, key, value, moduleId);
  }
  void Place(const std::string& key, vb::Integer place) {
    modVyrScript::MakeSettingFromPlaceInList(env.Store(), key, settings, moduleId, place);
  }

  enum class TableKind { None, User, System };
  TableKind table_ = TableKind::None;
};

}  // namespace

bool ReadAnalogInputs(ProgramEnv& env, const bool& pcSpecial, Recordset& settings, Recordset& image,
                      std::string& moduleId) {
  BlockTrap trap(env, "Program A1 A2 error;");
  for (vb::Integer index = 0; index < 2; ++index)
    if (!ChannelReader(env, trap, settings, image, moduleId, index).Read(pcSpecial)) return false;
  return true;
}

}  // namespace vyr::program
