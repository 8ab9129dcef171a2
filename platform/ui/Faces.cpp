#include "platform/ui/Faces.h"

namespace platform::ui {

namespace {

struct Face {
  const char* form;
  const char* here;
};
// The metric-compatible faces keep a twip layout's text the width the forms
// were drawn for; whatever fontconfig would pick instead is wider.
constexpr Face kFaces[] = {{"Arial", "Liberation Sans"},
                           {"MS Sans Serif", "Liberation Sans"},
                           {"Microsoft Sans Serif", "Liberation Sans"},
                           {"Helvetica", "Liberation Sans"},
                           {"Times New Roman", "Liberation Serif"},
                           {"Courier New", "Liberation Mono"},
                           {"Courier", "Liberation Mono"}};

}  // namespace

QString FormFace(const QString& face) {
  for (const Face& f : kFaces)
    if (face.compare(QLatin1String(f.form), Qt::CaseInsensitive) == 0) return QString::fromLatin1(f.here);
  return face;
}

QStringList MappedFaces() {
  QStringList faces;
  for (const Face& f : kFaces)
    if (!faces.contains(QLatin1String(f.here))) faces << QString::fromLatin1(f.here);
  return faces;
}

QFont OldFont(const char* face, double points, bool bold) {
  QFont font(FormFace(QString::fromLatin1(face)));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont FormDefaultFont() { return OldFont("MS Sans Serif", 8.25); }

}  // namespace platform::ui
