#include "vyr/core/forms/DiagPictures.h"

#include <QWidget>

#include "platform/ui/Picture.h"
#include "platform/ui/Text.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/forms/DiagKeys.h"

namespace vyr {

int LoadDiags(platform::ui::ImageList& diags) {
  int found = 0;
  for (const char* key : kDiagKeys) {
    if (diags.Contains(key)) continue;
    const QString file = platform::ui::PicturePath(QString::fromLatin1(key) + QStringLiteral(".png"));
    if (diags.AddFile(key, file)) ++found;
  }
  return found;
}

DiagPictures::DiagPictures(platform::ui::ImageList& diags, std::function<QWidget*()> activeChild)
    : diags_(diags), activeChild_(std::move(activeChild)) {}

void DiagPictures::ShowDiagPicture(QWidget* control, const std::string& tag, const std::string& imageKey) {
  control->setVisible(true);
  bool failed = false;
  try {
    platform::ui::SetPicture(control, diags_.Picture(imageKey));
  } catch (const vb::RuntimeError&) {
    failed = true;
  }
  platform::ui::SetTag(control, tag);
  if (failed) {
    try {
      platform::ui::ClearPicture(control);
    } catch (const vb::RuntimeError&) {
      // A control without a picture has nothing to clear.
    }
  }
}

void DiagPictures::ShowDiagOverlay(QWidget* control, const std::string& baseKey, const std::string& overlayKey) {
  if (QWidget* child = activeChild_ ? activeChild_() : nullptr) {
    diags_.SetMaskColor(child->palette().color(child->backgroundRole()));
  }
  try {
    platform::ui::SetPicture(control, diags_.Overlay(baseKey, overlayKey));
  } catch (const vb::RuntimeError&) {
    // Failures are ignored: the control keeps its picture.
  }
}

}  // namespace vyr
