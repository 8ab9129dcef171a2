#pragma once
// Controls as the old forms declared them, placed in twips.
#include <QLabel>

class QPlainTextEdit;
class QWidget;

namespace platform::ui {

// A multi-line text box with a vertical scroll bar.
QPlainTextEdit* NewTextBox(QWidget* parent, const char* name, bool readOnly, double left, double top, double width,
                           double height);

// A label that reads whole: in a layout it asks for one line as wide as
// its text, and where its box is narrower the text wraps onto more lines.
class WrappedLine : public QLabel {
 public:
  explicit WrappedLine(QWidget* parent = nullptr);
  QSize sizeHint() const override;
};

}  // namespace platform::ui
