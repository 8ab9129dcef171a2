#include "vyr/records/ModuleDiagram.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/db/Recordset.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/records/ModuleLayout.h"
#include "vyr/store/Names.h"

namespace vyr::records {

namespace {

// The relay actions each model's diagram knows: those that run the relay's
// timer (enable picture "CoTimer"), those that take it away (the pulse
// width actions) and the latching ones, which a pulse input resets.
struct RelayRules {
  std::vector<std::string> timerActions;
  std::vector<std::string> noTimerActions;
  std::vector<std::string> latchingActions;
};

const RelayRules& RelayRulesOf(DeviceModel device) {
  static const RelayRules taldo{
      {"Direct", "Reverse", "Window", "Dir.LatOn", "Rev.Win.", "Rev.LatOff", "Rev.LatOn", "Dir.LatOff"},
      {"Direct PWM", "Reverse PWM"},
      {"Dir.LatOn", "Rev.LatOff", "Dir.LatOff", "Rev.LatOn"}};
  static const RelayRules merin{{"Direct", "Reverse", "Window", "Latch", "Rev.Win.", "Rev.Latch"},
                                {"Direct PWM", "Reverse PWM"},
                                {"Latch", "Rev.Latch"}};
  return ByModel(device, taldo, merin);
}

bool In(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The first row of key, as a find on the rows would place it.
const SettingRow* Find(const std::vector<SettingRow>& rows, const std::string& key) {
  for (const SettingRow& row : rows)
    if (SameText(row.key, key)) return &row;
  return nullptr;
}

// The block of a picture channel, -1 for the other channels.
int BlockOfChannel(const std::string& ch) {
  static const std::array<const char*, kPictureBlocks> channels{"A1", "A2", "D1", "D2", "O1", "R1", "R2"};
  for (int b = 0; b < kPictureBlocks; ++b)
    if (ch == channels[static_cast<size_t>(b)]) return b;
  return -1;
}

// The reset overlay of a block whose control key is key.
std::string ResetOverlay(const std::vector<SettingRow>& rows, const std::string& key) {
  const SettingRow* row = Find(rows, key);
  if (!row) return "D-ResHol";
  if (row->value == "D1") return "D1ResHol";
  if (row->value == "D2") return "D2ResHol";
  if (row->value == "D?") return "D-ResHol";
  return "";
}

}  // namespace

std::vector<SettingRow> ReadSettingRows(platform::db::Database& db, const std::string& moduleId,
                                        const std::string& extraCondition) {
  std::vector<SettingRow> rows;
  auto rs = db.OpenRecordset(modVyr::BuildModuleKeysSql(moduleId, extraCondition),
                             platform::db::RecordsetType::Snapshot);
  for (; !rs->Eof(); rs->MoveNext()) {
    rows.push_back({modVyr::VarToStr(rs->Get("Key")), modVyr::VarToStr(rs->Get("txtValue")),
                    modVyr::VarToStr(rs->Get("Ch")), modVyr::VarToStr(rs->Get("Use")),
                    modVyr::VarToStr(rs->Get("Description"))});
  }
  rs->Close();
  return rows;
}

std::array<std::string, kPictureBlocks> DesignTags() { return {"A1", "A2", "D1", "D2", "AU", "O1", "R1"}; }

Diagram BuildDiagram(const Model& model, const std::vector<SettingRow>& rows,
                     const std::array<std::string, kPictureBlocks>& previousTags) {
  Diagram d;
  d.tags = previousTags;
  for (EnablePicture& e : d.enables) e.tag = "None";
  if (rows.size() < 2) return d;
  d.drawn = true;

  const RelayRules& relays = RelayRulesOf(model.device);
  std::array<std::string, kPictureBlocks> mode;
  mode.fill("None");
  std::array<std::string, 2> powerEnable;

  int b = 2;
  for (const SettingRow& row : rows) {
    const int block = BlockOfChannel(row.ch);
    if (block >= 0) b = block;
    const std::string& k = row.key;
    if (k == "StanMain") {
      d.stanMain = row.value;
    } else if (k == "StanDeta") {
      d.stanDeta = row.value;
    } else if (k == "A1HoldTy" || k == "A2HoldTy" || k == "D1HoldTy" || k == "D2HoldTy") {
      mode[static_cast<size_t>(b)] = row.value;
    } else if (k == "ObjTare" || k == "ObjHold" || k == "ObjReset" || k == "ObjEnabl") {
      if (row.value == "D1") d.p1ControlText = row.description;
      if (row.value == "D2") d.p2ControlText = row.description;
    } else if (k == "R1PowEna") {
      powerEnable[0] = row.value;
    } else if (k == "R2PowEna") {
      powerEnable[1] = row.value;
    } else if (k == "R1Action" || k == "R2Action") {
      mode[static_cast<size_t>(b)] = row.value;
      if (b == 5 || b == 6) {
        std::string& tag = d.enables[static_cast<size_t>(b - 5)].tag;
        if (In(relays.timerActions, row.value)) tag = "CoTimer";
        else if (In(relays.noTimerActions, row.value)) tag = "None";
      }
    } else if (k == "FiGraphi" || k == "VyGraphi") {
      // Pictures of the text blocks: not drawn.
    } else if (row.use == "g" && block >= 0) {
      // Only a picture channel's own row names its picture: the text
      // blocks' picture rows sort among them and would take a neighbour's.
      d.tags[static_cast<size_t>(b)] = row.value;
    }
  }

  for (int i = 0; i < kPictureBlocks; ++i) {
    const std::string& m = mode[static_cast<size_t>(i)];
    std::string controlKey;
    if (i <= 3) {
      if (m == "Peak" || m == "Valley") controlKey = "ObjReset";
      else if (m == "Tare") controlKey = "ObjTare";
      else if (m == "Hold") controlKey = "ObjHold";
    } else if (i >= 5 && In(relays.latchingActions, m)) {
      controlKey = "ObjReset";
    }
    if (!controlKey.empty()) d.overlays[static_cast<size_t>(i)] = ResetOverlay(rows, controlKey);
  }

  for (size_t j = 0; j < 2; ++j) {
    EnablePicture& e = d.enables[j];
    if (powerEnable[j] != "Y") {
      e.show = e.tag != "None" ? EnablePicture::Show::Picture : EnablePicture::Show::Remove;
      continue;
    }
    e.show = EnablePicture::Show::Overlay;
    const SettingRow* row = Find(rows, "ObjEnabl");
    if (!row || row->value == "D?") e.overlay = "D-ResHol";
    else if (row->value == "D1") e.overlay = "D1Over";
    else if (row->value == "D2") e.overlay = "D2Over";
  }

  static const std::array<const char*, 3> sourceKeys{"O1Source", "R1Source", "R2Source"};
  for (size_t i = 0; i < 3; ++i) {
    const SettingRow* row = Find(rows, sourceKeys[i]);
    if (!row) continue;
    const vb::Integer s = modVyrWiz::SourceCode(model, row->value);
    if (s < 0 || s > 9) continue;
    for (size_t k = 0; k < 3; ++k) {
      if (d.railSource[k] == kNoRail || d.railSource[k] == s) {
        d.railSource[k] = static_cast<uint8_t>(s);
        d.outputRail[i] = static_cast<uint8_t>(k);
        break;
      }
    }
  }
  return d;
}

std::string StandardDescription(platform::db::Database& db, const std::string& stanMain,
                                const std::string& stanDeta) {
  // The values come from the settings, which an imported file may fill:
  // they go into the look-ups only as checked numbers.
  auto lookUp = [&db](const std::string& table, const std::function<std::string()>& where) -> std::string {
    std::string source;
    try {
      source = "SELECT * FROM " + table + " WHERE " + where() + ";";
    } catch (const vb::RuntimeError&) {
      return {};
    }
    std::unique_ptr<platform::db::Recordset> rs;
    if (!modVyr::OpenQuery(db, rs, source, true, false)) return {};
    const std::string description = modVyr::VarToStr(rs->Get("Description"));
    rs->Close();
    return description;
  };
  std::string text = lookUp("Menu1", [&] { return "Mgrp = " + SqlNumber(stanMain); });
  // Item numbers repeat from one menu group to the next: the item is the
  // group's own.
  const std::string item =
      lookUp("Menu2", [&] { return "Mgrp = " + SqlNumber(stanMain) + " AND Itm = " + SqlNumber(stanDeta); });
  if (!item.empty()) text += (text.empty() ? "" : " ") + item;
  return text;
}

std::vector<RailLine> RailLines(const Diagram& diagram) {
  std::vector<RailLine> lines;
  for (size_t i = 0; i < 3; ++i) {
    const uint8_t rail = diagram.outputRail[i];
    if (rail == kNoRail) continue;
    const TwipsRect target = kBlockPlaces[i + 4];
    const uint8_t s = diagram.railSource[rail];
    const TwipsRect from = s >= 4 ? MemPlace(s - 4) : kBlockPlaces[s];
    // Half heights are rounded to whole twips as the old runtime rounded.
    auto middle = [](const TwipsRect& r) { return static_cast<int32_t>(std::nearbyint(r.top + r.height / 2.0)); };
    lines.push_back({{target.left, middle(target)}, {from.left + from.width, middle(from)}, rail});
  }
  return lines;
}

std::array<LineEnd, 4> JoinPoints(const RailLine& line) {
  const int32_t r = 2100 + 100 * line.rail;
  return {line.output, LineEnd{r, line.output.y}, LineEnd{r, line.source.y}, line.source};
}

uint32_t RailColour(uint8_t rail) {
  // The old QBasic colours 1 to 3.
  switch (rail) {
    case 0: return 0x000080;
    case 1: return 0x008000;
    default: return 0x008080;
  }
}

}  // namespace vyr::records
