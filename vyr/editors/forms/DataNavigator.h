#pragma once
// The data control's navigator as the editors show it: first, previous,
// next and last arrows around a caption.
#include <QFrame>
#include <functional>

class QLabel;

namespace vyr::editors {

class DataNavigator : public QFrame {
 public:
  // move gets 0 first, 1 previous, 2 next, 3 last.
  DataNavigator(QWidget* parent, std::function<void(int move)> move);
  QLabel* caption = nullptr;
};

}  // namespace vyr::editors
