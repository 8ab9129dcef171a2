#include "platform/ui/Picture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>

#include "platform/vb/RuntimeError.h"

namespace platform::ui {

namespace {
constexpr int kNoSuchProperty = 438;
constexpr const char* kPictureProperty = "Picture";
}  // namespace

void SetPicture(QWidget* control, const QImage& picture) {
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(QPixmap::fromImage(picture));
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setIcon(QIcon(QPixmap::fromImage(picture)));
    button->setIconSize(picture.size());
  } else {
    vb::Raise(kNoSuchProperty, "Object doesn't support this property or method");
  }
  // The icon keeps no image to read back; the control keeps its own copy.
  control->setProperty(kPictureProperty, picture);
  control->update();
}

void ClearPicture(QWidget* control) { SetPicture(control, QImage()); }

QImage PictureOf(const QWidget* control) { return control->property(kPictureProperty).value<QImage>(); }

}  // namespace platform::ui
