// Draws the programs' pictures at build time: the diagram pictures of the
// image list Diags, the overlays, the button, record-kind and keypad
// pictures, and the splash picture. Plain block drawings: labelled boxes and
// lines. Usage: vyr_draw_pictures <program folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "platform/ui/Faces.h"
#include "vyr/core/forms/DiagKeys.h"

namespace {

const QColor kInk(40, 40, 48);
const QColor kBand(214, 228, 245);
const QColor kAccent(0, 90, 160);
const QColor kBadge(230, 120, 20);
const QColor kEnable(30, 140, 60);

QFont Font(int pixels, bool bold = false) {
  QFont font(platform::ui::FormFace(QStringLiteral("Arial")));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

enum class Symbol {
  Voltage, MilliVolt, Current, Rtd, Pot, Thermo, Bridge, Differential, Disabled, Identity, Timer, Bus,
  ExtSource, Contact, Namur, Pnp, Npn, OpenCollector, Transmitter, Relay, Equation
};

struct Diagram {
  const char* title;
  const char* caption;
  Symbol symbol;
  int wires = 2;          // terminals on the left
  const char* mode = "";  // relay mode mark
};

// The block's body: x 4..60, y 16..48.
void Terminals(QPainter& p, int count) {
  for (int i = 0; i < count; ++i) {
    const double y = count > 1 ? 22 + i * 20.0 / (count - 1) : 32;
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(7, y), 2.5, 2.5);
    p.drawLine(QPointF(9.5, y), QPointF(18, y));
  }
}

void Resistor(QPainter& p, QPointF from, double length) {
  QPainterPath path(from);
  const double step = length / 8;
  for (int i = 1; i <= 8; ++i) path.lineTo(from.x() + i * step, from.y() + ((i % 2) != 0 ? -4 : 4) * (i == 8 ? 0 : 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void Circle(QPainter& p, QPointF centre, double r, const QString& text) {
  p.setBrush(Qt::white);
  p.drawEllipse(centre, r, r);
  p.setFont(Font(8, true));
  p.drawText(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), Qt::AlignCenter, text);
}

void Transistor(QPainter& p, bool pnp) {
  Circle(p, QPointF(36, 32), 10, QString());
  p.drawLine(QPointF(32, 25), QPointF(32, 39));
  p.drawLine(QPointF(18, 32), QPointF(32, 32));
  p.drawLine(QPointF(32, 28), QPointF(40, 22));
  p.drawLine(QPointF(32, 36), QPointF(40, 42));
  // The emitter arrow shows the polarity.
  const QPointF tip = pnp ? QPointF(33, 35) : QPointF(40, 42);
  const QPointF back = pnp ? QPointF(37, 38) : QPointF(36, 38);
  p.setBrush(kInk);
  p.drawPolygon(QPolygonF({tip, back, QPointF(back.x() + (pnp ? -2 : 3), back.y() + (pnp ? 2 : -2))}));
}

void RelayBody(QPainter& p, const char* mode) {
  p.setBrush(Qt::white);
  p.drawRect(QRectF(14, 20, 12, 22));  // coil
  p.drawLine(QPointF(14, 20), QPointF(26, 42));
  p.drawLine(QPointF(34, 36), QPointF(48, 28));  // contact
  p.drawLine(QPointF(48, 36), QPointF(56, 36));
  p.drawLine(QPointF(30, 36), QPointF(34, 36));
  p.setFont(Font(8, true));
  p.setPen(kAccent);
  p.drawText(QRectF(28, 16, 32, 11), Qt::AlignCenter, QString::fromLatin1(mode));
  p.setPen(QPen(kInk, 1.4));
}

void DrawSymbol(QPainter& p, const Diagram& d) {
  p.setPen(QPen(kInk, 1.4));
  switch (d.symbol) {
    case Symbol::Voltage: Terminals(p, 2); Circle(p, {34, 32}, 10, QStringLiteral("V")); break;
    case Symbol::MilliVolt: Terminals(p, 2); Circle(p, {34, 32}, 10, QStringLiteral("mV")); break;
    case Symbol::Current: Terminals(p, 2); Circle(p, {34, 32}, 10, QStringLiteral("mA")); break;
    case Symbol::Rtd:
      Terminals(p, d.wires);
      Resistor(p, {20, 32}, 30);
      p.setFont(Font(7));
      p.drawText(QRectF(20, 38, 34, 10), Qt::AlignCenter, QStringLiteral("Pt100"));
      break;
    case Symbol::Pot:
      Terminals(p, d.wires);
      Resistor(p, {20, 32}, 30);
      p.drawLine(QPointF(35, 22), QPointF(35, 28));
      p.setBrush(kInk);
      p.drawPolygon(QPolygonF({QPointF(35, 29), QPointF(32, 25), QPointF(38, 25)}));
      break;
    case Symbol::Thermo:
      Terminals(p, 2);
      p.drawLine(QPointF(18, 22), QPointF(44, 32));
      p.setPen(QPen(QColor(190, 40, 40), 1.4));
      p.drawLine(QPointF(18, 42), QPointF(44, 32));
      p.setBrush(kInk);
      p.drawEllipse(QPointF(45, 32), 2.5, 2.5);
      break;
    case Symbol::Bridge:
      Terminals(p, 4);
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(QPolygonF({QPointF(36, 18), QPointF(50, 32), QPointF(36, 46), QPointF(22, 32)}));
      break;
    case Symbol::Differential:
      Circle(p, {20, 32}, 8, QStringLiteral("1"));
      Circle(p, {44, 32}, 8, QStringLiteral("2"));
      p.setFont(Font(12, true));
      p.drawText(QRectF(26, 22, 12, 20), Qt::AlignCenter, QStringLiteral("-"));
      break;
    case Symbol::Disabled:
      p.setPen(QPen(QColor(170, 40, 40), 3));
      p.drawLine(QPointF(20, 20), QPointF(44, 44));
      p.drawLine(QPointF(44, 20), QPointF(20, 44));
      break;
    case Symbol::Identity:
      p.setBrush(Qt::white);
      p.drawRoundedRect(QRectF(14, 21, 36, 22), 4, 4);
      p.setFont(Font(11, true));
      p.drawText(QRectF(14, 21, 36, 22), Qt::AlignCenter, QStringLiteral("ID"));
      break;
    case Symbol::Timer:
      Circle(p, {32, 32}, 12, QString());
      p.drawLine(QPointF(32, 32), QPointF(32, 23));
      p.drawLine(QPointF(32, 32), QPointF(39, 35));
      break;
    case Symbol::Bus:
      for (int i = 0; i < 2; ++i) p.drawLine(QPointF(8, 26 + 10 * i), QPointF(56, 26 + 10 * i));
      for (int x = 16; x <= 48; x += 16) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x - 4, 20, 8, 22));
      }
      break;
    case Symbol::ExtSource:
      Terminals(p, 2);
      Circle(p, {34, 32}, 10, QStringLiteral("~"));
      break;
    case Symbol::Contact:
      Terminals(p, 2);
      p.drawLine(QPointF(18, 22), QPointF(24, 22));
      p.drawLine(QPointF(24, 22), QPointF(40, 30));
      p.drawLine(QPointF(18, 42), QPointF(44, 42));
      p.drawLine(QPointF(44, 42), QPointF(44, 32));
      break;
    case Symbol::Namur:
      Terminals(p, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(22, 22, 24, 20));
      p.setFont(Font(10, true));
      p.drawText(QRectF(22, 22, 24, 20), Qt::AlignCenter, QStringLiteral("N"));
      break;
    case Symbol::Pnp: Transistor(p, true); break;
    case Symbol::Npn: Transistor(p, false); break;
    case Symbol::OpenCollector:
      Transistor(p, false);
      p.drawLine(QPointF(40, 42), QPointF(40, 46));
      p.drawLine(QPointF(35, 46), QPointF(45, 46));
      p.drawLine(QPointF(40, 22), QPointF(56, 22));
      break;
    case Symbol::Transmitter:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(10, 22, 22, 20));
      p.setFont(Font(8, true));
      // The output's unit: mA unless the picture names another.
      p.drawText(QRectF(10, 22, 22, 20), Qt::AlignCenter, *d.mode ? QString::fromLatin1(d.mode) : QStringLiteral("mA"));
      p.drawLine(QPointF(32, 32), QPointF(52, 32));
      p.setBrush(kInk);
      p.drawPolygon(QPolygonF({QPointF(56, 32), QPointF(50, 28), QPointF(50, 36)}));
      break;
    case Symbol::Relay: RelayBody(p, d.mode); break;
    case Symbol::Equation:
      RelayBody(p, "");
      p.setFont(Font(9, true));
      p.setPen(kAccent);
      p.drawText(QRectF(28, 15, 32, 12), Qt::AlignCenter, QStringLiteral("f(M)"));
      break;
  }
}

QImage DiagramPicture(const Diagram& d) {
  const int size = vyr::kDiagPictureSize;
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRect(1, 1, size - 2, 13), kBand);
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, size - 1, size - 1));
  p.setFont(Font(9, true));
  p.drawText(QRect(4, 1, size - 8, 13), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(d.title));
  p.setFont(Font(8));
  p.drawText(QRect(2, 49, size - 4, 13), Qt::AlignCenter, QString::fromLatin1(d.caption));
  DrawSymbol(p, d);
  return image;
}

// Overlays: a badge on a transparent ground (white, the printing mask, is
// kept out of the badge's own pixels so that it never disappears).
QImage OverlayPicture(const char* text, const QColor& colour, bool top) {
  const int size = vyr::kDiagPictureSize;
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF badge = top ? QRectF(34, 1.5, 28, 12) : QRectF(34, 50, 28, 12);
  p.setPen(QPen(colour.darker(140), 1));
  p.setBrush(colour);
  p.drawRoundedRect(badge, 3, 3);
  p.setPen(QColor(250, 250, 240));
  p.setFont(Font(8, true));
  p.drawText(badge, Qt::AlignCenter, QString::fromLatin1(text));
  return image;
}

std::map<std::string, Diagram> Diagrams() {
  std::map<std::string, Diagram> d;
  for (const char* ch : {"A1", "A2"}) {
    const std::string k = ch;
    const char* title = k == "A1" ? "CH1" : "CH2";
    d[k + "HiVolt"] = {title, "0-10 V", Symbol::Voltage};
    d[k + "Disabl"] = {title, "Disabled", Symbol::Disabled};
    d[k + "LoVolt"] = {title, "Millivolt", Symbol::MilliVolt};
    d[k + "Pt12Wi"] = {title, "RTD 2-wire", Symbol::Rtd, 2};
    d[k + "MilAmp"] = {title, "Current", Symbol::Current};
    d[k + "Pot3Wi"] = {title, "Pot 3-wire", Symbol::Pot, 3};
    d[k + "Thermo"] = {title, "Thermocouple", Symbol::Thermo};
    d[k + "PotH1"] = {title, "Pot H1", Symbol::Pot, 2};
  }
  d["A1Pt13Wi"] = {"CH1", "RTD 3-wire", Symbol::Rtd, 3};
  d["A1Pt14Wi"] = {"CH1", "RTD 4-wire", Symbol::Rtd, 4};
  d["A1StrGau"] = {"CH1", "Strain gauge", Symbol::Bridge};
  d["Differen"] = {"CH1-CH2", "Differential", Symbol::Differential};
  d["CoVyrIde"] = {"SYSTEM", "Identity", Symbol::Identity};
  d["CoTimer"] = {"ENABLE", "Timer", Symbol::Timer};
  d["FiBus"] = {"FIELDBUS", "Bus", Symbol::Bus};
  for (const char* ch : {"D1", "D2"}) {
    const std::string k = ch;
    const char* title = k == "D1" ? "P1" : "P2";
    d[k + "ExtSou"] = {title, "Ext. source", Symbol::ExtSource};
    d[k + "Disabl"] = {title, "Disabled", Symbol::Disabled};
    d[k + "Contac"] = {title, "Contact", Symbol::Contact};
    d[k + "NamurP"] = {title, "NAMUR", Symbol::Namur};
    d[k + "PNPinp"] = {title, "PNP", Symbol::Pnp};
    d[k + "NPNinp"] = {title, "NPN", Symbol::Npn};
  }
  d["O1OpenCo"] = {"O1", "Open collector", Symbol::OpenCollector};
  d["O1Disabl"] = {"O1", "Disabled", Symbol::Disabled};
  d["O1Transm"] = {"O1", "Transmitter", Symbol::Transmitter};
  d["O1Voltag"] = {"O1", "Voltage", Symbol::Transmitter, 2, "V"};
  for (const char* ch : {"R1", "R2"}) {
    const std::string k = ch;
    const char* title = k == "R1" ? "RLY1" : "RLY2";
    d[k + "Direct"] = {title, "Direct", Symbol::Relay, 2, "DIR"};
    d[k + "Disabl"] = {title, "Disabled", Symbol::Disabled};
    d[k + "DirLon"] = {title, "Dir. latch on", Symbol::Relay, 2, "DIR L+"};
    d[k + "RevLof"] = {title, "Rev. latch off", Symbol::Relay, 2, "REV L-"};
    d[k + "DirLof"] = {title, "Dir. latch off", Symbol::Relay, 2, "DIR L-"};
    d[k + "RevLon"] = {title, "Rev. latch on", Symbol::Relay, 2, "REV L+"};
    d[k + "DirWin"] = {title, "Dir. window", Symbol::Relay, 2, "DIR W"};
    d[k + "DirPwm"] = {title, "Dir. PWM", Symbol::Relay, 2, "PWM"};
    d[k + "Revers"] = {title, "Reverse", Symbol::Relay, 2, "REV"};
    d[k + "RevWin"] = {title, "Rev. window", Symbol::Relay, 2, "REV W"};
    d[k + "RevPwm"] = {title, "Rev. PWM", Symbol::Relay, 2, "RPWM"};
    d[k + "DirLat"] = {title, "Latch", Symbol::Relay, 2, "DIR L"};
    d[k + "RevLat"] = {title, "Rev. latch", Symbol::Relay, 2, "REV L"};
    d[k + "Eq"] = {title, "Equation", Symbol::Equation};
  }
  return d;
}

bool Save(const QImage& image, const QString& path, int quality = -1) {
  if (image.save(path, nullptr, quality)) return true;
  std::fprintf(stderr, "vyr_draw_pictures: cannot write %s\n", qPrintable(path));
  return false;
}

QImage ButtonPicture(bool ok) {
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (ok) {
    p.setPen(QPen(QColor(20, 140, 50), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 19), QPointF(20, 5)}));
  } else {
    p.setPen(QPen(QColor(190, 30, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(19, 19));
    p.drawLine(QPointF(19, 5), QPointF(5, 19));
  }
  return image;
}

QImage RecordKindPicture(const std::string& kind, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(kInk, 1.5));
  if (kind == "Module") {
    p.setBrush(kBand);
    p.drawRect(QRectF(7, 5, 18, 22));
    for (int y = 8; y <= 24; y += 4) {
      p.drawLine(QPointF(3, y), QPointF(7, y));
      p.drawLine(QPointF(25, y), QPointF(29, y));
    }
  } else if (kind == "Script") {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 3, 20, 26));
    for (int y = 9; y <= 23; y += 4) p.drawLine(QPointF(9, y), QPointF(23, y));
  } else {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 4, 26, 24));
    p.setPen(QPen(kAccent, 2));
    p.drawPolyline(QPolygonF({QPointF(5, 22), QPointF(11, 15), QPointF(17, 19), QPointF(23, 9), QPointF(27, 12)}));
  }
  return image;
}

// A keypad face: the base text with an optional raised part.
QImage KeypadPicture(const QString& base, const QString& raised) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(kInk);
  const QFont big = Font(14, true);
  const QFont small = Font(9, true);
  const double baseWidth = QFontMetricsF(big).horizontalAdvance(base);
  const double raisedWidth = raised.isEmpty() ? 0 : QFontMetricsF(small).horizontalAdvance(raised);
  const double x = (32 - baseWidth - raisedWidth) / 2;
  p.setFont(big);
  p.drawText(QPointF(x, 22), base);
  if (!raised.isEmpty()) {
    p.setFont(small);
    p.drawText(QPointF(x + baseWidth, 14), raised);
  }
  return image;
}

QImage SplashPicture() {
  // 6810 by 5490 twips at 96 dpi; the splash window writes its title and
  // version in white over the lower left and its progress line in black at
  // the bottom.
  QImage image(454, 366, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient ground(0, 0, 0, 336);
  ground.setColorAt(0, QColor(18, 48, 92));
  ground.setColorAt(1, QColor(8, 22, 44));
  p.fillRect(QRect(0, 0, 454, 336), ground);
  p.fillRect(QRect(0, 336, 454, 30), QColor(236, 240, 246));

  auto box = [&p](const QRectF& r, const QString& text, int pixels) {
    p.setPen(QPen(QColor(200, 220, 245), 1.5));
    p.setBrush(QColor(36, 80, 140));
    p.drawRoundedRect(r, 4, 4);
    p.setPen(Qt::white);
    p.setFont(Font(pixels, true));
    p.drawText(r, Qt::AlignCenter, text);
  };
  const QRectF module(180, 36, 96, 132);
  const char* inputs[] = {"CH1", "CH2", "P1", "P2"};
  const char* outputs[] = {"O1", "RLY1", "RLY2"};
  p.setPen(QPen(QColor(120, 170, 230), 2));
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(110, 52 + 32 * i), QPointF(180, 52 + 32 * i));
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(276, 62 + 40 * i), QPointF(340, 62 + 40 * i));
  for (int i = 0; i < 4; ++i) box(QRectF(50, 40 + 32 * i, 60, 24), QString::fromLatin1(inputs[i]), 12);
  for (int i = 0; i < 3; ++i) box(QRectF(340, 50 + 40 * i, 64, 24), QString::fromLatin1(outputs[i]), 12);
  box(module, QStringLiteral("VYR"), 22);
  p.setPen(QColor(170, 200, 235));
  p.setFont(Font(11));
  p.drawText(QRectF(module.left(), module.bottom() + 4, module.width(), 16), Qt::AlignCenter,
             QStringLiteral("M4 .. M9"));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: vyr_draw_pictures <program folder>\n");
    return 2;
  }
  const QDir bin(QString::fromLocal8Bit(argv[1]));
  if (!bin.mkpath(QStringLiteral("pictures"))) {
    std::fprintf(stderr, "vyr_draw_pictures: cannot make %s/pictures\n", argv[1]);
    return 1;
  }
  const QDir pictures(bin.filePath(QStringLiteral("pictures")));
  bool ok = true;

  const std::map<std::string, Diagram> diagrams = Diagrams();
  const std::map<std::string, QImage> overlays{
      {"D1ResHol", OverlayPicture("P1", kBadge, true)},  {"D2ResHol", OverlayPicture("P2", kBadge, true)},
      {"D-ResHol", OverlayPicture("P?", kBadge, true)},  {"D1Over", OverlayPicture("P1", kEnable, false)},
      {"D2Over", OverlayPicture("P2", kEnable, false)},
  };
  for (const char* key : vyr::kDiagKeys) {
    const QString file = pictures.filePath(QString::fromLatin1(key) + QStringLiteral(".png"));
    const auto overlay = overlays.find(key);
    const auto diagram = diagrams.find(key);
    if (overlay != overlays.end()) {
      ok = Save(overlay->second, file) && ok;
    } else if (diagram != diagrams.end()) {
      ok = Save(DiagramPicture(diagram->second), file) && ok;
    } else {
      std::fprintf(stderr, "vyr_draw_pictures: no drawing for %s\n", key);
      ok = false;
    }
  }
  ok = Save(ButtonPicture(true), pictures.filePath(QStringLiteral("OK.png"))) && ok;
  ok = Save(ButtonPicture(false), pictures.filePath(QStringLiteral("Cancel.png"))) && ok;
  for (const char* kind : vyr::kRecordKindPictures) {
    for (int size : {16, 32}) {
      const QString file = pictures.filePath(QStringLiteral("%1-%2.png").arg(QString::fromLatin1(kind)).arg(size));
      ok = Save(RecordKindPicture(kind, size), file) && ok;
    }
  }
  const std::map<std::string, std::pair<QString, QString>> faces{
      {";", {"e", "x"}},  {"D", {"10", "x"}}, {"=", {"y", "x"}},          {"G", {QString(QChar(0x221A)) + "x", ""}},
      {"X", {"1/x", ""}}, {"B", {"x", "2"}},  {"!", {QString(QChar(0xB1)), ""}}};
  for (const auto& face : vyr::kKeypadPictures) {
    const auto& text = faces.at(face.key);
    ok = Save(KeypadPicture(text.first, text.second), pictures.filePath(QString::fromLatin1(face.file))) && ok;
  }
  ok = Save(SplashPicture(), bin.filePath(QString::fromLatin1(vyr::kSplashPicture)), 90) && ok;
  return ok ? 0 : 1;
}
