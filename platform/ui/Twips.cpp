#include "platform/ui/Twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "platform/vb/Runtime.h"

namespace platform::ui {

namespace {

const QScreen* ScreenOf(const QWidget* on) {
  if (on != nullptr && on->screen() != nullptr) return on->screen();
  return QGuiApplication::primaryScreen();
}

int WholeTwips(double twips) { return static_cast<int>(std::lround(twips)); }

}  // namespace

double LogicalDpiX(const QWidget* on) {
  const QScreen* screen = ScreenOf(on);
  return screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
}

double LogicalDpiY(const QWidget* on) {
  const QScreen* screen = ScreenOf(on);
  return screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
}

int TwipsToPixelsX(double twips, const QWidget* on) { return vb::TwipsToPixels(WholeTwips(twips), LogicalDpiX(on)); }
int TwipsToPixelsY(double twips, const QWidget* on) { return vb::TwipsToPixels(WholeTwips(twips), LogicalDpiY(on)); }
double PixelsToTwipsX(int pixels, const QWidget* on) { return vb::PixelsToTwips(pixels, LogicalDpiX(on)); }
double PixelsToTwipsY(int pixels, const QWidget* on) { return vb::PixelsToTwips(pixels, LogicalDpiY(on)); }

QRect TwipsRect(double left, double top, double width, double height, const QWidget* on) {
  return QRect(TwipsToPixelsX(left, on), TwipsToPixelsY(top, on), TwipsToPixelsX(width, on),
               TwipsToPixelsY(height, on));
}

void PlaceTwips(QWidget* widget, double left, double top, double width, double height) {
  widget->setGeometry(TwipsRect(left, top, width, height, widget));
}

void FixSizeTwips(QWidget* window, double width, double height) {
  window->setFixedSize(TwipsToPixelsX(width, window), TwipsToPixelsY(height, window));
}

void UseFormDefaultFont() { QApplication::setFont(FormDefaultFont()); }

}  // namespace platform::ui
