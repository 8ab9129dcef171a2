#include "platform/ui/ListTabStops.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <cmath>

namespace platform::ui {

namespace {

// Draws item texts with the tab stop; everything else as the style does.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(QObject* parent, double tabPixels) : QStyledItemDelegate(parent), tabPixels_(tabPixels) {}
  double TabPixels() const { return tabPixels_; }
  void SetTabPixels(double pixels) { tabPixels_ = pixels; }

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
    textOption.setTabStopDistance(tabPixels_);
    painter->save();
    painter->setFont(opt.font);
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(textRect), text, textOption);
    painter->restore();
  }

 private:
  double tabPixels_;
};

}  // namespace

float AverageCharWidth(const QListWidget* list) {
  const QFontMetricsF metrics(list->font());
  return static_cast<float>(metrics.horizontalAdvance(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))) / 36.0f;
}

int SetListTabStops(QListWidget* list, int16_t chars) {
  const float average = AverageCharWidth(list);
  const int stop = static_cast<int>(std::nearbyint(static_cast<float>(chars) * average));
  const double pixels = stop * static_cast<double>(average) / 4.0;
  if (auto* delegate = dynamic_cast<TabStopDelegate*>(list->itemDelegate())) {
    delegate->SetTabPixels(pixels);
  } else {
    list->setItemDelegate(new TabStopDelegate(list, pixels));
  }
  list->viewport()->update();
  return stop;
}

double TabStopPixels(const QListWidget* list) {
  const auto* delegate = dynamic_cast<const TabStopDelegate*>(list->itemDelegate());
  return delegate != nullptr ? delegate->TabPixels() : 0.0;
}

}  // namespace platform::ui
