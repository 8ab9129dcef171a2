#pragma once
// What the window manager records of the program's windows on an X11
// desktop, read with xprop (x11-utils): Qt keeps the frame margins it found
// when first asked, which may be before the window manager framed the
// window, so the tests and the screenshots ask the window manager itself.
#include <QMargins>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

namespace vyr::test {

// xprop's answer for a property, the part after its "=" or "#"; empty when
// there is none.
inline QString XProperty(const QStringList& args, QChar after) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), args);
  if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0) return {};
  const QString said = QString::fromLatin1(xprop.readAllStandardOutput());
  return said.contains(after) ? said.section(after, 1) : QString();
}

// The frame the window manager gave the window (_NET_FRAME_EXTENTS); unset
// while it has recorded none.
inline std::optional<QMargins> FrameExtents(const QWidget& w) {
  // left, right, top, bottom
  const QStringList values =
      XProperty({QStringLiteral("-id"), QString::number(w.winId()), QStringLiteral("_NET_FRAME_EXTENTS")},
                QLatin1Char('='))
          .split(QLatin1Char(','));
  if (values.size() != 4) return std::nullopt;
  return QMargins(values[0].trimmed().toInt(), values[2].trimmed().toInt(), values[1].trimmed().toInt(),
                  values[3].trimmed().toInt());
}

// The windows the window manager keeps, from the bottom of its stack to the
// top (_NET_CLIENT_LIST_STACKING).
inline std::vector<WId> Stacking() {
  std::vector<WId> ids;
  const QString list = XProperty({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}, QLatin1Char('#'));
  for (const QString& id : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
    ids.push_back(id.trimmed().toULongLong(nullptr, 16));
  return ids;
}

}  // namespace vyr::test
