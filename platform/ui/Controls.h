#pragma once
// Controls as the old forms declared them, placed in twips.
class QPlainTextEdit;
class QWidget;

namespace platform::ui {

// A multi-line text box with a vertical scroll bar.
QPlainTextEdit* NewTextBox(QWidget* parent, const char* name, bool readOnly, double left, double top, double width,
                           double height);

}  // namespace platform::ui
