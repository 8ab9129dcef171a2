#pragma once
// A profile whose list of rules tables is out of date.
namespace vyr {

enum class DeviceModel { Taldo, Merin };
enum class Edition { Debug, EndUser };

template <class T>
const T& ByModel(DeviceModel device, const T& taldo, const T& merin);

// Rules tables:
//   vyr/program/Listed.cpp   ListedRules
//   vyr/program/Renamed.cpp  OldRules

}  // namespace vyr
