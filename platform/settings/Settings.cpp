#include "platform/settings/Settings.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include "platform/vb/Runtime.h"

namespace platform::settings {

namespace {

QString Q(const std::string& win1252) { return QString::fromStdString(vb::Win1252ToUtf8(win1252)); }
std::string S(const QString& q) { return vb::Utf8ToWin1252(q.toStdString()); }

// Section and key names may hold "/" or "\" ("New/Open"), which QSettings
// would take as group separators; they are stored percent-escaped.
QString N(const std::string& name) {
  QString q = Q(name);
  q.replace('%', "%25").replace('/', "%2F").replace('\\', "%5C");
  return q;
}
std::string NameOf(const QString& stored) {
  QString q = stored;
  q.replace("%2F", "/", Qt::CaseInsensitive).replace("%5C", "\\", Qt::CaseInsensitive).replace("%25", "%");
  return S(q);
}

QSettings Store(const std::string& app) {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, "vyr", Q(app));
}

// The stored spelling of `name` among `names`, letter case ignored ("" when absent).
QString Stored(const QStringList& names, const QString& name) {
  if (names.contains(name)) return name;
  for (const QString& n : names)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return n;
  return {};
}

// Opens the section's group; false when the section does not exist.
bool EnterSection(QSettings& s, const std::string& section) {
  QString g = Stored(s.childGroups(), N(section));
  if (g.isEmpty()) return false;
  s.beginGroup(g);
  return true;
}

}  // namespace

std::string SettingsFile(const std::string& app) { return Store(app).fileName().toStdString(); }

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
  QSettings s = Store(app);
  if (s.status() != QSettings::NoError || !EnterSection(s, section)) return defaultValue;
  QString k = Stored(s.childKeys(), N(key));
  if (k.isEmpty()) return defaultValue;
  return S(s.value(k).toString());
}

bool SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value) {
  if (section.empty() || key.empty()) return false;
  QSettings s = Store(app);
  QString g = Stored(s.childGroups(), N(section));
  s.beginGroup(g.isEmpty() ? N(section) : g);
  QString k = Stored(s.childKeys(), N(key));
  s.setValue(k.isEmpty() ? N(key) : k, Q(value));
  s.endGroup();
  s.sync();
  return s.status() == QSettings::NoError;
}

void DeleteSetting(const std::string& app, const std::string& section, const std::string& key) {
  QSettings s = Store(app);
  if (!EnterSection(s, section)) return;
  if (key.empty()) {
    s.remove("");
  } else {
    QString k = Stored(s.childKeys(), N(key));
    if (!k.isEmpty()) s.remove(k);
  }
  s.endGroup();
  s.sync();
}

std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app, const std::string& section) {
  std::vector<std::pair<std::string, std::string>> out;
  QSettings s = Store(app);
  if (!EnterSection(s, section)) return out;
  for (const QString& k : s.childKeys()) out.emplace_back(NameOf(k), S(s.value(k).toString()));
  return out;
}

}  // namespace platform::settings
