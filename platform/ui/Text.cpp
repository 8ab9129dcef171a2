#include "platform/ui/Text.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QVariant>

#include "platform/vb/Runtime.h"

namespace platform::ui {

namespace {
constexpr const char* kTagProperty = "Tag";
}

QString ToQt(const std::string& win1252) { return QString::fromStdString(vb::Win1252ToUtf8(win1252)); }

std::string FromQt(const QString& text) { return vb::Utf8ToWin1252(text.toStdString()); }

QString ToQtLines(const std::string& win1252) {
  QString s = ToQt(win1252);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

void SetTag(QObject* control, const std::string& tag) {
  control->setProperty(kTagProperty, QByteArray::fromStdString(tag));
}

std::string Tag(const QObject* control) {
  return control->property(kTagProperty).toByteArray().toStdString();
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString PictureFolder() { return QDir(ProgramFolder()).filePath(QStringLiteral("pictures")); }

QString PicturePath(const QString& fileName) { return QDir(PictureFolder()).filePath(fileName); }

}  // namespace platform::ui
