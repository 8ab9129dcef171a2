// The analog inputs A1 and A2 into the image, and the channel formula's
// hold token that the pulse inputs share.
#include <memory>
#include <optional>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/AnalogInByte.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/program/AnalogChannel.h"
#include "vyr/program/AnalogInputs.h"
#include "vyr/program/LookupTables.h"
#include "vyr/store/ListSettings.h"
#include "vyr/store/LookTable.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptAccess.h"

namespace vyr::program {

namespace {

using platform::db::Recordset;
using modVyrScript::GetPlaceInList;
using modVyrScript::MakeSettingFromPlaceInList;
using modVyrScript::ReadAndGetPlaceInList;
using modVyrWiz::ResultsReadValue;

// What the models do differently with a channel that is not in use.
struct AnalogRules {
  bool overwrittenIsUnused;   // "<ch>OvrWrt" puts the channel out of use too
  bool unusedWritesEngUnit;   // "<ch>EngUnt" := "NotSet" for a channel out of use
};
const AnalogRules& RulesFor(DeviceModel device) {
  static const AnalogRules taldo{true, false};
  static const AnalogRules merin{false, true};
  return ByModel(device, taldo, merin);
}

// Mux ranges whose resistance constant is in ohms against the kilo-ohm
// ranges.
bool InReKtTimesThousand(const std::string& mux) {
  return MuxIn(mux, {"27", "1E", "67", "3C", "33", "7C", "24", "1B", "64"});
}
bool ResSpanTimesHundred(const std::string& mux) { return MuxIn(mux, {"27", "3C", "24"}); }

// A working value of the channel: empty until computed, and empty again
// when its computation failed, so that nothing stale is written.
using Working = std::optional<vb::Single>;

// The hold token a hold type adds to the channel formula; "" for none.
std::string HoldToken(vb::Integer holdType, const std::string& i) {
  switch (holdType) {
    case 1: return "M" + i;
    case 2: return "HM" + i;
    case 3: return "R" + i + "m" + i + ">M" + i;
    case 4: return "R" + i + "m" + i + "<M" + i;
    case 5: return "t" + i;
    default: return {};
  }
}

// One channel's programming: the block's steps over the channel's working
// values, each step under the block's trap.
class Channel : public AnalogChannel {
 public:
  using AnalogChannel::AnalogChannel;

  void Program() {
    Write("LookUp", vb::Value(vb::Integer{1}));
    std::string type = ch + "NotSet";
    trap.Step([&] { type = Setting("Type", ch + "NotSet"); });
    if (NotInUse(type)) {
      ProgramUnused();
      return;
    }
    env.state.SetupFlagByte &= static_cast<uint8_t>(~kUnusedBit[index]);
    if (index == 1)
      trap.Step([&] {
        if (ResultsReadValue(settings, "A2CurSOn", "Fail") == "Fail")
          env.Report(ReportErrorShowTrace, modVyr::GetMessage(env.model(), env.script.mainDb, "NoCurFlag"));
      });
    trap.Step([&] {
      mg_ = Setting("Mg", "");
      kind2_ = vb::Left(mg_, 2);
    });
    trap.Step([&] { tsamp_ = vb::Val(Setting("Tsamp", "")); });
    Sampling();
    if (config_) Write("Config", vb::Value(*config_));
    if (rate_) trap.Step([&] { Write("SampAv", vb::Value(vb::Divide(tsamp_ * 0.001, 1.0 / *rate_))); });
    Calibration();
    Limits();
    Table();
    Scaling();
    Download();
    Formula();
    trap.Step([&] {
      const vb::Integer hold = Place(ch + "HoldTy");
      WriteHoldFormula(env, moduleId, image, hold, index, formula_);
    });
  }

 private:
  bool NotInUse(const std::string& type) const {
    return type == ch + "NotSet" || (RulesFor(env.model().device).overwrittenIsUnused && type == ch + "OvrWrt");
  }

  void ProgramUnused() {
    Write("Config", vb::Value(vb::Integer{0}));
    if (RulesFor(env.model().device).unusedWritesEngUnit) WriteText("EngUnt", "NotSet");
    Write("TableL", vb::Value(vb::Integer{0}));
    Write("HoldTy", vb::Value(vb::Integer{1}));
    env.state.SetupFlagByte |= kUnusedBit[index];
  }

  // Rate code and configuration byte; an AC channel also gets the fast
  // sampling choice in its settings.
  void Sampling() {
    trap.Step([&] {
      uint8_t config = kAnalogInEnabled;
      if (kind2_ == "Ac") {
        config += kAnalogInAc;
        if (tsamp_ > 500) {
          config += 2 << kAnalogInRateShift;
          SetRate(2, 900);
        } else {
          config += 3 << kAnalogInRateShift;
          SetRate(3, 3972);
        }
      } else if (Place(ch + "SamRat") == 1) {
        if (Place("MainsFre") == 1) {
          SetRate(0, 50);
        } else {
          config += 1 << kAnalogInRateShift;
          SetRate(1, 60);
        }
      } else {
        config += 2 << kAnalogInRateShift;
        SetRate(2, 900);
      }
      config_ = config;
    });
    if (kind2_ == "Ac")
      trap.Step([&] { MakeSettingFromPlaceInList(env.Store(), ch + "SamRat", settings, moduleId, 2); });
  }
  void SetRate(int code, int rate) {
    rateCode_ = code;
    rate_ = rate;
  }

  // The factory calibration of the channel's mux range at its rate (read
  // from the module when the image lacks it).
  void Calibration() {
    trap.Step([&] { mux_ = Setting("MuxRan", ""); });
    if (!rateCode_) return;
    trap.Step([&] {
      vb::Single cal = vb::CSng(Cell(mux_ + "S" + std::to_string(*rateCode_)));
      if (kind2_ == "Ac" && index == 1) cal = -cal;
      cal_ = cal;
    });
    if (cal_) Write("CalFac", vb::Value(*cal_));
    Write("MulFac", vb::Value(vb::Integer{1}));
  }

  void Limits() {
    trap.Step([&] { engMin_ = Number("EngMin"); });
    trap.Step([&] { engMax_ = Number("EngMax"); });
    trap.Step([&] { valMin_ = Number("ValMin"); });
    trap.Step([&] { valMax_ = Number("ValMax"); });
    trap.Step([&] { tableCode_ = Setting("TableL", "None"); });
    // The input span goes into the channel's span cells: the add-on menus
    // change their unit where the display needs it, and the read-back
    // turns them back into the limits.
    if (valMin_) Write("ValMin", vb::Value(*valMin_));
    if (valMax_) Write("ValMax", vb::Value(*valMax_));
  }

  // k, the engineering span over the input span, is worked out inside each
  // formula that uses it: a thermocouple or a table channel needs none, and
  // its page stores no input span (the table gives it), so nothing divides
  // by a span that was never set; a formula that does need it fails alone.
  bool SpansKnown() const { return engMin_ && engMax_ && valMin_ && valMax_; }
  vb::Single K() const {
    const vb::Single eng = ToSingle(static_cast<double>(*engMax_) - *engMin_);
    const vb::Single val = ToSingle(static_cast<double>(*valMax_) - *valMin_);
    return ToSingle(vb::Divide(eng, val));
  }

  // The channel's own lookup table takes the next slot.
  void Table() {
    if (tableCode_ == "None") {
      Write("TableL", vb::Value(vb::Integer{0}));
      trap.Step([&] {
        Write("RanUnt", vb::Value(GetPlaceInList(env.Store(), "RanUnt", Setting("RanUnt", "N"))));
      });
      return;
    }
    trap.Step([&] {
      std::string text;
      if (!modVyrScript::OpenLookTable(env.Store(), table_, tableCode_, text, system_)) {
        tableCode_ = "Fail";
        env.Report(ReportErrorShowTrace, text);
        return;
      }
      slot_ = TakeInputTableSlot(env.state);
      trap.Step([&] { WriteTableAbout(env, *slot_, text, image, moduleId); });
      if (system_) {
        Write("TableL", vb::Value(vb::Integer{0}));
        unitIndex_ = Place(ch + "LookUp");
        Write("LookUp", vb::Value(unitIndex_));
      } else {
        Write("TableL", vb::Value(*slot_));
        unitIndex_ = 0;
      }
    });
  }

  void Scaling() {
    const bool none = tableCode_ == "None";
    if (kind2_ == "Re" || kind2_ == "Pt") {
      Resistance();
      if (res_ && cal_)
        trap.Step([&] {
          const vb::Single con = vb::CSng(Cell("Cs" + i + "con"));
          double inReKt = vb::Divide(static_cast<double>(ToSingle(static_cast<double>(con) * *res_)), *cal_);
          if (InReKtTimesThousand(mux_)) inReKt *= 1000;
          Write("InReKt", vb::Value(ToSingle(inReKt)));
        });
      if (!none) {
        WriteScale(vb::Single{1}, vb::Single{0});
      } else {
        WriteScale(Computed([&] { return ResistanceScale(K(), *res_, mux_); }, SpansKnown() && res_), Offset());
      }
    } else if (MuxIn(kind2_, {"Dc", "Ac", "Di", "Po", "Lo"})) {
      if (none) WriteScale(Computed([&] { return static_cast<double>(K()) * *cal_; }, SpansKnown() && cal_), Offset());
      else if (system_) WriteScale(Computed([&] { return K(); }, SpansKnown()), Offset());
      else WriteScale(vb::Single{1}, vb::Single{0});
    } else if (kind2_ == "TC") {
      WriteScale(cal_, vb::Single{0});
    } else {
      env.Report(ReportErrorShowTrace, "Unknown MgType;" + mg_);
    }
  }

  // The resistance constant: the mux range's own for two wires; on A1 the
  // sum of the two constants of the three- and four-wire ranges.
  void Resistance() {
    if (vb::Right(mg_, 2) != "2w" && index != 0) {
      // No constant exists for this wiring on A2: what needs one is left out.
      env.Report(ReportErrorShowTrace, modVyr::GetMessage(env.model(), env.script.mainDb, "FuncNotCh2"));
      return;
    }
    trap.Step([&] { res_ = ResistanceConstant(mg_, mux_); });
  }

  Working Offset() {
    return Computed([&] { return static_cast<double>(*engMin_) - static_cast<double>(*valMin_) * K(); },
                    SpansKnown());
  }

  // A computed working value; empty when an input is missing or the
  // computation fails (the failure is reported by the trap).
  template <class F>
  Working Computed(F&& f, bool inputsKnown) {
    if (!inputsKnown) return std::nullopt;
    Working out;
    trap.Step([&] { out = ToSingle(f()); });
    return out;
  }

  void WriteScale(Working scale, Working offset) {
    if (scale) Write("ScaFac", vb::Value(*scale));
    if (offset) Write("OffFac", vb::Value(*offset));
  }

  void Download() {
    if (!slot_) return;
    Working span;
    if (kind2_ == "Re") span = Computed([&] { return *res_ * (ResSpanTimesHundred(mux_) ? 100.0 : 0.1); }, res_.has_value());
    else if (kind2_ == "Pt") span = Computed([&] { return *res_ * 100.0; }, res_.has_value());
    else if (kind2_ == "TC") span = vb::Single{100};
    else span = Computed([&] { return *cal_ * 100.0; }, cal_.has_value());
    if (!span) return;
    trap.Step([&] { ProgramTable(env, unitIndex_, *span, table_, *slot_, image, moduleId); });
  }

  // The formula names only tables this channel opened itself.
  void Formula() {
    const std::string own = slot_ ? "@" + std::to_string(*slot_ - 1) : "";
    if (kind2_ == "Re" || kind2_ == "Pt") {
      formula_ = "zp" + i + "s" + i + own;
    } else if (MuxIn(kind2_, {"Dc", "Ac", "Di", "Po", "Lo"})) {
      formula_ = "zs" + i + own;
    } else if (kind2_ == "TC") {
      const std::optional<vb::Integer> reverse = ReverseTable();
      if (slot_ && reverse)
        formula_ = "aa-J@" + std::to_string(*reverse - 1) + "zs" + i + "+@" + std::to_string(*slot_ - 1);
      else
        formula_ = "zs" + i + own;
    }
  }

  // The thermocouple's reverse table (the forward code ending in "R") takes
  // the next slot; its slot when it was opened and downloaded.
  std::optional<vb::Integer> ReverseTable() {
    std::optional<vb::Integer> slot;
    trap.Step([&] {
      const std::string reverseCode = vb::Left(tableCode_, vb::Len(tableCode_) - 1) + "R";
      std::unique_ptr<Recordset> reverse;
      std::string text;
      bool isSystem = false;
      if (!modVyrScript::OpenLookTable(env.Store(), reverse, reverseCode, text, isSystem)) {
        env.Report(ReportErrorShowTrace, text);
        return;
      }
      const vb::Integer m = TakeInputTableSlot(env.state);
      WriteTableAbout(env, m, text, image, moduleId);
      slot = m;
      ProgramTable(env, 0, 100, reverse, m, image, moduleId);
    });
    return slot;
  }

  std::string Setting(const std::string& field, const std::string& def) {
    return ResultsReadValue(settings, ch + field, def);
  }
  vb::Single Number(const std::string& field) { return ToSingle(vb::Val(Setting(field, ""))); }
  vb::Integer Place(const std::string& key) { return ReadAndGetPlaceInList(env.Store(), key, settings, moduleId); }
  void Write(const std::string& field, const vb::Value& value) {
    trap.Step([&] {
      env.state.LastWriteResult = modVyrScript::ScriptWriteValueTo(env.script, moduleId, image, value, ch + field);
    });
  }
  void WriteText(const std::string& field, const std::string& text) {
    trap.Step([&] {
      env.state.LastWriteResult = modVyrScript::ScriptWriteTxtValueTo(env.script, moduleId, image, text, ch + field);
    });
  }

  std::string mg_, kind2_, mux_;
  std::string tableCode_ = "None";  // working copy of the table code ("Fail" when it did not open)
  double tsamp_ = 0;
  std::optional<uint8_t> config_;
  std::optional<int> rateCode_, rate_;
  Working cal_, res_, engMin_, engMax_, valMin_, valMax_;
  std::unique_ptr<Recordset> table_;
  bool system_ = false;
  std::optional<vb::Integer> slot_;  // the slot of the channel's own table, once opened
  vb::Integer unitIndex_ = 0;
  std::string formula_;
};

}  // namespace

bool ProgramAnalogInputs(ProgramEnv& env, Recordset& settings, Recordset& image, std::string& moduleId) {
  BlockTrap trap(env, "Program A1 A2 error;");
  for (vb::Integer index = 0; index < 2; ++index) Channel(env, trap, settings, image, moduleId, index).Program();
  return true;
}

void WriteHoldFormula(ProgramEnv& env, const std::string& moduleId, Recordset& image, vb::Integer holdType,
                      vb::Integer channelIndex, std::string& formula) {
  const std::string ch = modVyrWiz::ChannelKey(channelIndex);
  env.state.LastWriteResult = modVyrScript::ScriptWriteValueTo(env.script, moduleId, image, vb::Value(holdType), ch + "HoldTy");
  formula += HoldToken(holdType, std::to_string(channelIndex));
  env.state.LastWriteResult = modVyrScript::ScriptWriteValueTo(env.script, moduleId, image, vb::Value(formula), ch + "Formul");
}

}  // namespace vyr::program
