#pragma once
// The one face map: the faces the old forms name and the installed faces
// that stand for them (metric-compatible, installed by scripts/setup), so
// that a layout measured in twips holds the same text on every machine.
// Everything that draws text takes its face from here: the forms' fonts,
// the programs' default font, the printer's fonts and the drawn pictures.
#include <QFont>
#include <QString>
#include <QStringList>

namespace platform::ui {

// The face installed here for a face the old forms name (Arial, MS Sans
// Serif, Times New Roman, Courier New and their kin); any other face as it is.
QString FormFace(const QString& face);
// The faces the map hands out, each once.
QStringList MappedFaces();
// A font as the old forms named it (face, points, bold), in its face here.
QFont OldFont(const char* face, double points, bool bold = false);
// The forms' own font wherever a form names none: "MS Sans Serif" 8.25.
QFont FormDefaultFont();

}  // namespace platform::ui
