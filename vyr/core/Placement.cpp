#include "vyr/core/Placement.h"

#include <algorithm>

namespace vyr {

TwipsPlace DefaultPlacement(const PlacementDefaults& defaults, vb::Single screenWidth, vb::Single screenHeight) {
  TwipsPlace place;
  place.left = static_cast<vb::Single>(defaults.left);
  place.top = static_cast<vb::Single>(defaults.top);
  place.width = defaults.fullScreenWidth ? screenWidth : screenWidth / 2;
  place.height = defaults.heightTwips ? static_cast<vb::Single>(*defaults.heightTwips) : screenHeight / 2;
  return place;
}

namespace {

vb::Single Overlap(vb::Single a0, vb::Single aLength, vb::Single b0, vb::Single bLength) {
  return std::min(a0 + aLength, b0 + bLength) - std::max(a0, b0);
}

}  // namespace

bool IsReachable(const TwipsPlace& place, const std::vector<TwipsPlace>& areas) {
  const vb::Single needWidth = std::min(kReachableWidth, place.width);
  const vb::Single needHeight = std::min(kReachableHeight, place.height);
  return std::any_of(areas.begin(), areas.end(), [&](const TwipsPlace& area) {
    return Overlap(place.left, place.width, area.left, area.width) >= needWidth &&
           Overlap(place.top, place.height, area.top, area.height) >= needHeight;
  });
}

TwipsPlace BringOnScreen(const TwipsPlace& place, const std::vector<TwipsPlace>& areas) {
  if (areas.empty() || IsReachable(place, areas)) return place;
  const TwipsPlace& area = areas.front();
  TwipsPlace moved = place;
  moved.width = std::min(place.width, area.width);
  moved.height = std::min(place.height, area.height);
  moved.left = std::clamp(place.left, area.left, area.left + area.width - moved.width);
  moved.top = std::clamp(place.top, area.top, area.top + area.height - moved.height);
  return moved;
}

}  // namespace vyr
