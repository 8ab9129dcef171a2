#pragma once
// The trim windows' colourings on Qt controls: captions in use (title-bar
// text on the desktop colour), open for edit (title-bar text on the title
// bar's colour), in error (red on white); value boxes open or read-only.
#include <QWidget>

#include "taldo/trim/TrimConstants.h"

namespace vyr::taldo {

void ApplyTrimStyle(QWidget* ctrl, TrimStyle style);

}  // namespace vyr::taldo
