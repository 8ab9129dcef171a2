#pragma once
// The windows' side of placement: reads and writes a window's state, edges
// and size (top-level windows on the screen, child windows in their parent).
#include <string>

#include "vyr/core/Model.h"

class QWidget;

namespace vyr {

// Applies the section's saved placement (defaults when nothing is saved,
// or nothing at all when onlyIfSaved; a dialog with an owner takes only the
// default size then, and opens over its owner). Called before the window is
// shown.
// A place that lies off every screen is brought back onto the screen.
void RestoreFormPosition(QWidget* window, const Model& model, const std::string& section, bool onlyIfSaved);
// Saves the window's placement under the section. Called when it closes.
void SaveFormPosition(QWidget* window, const Model& model, const std::string& section);

}  // namespace vyr
