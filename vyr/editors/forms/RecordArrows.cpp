#include "vyr/editors/forms/RecordArrows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vyr::editors {

RecordArrows BuildRecordArrows(QFrame* frame, const char* name, std::function<void(int)> move) {
  RecordArrows made;
  frame->setObjectName(QString::fromLatin1(name));
  frame->setFrameShape(QFrame::Panel);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(0);
  const char* names[] = {"First", "Previous", "Next", "Last"};
  const char* marks[] = {"|<", "<", ">", ">|"};
  for (int i = 0; i < 4; ++i) {
    if (i == 2) {
      made.caption = new QLabel(frame);
      made.caption->setAlignment(Qt::AlignCenter);
      made.caption->setObjectName(QStringLiteral("Caption"));
      row->addWidget(made.caption, 1);
    }
    auto* b = new QPushButton(QString::fromLatin1(marks[i]), frame);
    b->setObjectName(QString::fromLatin1(names[i]));
    b->setAutoDefault(false);
    b->setFixedWidth(26);
    QObject::connect(b, &QPushButton::clicked, frame, [move, i] { move(i); });
    row->addWidget(b);
    made.arrows[static_cast<size_t>(i)] = b;
  }
  return made;
}

}  // namespace vyr::editors
