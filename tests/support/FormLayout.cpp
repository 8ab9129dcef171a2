#include "tests/support/FormLayout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSizeGrip>
#include <QWidget>

namespace vyr::test {

namespace {

QString NameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

std::string Describe(const QWidget* w) {
  const QRect g = w->geometry();
  return NameOf(w).toStdString() + " (" + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
         std::to_string(g.width()) + "x" + std::to_string(g.height()) + ")";
}

// The caption's width in the control's font, and the room the control has for it.
bool CaptionFits(const QWidget* w, std::string& why) {
  QString text;
  int room = 0;
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->wordWrap() || label->textFormat() == Qt::RichText || !label->pixmap().isNull()) return true;
    text = label->text();
    room = label->contentsRect().width() - 2 * label->margin();
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    text = button->text();
    text.remove(QLatin1Char('&'));
    // the frame of a push button, the indicator of a check or option box
    const int used = qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ? 20 : 4;
    room = button->width() - used - (button->icon().isNull() ? 0 : button->iconSize().width());
  } else {
    return true;
  }
  if (text.isEmpty() || text.contains(QLatin1Char('\n'))) return true;
  const int needed = w->fontMetrics().horizontalAdvance(text);
  if (needed <= room) return true;
  why = "\"" + text.toStdString() + "\" needs " + std::to_string(needed) + " px of " + std::to_string(room);
  return false;
}

}  // namespace

std::vector<std::string> FormLayoutProblems(const QWidget& window, const std::string& where,
                                            const OverlapsAllowed& allowed) {
  std::vector<std::string> out;
  std::vector<const QWidget*> shown;
  for (const QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    // the size grip is the window's corner, drawn over whatever lies there
    if (w->isVisibleTo(&window) && !w->isWindow() && !qobject_cast<const QSizeGrip*>(w)) shown.push_back(w);
  // A pixel of slack at the edges, as between controls (a form's -15 twips).
  const QRect inside = window.rect().adjusted(-1, -1, 1, 1);
  for (size_t i = 0; i < shown.size(); ++i) {
    const QWidget* a = shown[i];
    if (!inside.contains(a->geometry())) out.push_back(where + ": " + Describe(a) + " lies outside the window");
    std::string why;
    if (!CaptionFits(a, why)) out.push_back(where + ": " + Describe(a) + " cuts its caption: " + why);
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const QWidget* b = shown[j];
      const QRect both = a->geometry().intersected(b->geometry());
      if (both.width() <= 1 || both.height() <= 1) continue;
      if (allowed.count({NameOf(a), NameOf(b)}) || allowed.count({NameOf(b), NameOf(a)})) continue;
      out.push_back(where + ": " + Describe(a) + " and " + Describe(b) + " overlap");
    }
    if (qobject_cast<const QAbstractButton*>(a) && a->isEnabled()) {
      const QWidget* top = window.childAt(a->geometry().center());
      if (top != a && !(top && a->isAncestorOf(top)))
        out.push_back(where + ": the centre of " + Describe(a) + " is covered by " + (top ? Describe(top) : "nothing"));
    }
  }
  return out;
}

}  // namespace vyr::test
