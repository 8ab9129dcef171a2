// Placement in the per-user settings store. The store ignores its own
// failures (a read gives the default, a failed write is dropped), so a
// window opens at its defaults or its last saved place and nothing stops.
#include <optional>

#include "platform/settings/Settings.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/Placement.h"

namespace vyr {

namespace settings = platform::settings;

namespace {

// A stored edge or size read as a Single; unset when it is not a number.
std::optional<vb::Single> Number(const std::string& app, const std::string& section, const std::string& key,
                                 vb::Single defaultValue) {
  try {
    return vb::CSng(vb::Value(settings::GetSetting(app, section, key, vb::CStr(vb::Value(defaultValue)))));
  } catch (const vb::RuntimeError&) {
    return std::nullopt;
  }
}

}  // namespace

RestoredPlacement ReadFormPosition(const std::string& programTitle, const std::string& section, bool onlyIfSaved,
                                   const TwipsPlace& defaults) {
  RestoredPlacement restored;
  restored.saved = !settings::GetSetting(programTitle, section, "MainWidth", "").empty();
  if (onlyIfSaved && !restored.saved) {
    restored.keepDesign = true;
    return restored;
  }
  if (settings::GetSetting(programTitle, section, "Maximized", "N") == "Y") {
    restored.maximized = true;
    return restored;
  }
  restored.left = Number(programTitle, section, "MainLeft", defaults.left);
  restored.top = Number(programTitle, section, "MainTop", defaults.top);
  restored.width = Number(programTitle, section, "MainWidth", defaults.width);
  restored.height = Number(programTitle, section, "MainHeight", defaults.height);
  if (!settings::GetSetting(programTitle, section, "OwnerLeft", "").empty()) {
    restored.ownerLeft = Number(programTitle, section, "OwnerLeft", 0);
    restored.ownerTop = Number(programTitle, section, "OwnerTop", 0);
  }
  return restored;
}

void WriteFormPosition(const std::string& programTitle, const std::string& section, WindowState state,
                       const TwipsPlace& place, const std::optional<TwipsCorner>& owner) {
  switch (state) {
    case WindowState::Normal:
      settings::SaveSetting(programTitle, section, "MainLeft", vb::CStr(vb::Value(place.left)));
      settings::SaveSetting(programTitle, section, "MainTop", vb::CStr(vb::Value(place.top)));
      settings::SaveSetting(programTitle, section, "MainWidth", vb::CStr(vb::Value(place.width)));
      settings::SaveSetting(programTitle, section, "MainHeight", vb::CStr(vb::Value(place.height)));
      settings::SaveSetting(programTitle, section, "Maximized", "N");
      if (owner) {
        settings::SaveSetting(programTitle, section, "OwnerLeft", vb::CStr(vb::Value(owner->left)));
        settings::SaveSetting(programTitle, section, "OwnerTop", vb::CStr(vb::Value(owner->top)));
      }
      break;
    case WindowState::Maximized:
      settings::SaveSetting(programTitle, section, "Maximized", "Y");
      break;
    case WindowState::Minimized:
      break;
  }
}

}  // namespace vyr
