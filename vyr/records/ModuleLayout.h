#pragma once
// Where the module window's controls stand, in twips (left, top, width,
// height), so that the window and the diagram's connector lines agree.
#include <array>
#include <cstdint>

namespace vyr::records {

struct TwipsRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The block buttons cmdAng(0) to cmdAng(10).
inline constexpr std::array<TwipsRect, 11> kBlockPlaces{{{0, 120, 1065, 1065},
                                                         {-15, 1200, 1065, 1065},
                                                         {0, 2280, 1065, 1065},
                                                         {0, 3360, 1065, 1065},
                                                         {2925, 0, 1065, 1065},
                                                         {2925, 1080, 1065, 1065},
                                                         {2925, 2160, 1065, 1065},
                                                         {2940, 3360, 1065, 345},
                                                         {2940, 3720, 1065, 345},
                                                         {2940, 4080, 1065, 345},
                                                         {1800, 4080, 1065, 345}}};

// The memory labels Mem(0) to Mem(5) (M4 to M9).
inline constexpr std::array<int32_t, 6> kMemTops{240, 840, 1320, 1920, 2400, 3000};
inline constexpr TwipsRect MemPlace(int k) { return {1365, kMemTops[static_cast<size_t>(k)], 540, 255}; }

// The enable pictures ImageEnable(0) and (1), beside RLY1 and RLY2: left of
// the block and above its source's line (which meets the block at its
// middle), right of the rails' upright parts (x 2100 to 2300), so that
// neither the block nor the line hides any of it. The picture is drawn to
// this size.
inline constexpr std::array<TwipsRect, 2> kEnablePlaces{{{2340, 975, 570, 570}, {2340, 2055, 570, 570}}};

}  // namespace vyr::records
