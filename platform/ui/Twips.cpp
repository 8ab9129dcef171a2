#include "platform/ui/Twips.h"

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

QString FormFace(const QString& face) {
  // The metric-compatible faces keep a twip layout's text the width the
  // forms were drawn for; fontconfig's own fallbacks are wider.
  struct Face {
    const char* form;
    const char* here;
  };
  static constexpr Face kFaces[] = {{"Arial", "Liberation Sans"},       {"MS Sans Serif", "Liberation Sans"},
                                    {"Microsoft Sans Serif", "Liberation Sans"}, {"Helvetica", "Liberation Sans"},
                                    {"Times New Roman", "Liberation Serif"},     {"Courier New", "Liberation Mono"},
                                    {"Courier", "Liberation Mono"}};
  for (const Face& f : kFaces)
    if (face.compare(QLatin1String(f.form), Qt::CaseInsensitive) == 0) return QString::fromLatin1(f.here);
  return face;
}

QFont OldFont(const char* face, double points, bool bold) {
  QFont font(FormFace(QString::fromLatin1(face)));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace platform::ui
