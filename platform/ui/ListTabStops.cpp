#include "platform/ui/ListTabStops.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextOption>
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
      // Each field starts a gap right of the widest field before it.
      QList<qreal> stops;
      qreal x = 0;
      for (size_t i = 0; i + 1 < widths_.size(); ++i) stops.append(x += widths_[i] + kColumnGap);
      textOption.setTabArray(stops);
    }
    painter->save();
    painter->setFont(opt.font);
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(textRect), text, textOption);
    painter->restore();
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

std::vector<double> ColumnStarts(const QListWidget* list) {
  std::vector<double> starts;
  const auto* delegate = dynamic_cast<const TabStopDelegate*>(list->itemDelegate());
  if (delegate == nullptr) return starts;
  double x = 0;
  for (double w : delegate->Widths()) {
    starts.push_back(x);
    x += w + TabStopDelegate::kColumnGap;
  }
  return starts;
}

double TabStopPixels(const QListWidget* list) {
  const auto* delegate = dynamic_cast<const TabStopDelegate*>(list->itemDelegate());
  return delegate != nullptr ? delegate->TabPixels() : 0.0;
}

}  // namespace platform::ui
