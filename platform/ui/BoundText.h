#pragma once
// A text box bound to a stored value. It shows the value whole, however long;
// its limit bounds only what the user types: a text set longer than the limit
// may shrink but never grow again, and a text within it grows to the limit.
// So showing a row and moving on writes back nothing the user did not change.
#include <QString>

class QLineEdit;

namespace platform::ui {

// Gives box its typing limit (0: none); use in place of setMaxLength.
void LimitTyping(QLineEdit* box, int limit);
// Shows text whole in a box that LimitTyping bounds.
void SetBoundText(QLineEdit* box, const QString& text);

}  // namespace platform::ui
