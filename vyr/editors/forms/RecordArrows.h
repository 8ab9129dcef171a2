#pragma once
// The navigator of the old data control: |< < caption > >| in one frame,
// the arrows named First, Previous, Next and Last.
#include <QFrame>
#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace vyr::editors {

struct RecordArrows {
  std::array<QPushButton*, 4> arrows{};
  QLabel* caption = nullptr;
};

// Fills frame (named name) with the arrows; move(0 to 3) runs on a click of
// first, previous, next and last.
RecordArrows BuildRecordArrows(QFrame* frame, const char* name, std::function<void(int)> move);

}  // namespace vyr::editors
