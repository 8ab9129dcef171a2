#pragma once
// The Picture of the old picture-showing controls on Qt widgets: a QLabel
// shows it at its own size from the top left, a button as its icon.
// Any other widget is run-time error 438, as a control without the property.
#include <QImage>

class QWidget;

namespace platform::ui {

void SetPicture(QWidget* control, const QImage& picture);
void ClearPicture(QWidget* control);
// The picture shown (a null image when none).
QImage PictureOf(const QWidget* control);

}  // namespace platform::ui
