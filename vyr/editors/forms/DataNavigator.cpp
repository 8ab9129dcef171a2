/*
 * Builds a row of four arrow buttons with a stretching caption in the middle, each button passing
 * its own index to the move callback.
 */
#include "vyr/editors/forms/DataNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vyr::editors {

DataNavigator::DataNavigator(QWidget* parent, std::function<void(int)> move) : QFrame(parent) {
  setObjectName(QStringLiteral("datPrimaryRS"));
  setFrameShape(QFrame::Panel);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(0);
  const char* names[] = {"First", "Previous", "Next", "Last"};
  const char* marks[] = {"|<", "<", ">", ">|"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(marks[i]), this);
    b->setObjectName(QString::fromLatin1(names[i]));
    // In a dialog push buttons are auto-default, and Enter could then press an arrow.
    b->setAutoDefault(false);
    b->setFixedWidth(26);
    connect(b, &QPushButton::clicked, this, [move, i] { move(i); });
    // The caption is made just before the third button, so it lands between Previous and Next.
    if (i == 2) row->addWidget(caption = new QLabel(this), 1);
    row->addWidget(b);
  }
  caption->setAlignment(Qt::AlignCenter);
  caption->setObjectName(QStringLiteral("Caption"));
}

}  // namespace vyr::editors
