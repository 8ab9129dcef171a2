#pragma once
// Window: vyr/records/forms/VYR.h
// The module window's block diagram as data: which picture each block shows,
// which overlay marks a block that a pulse input controls, what the enable
// pictures beside the relays show, the control texts of the pulse inputs,
// the connector rails from the sources to the outputs and the standard's
// menu choice. Worked out from the module's described settings rows alone;
// the window draws what it says.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "vyr/core/Model.h"

namespace vyr::records {

// One settings row of the module joined with its key's description
// (BuildModuleKeysSql), every field read as display text.
struct SettingRow {
  std::string key;
  std::string value;
  std::string ch;
  std::string use;
  std::string description;
};

// The module's described settings rows in the order of BuildModuleKeysSql
// (by channel, then description); extraCondition narrows them as there.
std::vector<SettingRow> ReadSettingRows(platform::db::Database& db, const std::string& moduleId,
                                        const std::string& extraCondition = "");

// Blocks 0 to 6 carry pictures: CH1, CH2, P1, P2, O1, RLY1, RLY2.
inline constexpr int kPictureBlocks = 7;
// A rail or output without a line.
inline constexpr uint8_t kNoRail = 255;

// What an enable picture beside a relay shows.
struct EnablePicture {
  enum class Show { Picture, Remove, Overlay } show = Show::Remove;
  std::string tag;      // its base picture: "CoTimer" or "None"
  std::string overlay;  // with Show::Overlay, drawn over tag ("" changes nothing)
};

struct Diagram {
  // False: fewer than two described rows; nothing below was worked out
  // and the window keeps what it shows, apart from the cleared pictures.
  bool drawn = false;
  // Picture keys of blocks 0 to 6 (kept from before when no row names one)
  // and the overlay drawn over each ("" for none).
  std::array<std::string, kPictureBlocks> tags;
  std::array<std::string, kPictureBlocks> overlays;
  std::array<EnablePicture, 2> enables;
  std::string p1ControlText;
  std::string p2ControlText;
  // The rail of O1, R1 and R2 (or kNoRail) and the SourceNo each rail carries.
  std::array<uint8_t, 3> outputRail{kNoRail, kNoRail, kNoRail};
  std::array<uint8_t, 3> railSource{kNoRail, kNoRail, kNoRail};
  // The standard's menu group and item ("StanMain", "StanDeta").
  std::string stanMain;
  std::string stanDeta;
};

// The diagram of rows; previousTags are the blocks' picture keys before.
Diagram BuildDiagram(const Model& model, const std::vector<SettingRow>& rows,
                     const std::array<std::string, kPictureBlocks>& previousTags);

// The design picture keys of blocks 0 to 6, none of them a picture.
std::array<std::string, kPictureBlocks> DesignTags();

// The description of a new module from its standard: the Menu1 description
// of the menu group, a blank and the Menu2 description of the item. A value
// that is no number, or a look-up that finds nothing, leaves its part out
// (empty when both are), so no query's failure text becomes a description.
std::string StandardDescription(platform::db::Database& db, const std::string& stanMain,
                                const std::string& stanDeta);

// Where a connector line ends, in twips on the module window.
struct LineEnd {
  int32_t x = 0;
  int32_t y = 0;
};
struct RailLine {
  LineEnd output;  // left edge of the output block, half way down
  LineEnd source;  // right edge of the source, half way down
  uint8_t rail = 0;
};
// The lines to draw for a diagram's rails, O1 first.
std::vector<RailLine> RailLines(const Diagram& diagram);
// The three segments of a line on its rail (x = 2100 + 100 * rail), as
// points from the output to the source.
std::array<LineEnd, 4> JoinPoints(const RailLine& line);
// The rail's colour as 0xRRGGBB: dark blue, green, cyan.
uint32_t RailColour(uint8_t rail);

}  // namespace vyr::records
