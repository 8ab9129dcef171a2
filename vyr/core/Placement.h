#pragma once
// Where each window stood and how large it was, from one run to the next:
// per-window sections under the program's title in the per-user settings.
// Places are in twips; this is the logic, the windows' side is
// vyr/core/forms/FormPosition.h.
#include <optional>
#include <string>
#include <vector>

#include "platform/vb/Value.h"
#include "vyr/core/Model.h"

namespace vyr {

// A window's edges and size in twips (left and top as the window's own).
struct TwipsPlace {
  vb::Single left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const TwipsPlace&, const TwipsPlace&) = default;
};

enum class WindowState { Normal, Minimized, Maximized };

// The main window's place when nothing is saved, for a screen of the given
// size in twips.
TwipsPlace DefaultPlacement(const PlacementDefaults& defaults, vb::Single screenWidth, vb::Single screenHeight);

// What RestoreFormPosition applies.
struct RestoredPlacement {
  // onlyIfSaved and nothing saved: the window keeps its design place.
  bool keepDesign = false;
  // The section holds a place (its width); else the edges and size are
  // the defaults.
  bool saved = false;
  bool maximized = false;
  // Each edge and size; unset where the stored text is not a number (the
  // window keeps that property as it was).
  std::optional<vb::Single> left, top, width, height;
  // Where the dialog's owner stood when the place was saved (twips); unset
  // for a window without one and in files of builds that wrote none.
  std::optional<vb::Single> ownerLeft, ownerTop;
};

// Reads the section's placement; missing values take the defaults.
// Failures of the store are ignored (the defaults apply).
RestoredPlacement ReadFormPosition(const std::string& programTitle, const std::string& section, bool onlyIfSaved,
                                   const TwipsPlace& defaults);
// Saves the placement: a normal window its edges, size and "N" (and, for a
// dialog, where its owner stood), a maximized one only "Y", a minimized one
// nothing. Failures of the store are ignored.
struct TwipsCorner {
  vb::Single left = 0, top = 0;
};
void WriteFormPosition(const std::string& programTitle, const std::string& section, WindowState state,
                       const TwipsPlace& place, const std::optional<TwipsCorner>& owner = std::nullopt);

// A window can be reached when a piece of it at least this large (or all of
// it, when smaller) lies on one of the areas.
inline constexpr vb::Single kReachableWidth = 600;
inline constexpr vb::Single kReachableHeight = 300;
bool IsReachable(const TwipsPlace& place, const std::vector<TwipsPlace>& areas);
// A place that lies off every area is brought onto the first area (the
// primary screen): shrunk to fit and moved the least distance inside it.
// A reachable place, or no area at all, is returned as it is.
TwipsPlace BringOnScreen(const TwipsPlace& place, const std::vector<TwipsPlace>& areas);

}  // namespace vyr
