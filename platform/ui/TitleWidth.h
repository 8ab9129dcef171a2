#pragma once
// A window whose caption the window manager would cut ("Trim Me... quation)")
// made wide enough for it: its layout gets a strut of the caption's width
// in the desktop's bold title face, with room for the frame's icon and
// buttons.
class QWidget;

namespace platform::ui {

// The width a frame needs to show its caption whole.
int TitleBarWidth(const QWidget* window);
// Widens the window's layout to TitleBarWidth; nothing without a layout.
void KeepTitleWhole(QWidget* window);

}  // namespace platform::ui
