#include "taldo/trim/forms/TrimStyle.h"

#include <QApplication>
#include <QPalette>

namespace vyr::taldo {

namespace {

void Colours(QWidget* ctrl, const QColor& text, const QColor& back) {
  QPalette p = ctrl->palette();
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Window, back);
  ctrl->setPalette(p);
}

}  // namespace

void ApplyTrimStyle(QWidget* ctrl, TrimStyle style) {
  const QPalette system = QApplication::palette();
  switch (style) {
    case TrimStyle::InUseCaption:
      Colours(ctrl, system.color(QPalette::HighlightedText), system.color(QPalette::Dark));
      break;
    case TrimStyle::EnabledForEditCaption:
      Colours(ctrl, system.color(QPalette::HighlightedText), system.color(QPalette::Highlight));
      break;
    case TrimStyle::EnabledForEditError:
      Colours(ctrl, QColor(255, 0, 0), QColor(255, 255, 255));
      break;
    case TrimStyle::EnabledForEditData:
    case TrimStyle::InUseData: {
      QPalette p = ctrl->palette();
      p.setColor(QPalette::Text, system.color(QPalette::Text));
      p.setColor(QPalette::Base, system.color(QPalette::Base));
      ctrl->setPalette(p);
      ctrl->setEnabled(style == TrimStyle::EnabledForEditData);
      break;
    }
  }
}

}  // namespace vyr::taldo
