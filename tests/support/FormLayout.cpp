#include "tests/support/FormLayout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "platform/ui/Faces.h"

namespace vyr::test {

namespace {

QString NameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

std::string Rect(const QRect& g) {
  return "(" + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
         std::to_string(g.height()) + ")";
}

std::string Describe(const QWidget* w) { return NameOf(w).toStdString() + " " + Rect(w->geometry()); }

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
  } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
    text = group->title();
    text.remove(QLatin1Char('&'));
    // the frame's line runs a little way on either side of the title
    room = group->width() - 16 - (group->isCheckable() ? 20 : 0);
  } else {
    return true;
  }
  if (text.isEmpty() || text.contains(QLatin1Char('\n'))) return true;
  const int needed = w->fontMetrics().horizontalAdvance(text);
  if (needed <= room) return true;
  why = "\"" + text.toStdString() + "\" needs " + std::to_string(needed) + " px of " + std::to_string(room);
  return false;
}

bool InsideFileDialog(const QWidget* w) {
  for (const QWidget* up = w; up != nullptr; up = up->parentWidget())
    if (qobject_cast<const QFileDialog*>(up)) return true;
  return false;
}

// The height of one row of the list (a font's line when it has none).
int RowHeight(const QAbstractItemView* view) {
  const QAbstractItemModel* model = view->model();
  if (model != nullptr && model->rowCount(view->rootIndex()) > 0) {
    const int hint = view->sizeHintForRow(0);
    if (hint > 0) return hint;
  }
  return view->fontMetrics().height();
}

// Each entry wider than the room it has can still be read whole: its tool
// tip holds the whole text, or a horizontal scroll bar brings the rest.
void ListProblems(const QAbstractItemView* view, const std::string& where, std::vector<std::string>& out) {
  const int rows = RowHeight(view);
  if (view->viewport()->height() < 2 * rows)
    out.push_back(where + ": " + Describe(view) + " shows less than two rows (" +
                  std::to_string(view->viewport()->height()) + " px for rows of " + std::to_string(rows) + ")");
  const QAbstractItemModel* model = view->model();
  if (model == nullptr) return;
  const auto* tree = qobject_cast<const QTreeView*>(view);
  const QScrollBar* bar = view->horizontalScrollBar();
  const bool scrolls = view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar->maximum() > 0;
  const int count = std::min(model->rowCount(view->rootIndex()), 500);
  const int columns = tree ? model->columnCount(view->rootIndex()) : 1;
  for (int c = 0; c < columns; ++c) {
    if (tree && tree->isColumnHidden(c)) continue;
    for (int r = 0; r < count; ++r) {
      const QModelIndex index = model->index(r, c, view->rootIndex());
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      const int needed = view->sizeHintForIndex(index).width() + (tree && c == 0 ? tree->indentation() : 0);
      // a tree's cell keeps its column's width whatever the scroll bar does
      const int room = tree ? tree->columnWidth(c) : view->viewport()->width();
      if (needed <= room || (!tree && scrolls)) continue;
      if (index.data(Qt::ToolTipRole).toString().contains(text)) continue;
      out.push_back(where + ": " + Describe(view) + " cuts its entry \"" + text.toStdString() + "\": needs " +
                    std::to_string(needed) + " px of " + std::to_string(room) + ", no tool tip or scroll bar");
      break;  // one entry a column tells it
    }
  }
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
  // Captions and lists of every control, also those inside frames and pictures.
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (w->window() != &window || !w->isVisibleTo(&window)) continue;
    // The file dialog's own list and boxes are Qt's (its columns are the user's to widen).
    if (InsideFileDialog(w)) continue;
    std::string why;
    if (!CaptionFits(w, why)) out.push_back(where + ": " + Describe(w) + " cuts its caption: " + why);
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && (qobject_cast<const QListView*>(w) || qobject_cast<const QTreeView*>(w)))
      ListProblems(view, where, out);
  }
  return out;
}

std::vector<std::string> WindowReachProblems(const QWidget& window, const QMainWindow& main, const std::string& where,
                                             const FrameOf& frameOf) {
  const auto frameOfWindow = [&frameOf](const QWidget& w) { return frameOf ? frameOf(w) : w.frameGeometry(); };
  std::vector<std::string> out;
  const QMdiSubWindow* sub = qobject_cast<const QMdiSubWindow*>(&window);
  if (sub == nullptr) sub = qobject_cast<const QMdiSubWindow*>(window.parentWidget());
  if (sub != nullptr && sub->mdiArea() != nullptr) {
    const QMdiArea* area = sub->mdiArea();
    const QRect view = area->viewport()->rect();
    const QRect g = sub->geometry();
    if (!view.contains(g.topLeft()))
      out.push_back(where + ": the child window " + Rect(g) + " opens with its top left corner out of sight of " +
                    Rect(view));
    const QScrollBar* h = area->horizontalScrollBar();
    const QScrollBar* v = area->verticalScrollBar();
    const int right = g.right() - view.right(), bottom = g.bottom() - view.bottom();
    const int rightReach = h->isVisible() ? h->maximum() - h->value() : 0;
    const int bottomReach = v->isVisible() ? v->maximum() - v->value() : 0;
    if (right > rightReach || bottom > bottomReach)
      out.push_back(where + ": the child window " + Rect(g) + " reaches " + std::to_string(std::max(right, 0)) +
                    " px right and " + std::to_string(std::max(bottom, 0)) + " px below " + Rect(view) +
                    ", the scroll bars " + std::to_string(rightReach) + " and " + std::to_string(bottomReach));
    return out;
  }
  const QScreen* screen = main.screen();
  if (screen == nullptr) return out;
  const QRect frame = frameOfWindow(window);
  const QRect area = screen->availableGeometry();
  if (!area.contains(frame)) out.push_back(where + ": the window " + Rect(frame) + " lies off the screen " + Rect(area));
  if (&window != &main) {
    if (const QWidget* bar = main.menuWidget(); bar != nullptr && bar->isVisible()) {
      // The title bar above the menu bar, where a window manager draws one.
      const QRect menu(bar->mapToGlobal(QPoint(0, 0)), bar->size());
      const QRect mainFrame = frameOfWindow(main);
      const QRect bars(QPoint(mainFrame.left(), mainFrame.top()), QPoint(mainFrame.right(), menu.bottom()));
      if (frame.intersects(bars))
        out.push_back(where + ": the window " + Rect(frame) + " covers the main window's title or menu bar " +
                      Rect(bars));
    }
  }
  return out;
}

std::vector<std::string> FaceProblems(const QWidget& window, const std::string& where) {
  std::vector<std::string> out;
  const QStringList faces = platform::ui::MappedFaces();
  QList<const QWidget*> all{&window};
  for (const QWidget* w : window.findChildren<QWidget*>())
    if (w->window() == &window && w->isVisibleTo(&window)) all.push_back(w);
  for (const QWidget* w : all) {
    // Asked of the map, and given what was asked (the face is installed).
    const QString family = QFontInfo(w->font()).family();
    if (!faces.contains(w->font().family()) || family != w->font().family())
      out.push_back(where + ": " + Describe(w) + " shows its text in " + family.toStdString() + " (asked for " +
                    w->font().family().toStdString() + ")");
  }
  return out;
}

}  // namespace vyr::test
