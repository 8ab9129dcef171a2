#include "vyr/store/DefinitionQueries.h"

#include <array>

#include "platform/db/Errors.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/store/WizardSql.h"

namespace vyr::modVyrWiz {

using platform::db::RecordsetType;

namespace {

template <class MakeSql>
bool OpenDefinition(const StoreEnv& env, std::unique_ptr<Recordset>& rs, MakeSql&& makeSql) {
  return vb::OneHandler(
      [&] {
        auto opened = env.mainDb.OpenRecordset(makeSql(), RecordsetType::Snapshot);
        rs = std::move(opened);
        rs->MoveFirst();
        return true;
      },
      [&](const vb::RuntimeError& e) {
        // No rows is an answer, not a fault.
        if (e.Number() != platform::db::err::NoCurrentRecord) {
          env.prompter.MsgBox(e.Description(), platform::ui::vbCritical, env.model.programTitle);
        }
        return false;
      });
}

}  // namespace

bool OpenRangeDetails(const StoreEnv& env, std::unique_ptr<Recordset>& rs, const std::string& rangeType) {
  return OpenDefinition(env, rs, [&] {
    return "SELECT RangeDet.Type, RangeDet.Value, ModuleKeys.*, Range.About\r\n"
           "FROM Range INNER JOIN (ModuleKeys INNER JOIN RangeDet ON ModuleKeys.Key = RangeDet.Key) "
           "ON Range.Type = RangeDet.Type\r\n"
           "WHERE RangeDet.Type=" +
           SqlText(rangeType) + ";";
  });
}

bool OpenMenu2Group(const StoreEnv& env, std::unique_ptr<Recordset>& rs, const std::string& mgrp) {
  return OpenDefinition(env, rs, [&] { return modWizShared::MakeMenu2Sql(modWizShared::wtNewModule, mgrp); });
}

bool OpenStandardSteps(const StoreEnv& env, std::unique_ptr<Recordset>& rs, const std::string& std) {
  return OpenDefinition(env, rs, [&] {
    return "SELECT * from StandSteps\r\nWhere StandSteps.Std = " + SqlText(std) +
           "\r\nORDER BY StandSteps.Step;";
  });
}

namespace {

// The control functions in the order an input's use is decided.
struct ControlFunction {
  const char* key;
  const char* inputName;  // in usage texts and the "Must define" line
  const char* usedBy;
};
constexpr std::array<ControlFunction, 4> kFunctions{{
    {"ObjHold", "'Hold Input'", "used by Hold"},
    {"ObjReset", "'Reset Input'", "used by Reset"},
    {"ObjTare", "'Tare Input'", "used by Tare"},
    {"ObjEnabl", "'Enable Input'", "used by Enable"},
}};

// What a pulse input is set up as.
struct PulseInput {
  enum Kind { NotSet, Unlisted, NoControl, Control } kind;
  std::string description;  // its range's, for NoControl and Control
  const ControlFunction* function = nullptr;  // Control: the function it serves, if any
};

PulseInput Examine(Recordset& results, Recordset& ranges, const std::string& d) {
  const std::string type = ResultsReadValue(results, d + "Type", d + "NotSet");
  if (type == d + "NotSet") return {PulseInput::NotSet, {}};
  ranges.FindFirst("Type =" + SqlText(type));
  if (ranges.NoMatch()) {
    // A type the ranges do not know cannot make the input a control input.
    ResultsDeleteRec(results, d + "Contro");
    return {PulseInput::Unlisted, {}};
  }
  PulseInput in{PulseInput::NoControl, modVyr::VarToStr(ranges.Get("Description"))};
  if (ResultsReadValue(results, d + "Contro", "N") != "Y") return in;
  in.kind = PulseInput::Control;
  for (const auto& f : kFunctions) {
    if (ResultsReadValue(results, f.key, "") == d) {
      in.function = &f;
      break;
    }
  }
  return in;
}

std::string Usage(const PulseInput& in) {
  switch (in.kind) {
    case PulseInput::NoControl: return in.description;
    case PulseInput::Control: return in.function ? in.function->inputName : "None";
    default: return "None";
  }
}

std::string Described(const PulseInput& in) {
  switch (in.kind) {
    case PulseInput::NotSet: return "is free to allocate";
    case PulseInput::Unlisted: return " is free to allocate";
    case PulseInput::NoControl: return in.description + "' cannot be a control input";
    case PulseInput::Control:
      return in.description + " is " + (in.function ? in.function->usedBy : "free to allocate");
  }
  return {};
}

}  // namespace

bool CheckControlInputs(const StoreEnv& env, Recordset& results, const std::string& controlKey,
                        std::string& inputOrText, std::string& d1Use, std::string& d2Use) {
  auto ranges = env.mainDb.OpenRecordset("SELECT Range.Type, Range.Description, Range.Ch, Range.Mg FROM Range;",
                                         RecordsetType::Snapshot);
  d1Use = Usage(Examine(results, *ranges, "D1"));
  d2Use = Usage(Examine(results, *ranges, "D2"));

  const std::string input = ResultsReadValue(results, controlKey, "");
  if (!input.empty()) {
    if (ResultsReadValue(results, input + "Contro", "N") == "Y") {
      inputOrText = input;
      return true;
    }
    ResultsDeleteRec(results, controlKey);
  }

  std::string name = controlKey;
  for (const auto& f : kFunctions)
    if (controlKey == f.key) name = f.inputName;
  std::string msg = "Must define " + name + "\r\n";
  for (const char* d : {"D2", "D1"}) {
    msg += modVyrScript::ChannelName(d);
    msg += Described(Examine(results, *ranges, d));
    msg += ", ";
  }
  inputOrText = msg;
  return false;
}

void ShowTableOutRange(Recordset& lookRs, std::string& minText, std::string& maxText) {
  vb::Single lowest = lookRs.Get("Out").ToSingle();
  vb::Single highest = lowest;
  lookRs.MoveFirst();
  for (; !lookRs.Eof(); lookRs.MoveNext()) {
    const vb::Single out = lookRs.Get("Out").ToSingle();
    highest = modVyr::MaxSingle(highest, out);
    lowest = modVyr::MinSingle(lowest, out);
  }
  minText = vb::Format(vb::Value(lowest), "General Number");
  maxText = vb::Format(vb::Value(highest), "General Number");
}

}  // namespace vyr::modVyrWiz

namespace vyr::modVyrScript {

std::string GetRangeValue(const StoreEnv& env, const std::string& key, const std::string& rangeType) {
  std::string sql = "SELECT RangeDet.Value FROM RangeDet WHERE RangeDet.Type=" + SqlText(rangeType) +
                    " AND RangeDet.Key =" + SqlText(key) + ";";
  std::unique_ptr<platform::db::Recordset> rs;
  try {
    if (!modVyr::OpenQuery(env.mainDb, rs, sql, true, false)) return "";
    return modVyr::VarToStr(rs->Get(0));
  } catch (const vb::RuntimeError&) {
    return "";
  }
}

}  // namespace vyr::modVyrScript
