#pragma once
// The widget boundary: texts in logic are Windows-1252 bytes, widgets hold
// QString. Also the Tag every old control carried, and the folder beside the
// program where its pictures ship.
#include <QString>
#include <string>

class QObject;

namespace platform::ui {

QString ToQt(const std::string& win1252);
std::string FromQt(const QString& text);  // characters outside the code page become "?"
// For multi-line widgets: the old texts break lines with CR LF.
QString ToQtLines(const std::string& win1252);

// The control's Tag (empty when never set).
void SetTag(QObject* control, const std::string& tag);
std::string Tag(const QObject* control);

// The program's own folder, and the pictures folder in it.
QString ProgramFolder();
QString PictureFolder();
// Full path of a file in the pictures folder.
QString PicturePath(const QString& fileName);

}  // namespace platform::ui
