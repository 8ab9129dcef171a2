#include "platform/ui/TitleWidth.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QWidget>

namespace platform::ui {

namespace {

// The frame's icon, up to three buttons and the gaps between them.
constexpr int kFrameRoom = 100;

}  // namespace

int TitleBarWidth(const QWidget* window) {
  // The window manager draws the title in the desktop's face, not in the
  // old small one the forms may set.
  QFont face = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  face.setBold(true);
  return QFontMetrics(face).horizontalAdvance(window->windowTitle()) + kFrameRoom;
}

void KeepTitleWhole(QWidget* window) {
  QLayout* layout = window->layout();
  if (layout == nullptr) return;
  const QMargins margins = layout->contentsMargins();
  const int width = TitleBarWidth(window) - margins.left() - margins.right();
  auto* strut = new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) grid->addItem(strut, grid->rowCount(), 0, 1, grid->columnCount());
  else if (auto* box = qobject_cast<QBoxLayout*>(layout)) box->addItem(strut);
  else delete strut;
}

}  // namespace platform::ui
