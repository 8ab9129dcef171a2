#pragma once
// The old forms' frames and start-up places on Qt windows.
#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace platform::ui {

// A fixed dialog frame: title bar without minimise or maximise buttons; the
// close button only when closeButton (a dialog "without control box" has none).
void SetFixedDialogFrame(QWidget* window, bool closeButton);

// A fixed frame without minimise and maximise buttons, also under a window
// manager that draws them for every dialog and tool window whatever the
// window asks (it leaves them off only for a tool bar's window type). Call
// before the window is first shown.
void WithoutMinimiseAndMaximise(QWidget* window);

// Start-up places: centred on the screen, centred on the owner (the parent
// window, once shown; the screen without one), or at a place on the screen
// in twips.
void CentreOnScreen(QWidget* window);
// Centres a top-level window's frame, the one it has or, not framed yet,
// the one it will get (FrameMargins), in area.
void CentreFrameIn(QWidget* window, const QRect& area);
void CentreOnOwner(QWidget* window);
void MoveOnScreenTwips(QWidget* window, double left, double top);

// The frame a window manager gives a top-level window (none for a child
// widget or a frameless window): the one the window manager says it gave.
// Qt keeps the frame it found when first asked, which is none, or one
// without its title bar, when it asked while the window manager was still
// framing the window, and it does not ask again until the window is moved.
// A decorated window not framed yet gets the frame of `like` (its owner's
// when null), the frame the window manager gives the program's windows.
QMargins FrameMargins(const QWidget* window, const QWidget* like = nullptr);
// The top-level window's frame corner on the screen, by those margins.
QPoint FrameCorner(const QWidget* window);

}  // namespace platform::ui
