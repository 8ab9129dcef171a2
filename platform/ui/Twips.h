#pragma once
// Places and sizes come in twips (1/1440 inch); widgets take pixels at the
// screen's logical dpi (15 twips a pixel at 96 dpi).
#include <QFont>
#include <QRect>

#include "platform/ui/Faces.h"

class QWidget;

namespace platform::ui {

// Logical dpi of the screen the widget is on (the primary screen without one).
double LogicalDpiX(const QWidget* on = nullptr);
double LogicalDpiY(const QWidget* on = nullptr);

// Fractional twips (computed layouts) are rounded to whole twips first.
int TwipsToPixelsX(double twips, const QWidget* on = nullptr);
int TwipsToPixelsY(double twips, const QWidget* on = nullptr);
double PixelsToTwipsX(int pixels, const QWidget* on = nullptr);
double PixelsToTwipsY(int pixels, const QWidget* on = nullptr);

QRect TwipsRect(double left, double top, double width, double height, const QWidget* on = nullptr);
// Moves and sizes a control (relative to its parent) or a window.
void PlaceTwips(QWidget* widget, double left, double top, double width, double height);
// Gives a fixed-size dialog its inner size.
void FixSizeTwips(QWidget* window, double width, double height);

// The application's default font becomes the forms' own (FormDefaultFont):
// every widget a form gives no face of its own takes it. Called once the
// application exists, before any window is made.
void UseFormDefaultFont();

}  // namespace platform::ui
