#pragma once
// The wiring-diagram pictures of the main window's image list Diags, shown
// in picture controls of other windows (a QLabel or a button), alone or one
// drawn over another.
#include <functional>
#include <string>

#include "platform/ui/ImageList.h"

class QWidget;

namespace vyr {

// Fills diags with the pictures beside the program, in key order; returns
// how many were found. A missing file leaves its key out (the picture
// helpers then show nothing for it).
int LoadDiags(platform::ui::ImageList& diags);

class DiagPictures {
 public:
  // activeChild: the main window's active child window, or null.
  DiagPictures(platform::ui::ImageList& diags, std::function<QWidget*()> activeChild);

  // Makes the control visible and shows the picture of imageKey, or an empty
  // picture when Diags lacks the key; the Tag is set to tag in either case.
  void ShowDiagPicture(QWidget* control, const std::string& tag, const std::string& imageKey);
  // Shows baseKey's picture with overlayKey's drawn over it, the overlay's
  // pixels of the mask colour transparent. The mask colour becomes the back
  // colour of the active child window (kept as it was without one). When the
  // overlay cannot be built the control keeps its picture.
  void ShowDiagOverlay(QWidget* control, const std::string& baseKey, const std::string& overlayKey);

  platform::ui::ImageList& Diags() { return diags_; }

 private:
  platform::ui::ImageList& diags_;
  std::function<QWidget*()> activeChild_;
};

}  // namespace vyr
