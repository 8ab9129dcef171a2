#pragma once
// Small habits the editors' forms share: control-array names and captions
// that turn red on a failed check.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QString>

namespace vyr::editors {

// The object name of element i of a control array: "name(i)".
inline QString Indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

// Red, or the system's window-text colour.
inline void ShowRed(QLabel* label, bool red) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
  label->setPalette(p);
}

}  // namespace vyr::editors
