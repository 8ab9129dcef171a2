#include "platform/ui/ListTabStops.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::ui {

namespace {

// Draws item texts with the tab stop; everything else as the style does.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(QObject* parent, double tabPixels) : QStyledItemDelegate(parent), tabPixels_(tabPixels) {}
  double TabPixels() const { return tabPixels_; }
  void SetTabPixels(double pixels) { tabPixels_ = pixels; }
  // Fields in columns (AddColumnLines) rather than at the tab stop.
  void SetColumns(bool on) {
    columns_ = on;
    widths_.clear();
  }
  bool Columns() const { return columns_; }
  // The widest text of each tab-separated field drawn so far, in pixels.
  const std::vector<double>& Widths() const { return widths_; }
  // Where each column may start at the least, in pixels from the list's
  // left edge (the captions it stands under).
  void SetFloors(std::vector<int> floors) { floors_ = std::move(floors); }
  // The text's left edge in the list, unscrolled, as last drawn.
  double Origin() const { return origin_; }
  // Where each column starts, in pixels from the text's left: a gap right
  // of the widest field before it; with captions to stand under, under
  // its caption (a field wider than its column is cut short there).
  std::vector<double> Starts() const {
    std::vector<double> starts;
    double x = 0;
    for (size_t i = 0; i < widths_.size(); ++i) {
      if (i > 0) x = i < floors_.size() ? std::max(x + kColumnGap, floors_[i] - origin_) : x + widths_[i - 1] + kColumnGap;
      starts.push_back(x);
    }
    return starts;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::NoWrap);
    if (!columns_) {
      textOption.setTabStopDistance(tabPixels_);
    } else {
      // Measured as the lines are drawn, so a long list costs no more
      // than the lines in sight; a wider field widens its column. The
      // lines drawn before it in this paint had the narrower columns: the
      // whole list is drawn again once this paint is over (an update asked
      // for inside a paint may be lost with it).
      if (Widen(QFontMetricsF(opt.font), text) && widget != nullptr) RedrawLater(widget);
      const auto* view = qobject_cast<const QAbstractItemView*>(widget);
      origin_ = (view != nullptr ? view->viewport()->x() : 0) + (textRect.left() - opt.rect.left());
    }
    painter->save();
    painter->setFont(opt.font);
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    if (!columns_) {
      painter->drawText(QRectF(textRect), text, textOption);
    } else {
      // Each field in its column, cut short a gap before the next one.
      const QFontMetricsF metrics(opt.font);
      const std::vector<double> starts = Starts();
      const QStringList fields = text.split(QLatin1Char('\t'));
      for (qsizetype i = 0; i < fields.size() && static_cast<size_t>(i) < starts.size(); ++i) {
        const size_t f = static_cast<size_t>(i);
        const double left = textRect.left() + starts[f];
        const double right = f + 1 < starts.size() ? textRect.left() + starts[f + 1] - kColumnGap / 2 : textRect.right();
        const QRectF cell(left, textRect.top(), std::max(0.0, right - left), textRect.height());
        painter->drawText(cell, metrics.elidedText(fields[i], Qt::ElideRight, cell.width()), textOption);
      }
    }
    painter->restore();
  }

  // A line cut short shows whole in its tool tip.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (!columns_ || event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetricsF metrics(option.font);
    const std::vector<double> starts = Starts();
    const QStringList fields = text.split(QLatin1Char('\t'));
    bool cut = false;
    for (qsizetype i = 0; i + 1 < fields.size() && static_cast<size_t>(i + 1) < starts.size(); ++i)
      cut = cut || metrics.horizontalAdvance(fields[i]) > starts[static_cast<size_t>(i) + 1] - starts[static_cast<size_t>(i)] - kColumnGap / 2;
    if (!cut) return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), fields.join(QStringLiteral("   ")), view);
    return true;
  }

  static constexpr qreal kColumnGap = 12;

 private:
  static void RedrawLater(const QWidget* widget) {
    auto* view = qobject_cast<const QAbstractItemView*>(widget);
    QPointer<QWidget> target = view != nullptr ? view->viewport() : const_cast<QWidget*>(widget);
    QMetaObject::invokeMethod(
        target.data(), [target] { if (target) target->update(); }, Qt::QueuedConnection);
  }

  // True when a field of line is wider than its column was.
  bool Widen(const QFontMetricsF& metrics, const QString& line) const {
    bool wider = false;
    qsizetype start = 0;
    for (size_t field = 0;; ++field) {
      const qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
      const qsizetype end = tab < 0 ? line.size() : tab;
      if (widths_.size() <= field) widths_.push_back(0);
      const double width = metrics.horizontalAdvance(line.mid(start, end - start));
      if (width > widths_[field]) {
        widths_[field] = width;
        wider = true;
      }
      if (tab < 0) break;
      start = tab + 1;
    }
    return wider;
  }

  double tabPixels_;
  bool columns_ = false;
  mutable std::vector<double> widths_;
  std::vector<int> floors_;
  // The text's left edge in the list, unscrolled, as last drawn.
  mutable double origin_ = 0;
};

TabStopDelegate* DelegateOf(QListWidget* list, double pixels) {
  if (auto* delegate = dynamic_cast<TabStopDelegate*>(list->itemDelegate())) return delegate;
  auto* delegate = new TabStopDelegate(list, pixels);
  list->setItemDelegate(delegate);
  return delegate;
}

}  // namespace

float AverageCharWidth(const QListWidget* list) {
  const QFontMetricsF metrics(list->font());
  return static_cast<float>(metrics.horizontalAdvance(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))) / 36.0f;
}

int SetListTabStops(QListWidget* list, int16_t chars) {
  const float average = AverageCharWidth(list);
  const int stop = static_cast<int>(std::nearbyint(static_cast<float>(chars) * average));
  const double pixels = stop * static_cast<double>(average) / 4.0;
  DelegateOf(list, pixels)->SetTabPixels(pixels);
  list->viewport()->update();
  return stop;
}

void AddColumnLines(QListWidget* list, const QStringList& lines) {
  TabStopDelegate* delegate = DelegateOf(list, 0);
  if (list->count() == 0 || !delegate->Columns()) delegate->SetColumns(true);
  list->addItems(lines);
}

void AlignColumnsUnder(QListWidget* list, std::vector<int> lefts) { DelegateOf(list, 0)->SetFloors(std::move(lefts)); }

std::vector<double> ColumnStarts(const QListWidget* list) {
  const auto* delegate = dynamic_cast<const TabStopDelegate*>(list->itemDelegate());
  if (delegate == nullptr) return {};
  std::vector<double> starts = delegate->Starts();
  for (double& x : starts) x += delegate->Origin();
  return starts;
}

double TabStopPixels(const QListWidget* list) {
  const auto* delegate = dynamic_cast<const TabStopDelegate*>(list->itemDelegate());
  return delegate != nullptr ? delegate->TabPixels() : 0.0;
}

}  // namespace platform::ui
