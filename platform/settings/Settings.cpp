#include "platform/settings/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/vb/Runtime.h"

namespace platform::settings {

namespace {

QString Q(const std::string& win1252) { return QString::fromStdString(vb::Win1252ToUtf8(win1252)); }
std::string S(const QString& q) { return vb::Utf8ToWin1252(q.toStdString()); }

// Section and key names may hold a slash or a backslash ("New/Open"), which QSettings
// takes as group separators: they reach it percent-escaped, and Qt's INI writer
// escapes the "%" in the file again ("[New%252FOpen]").
QString Escaped(const std::string& name) {
  QString q = Q(name);
  q.replace('%', "%25").replace('/', "%2F").replace('\\', "%5C");
  return q;
}
QString Plain(QString stored) {
  stored.replace("%2F", "/", Qt::CaseInsensitive).replace("%5C", "\\", Qt::CaseInsensitive).replace("%25", "%");
  return stored;
}

QSettings Store(const std::string& app) {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, "vyr", Q(app));
}

// Takes from a path of ours what the umask left to the group and others.
void OwnersAlone(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077))
    ::chmod(path.c_str(), st.st_mode & 07700);
}

// The file holds the port devices, the lookup-table lock code and the
// workspace password: the folders made for it and its own folder are the
// owner's alone (0700), and so is the file (0600), whatever the umask. The
// file is made before Qt writes it, which then keeps its mode.
void KeepPrivate(const QString& fileName) {
  const std::string file = QFile::encodeName(fileName).toStdString();
  const std::string folder = QFile::encodeName(QFileInfo(fileName).absolutePath()).toStdString();
  std::vector<std::string> missing;
  struct stat st {};
  for (std::string p = folder; !p.empty() && p != "/" && ::stat(p.c_str(), &st) != 0;
       p = p.substr(0, p.find_last_of('/')))
    missing.push_back(p);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) ::mkdir(it->c_str(), 0700);
  OwnersAlone(folder);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  OwnersAlone(file);
}

// The stored spelling of the name `plain` among `stored`, compared unescaped and
// without letter case ("" when absent): a name in a file written by hand
// or by an earlier build may hold a "%" of its own.
QString Stored(const QStringList& stored, const QString& plain) {
  for (const QString& n : stored)
    if (Plain(n) == plain) return n;
  for (const QString& n : stored)
    if (Plain(n).compare(plain, Qt::CaseInsensitive) == 0) return n;
  return {};
}

bool EnterGroup(QSettings& s, const QString& plain) {
  const QString g = Stored(s.childGroups(), plain);
  if (g.isEmpty()) return false;
  s.beginGroup(g);
  return true;
}

// Opens the section's group; false when the section does not exist. The
// builds that wrote the file with a writer of their own escaped a name once
// ("[New%2FOpen]"), which Qt reads as the group Open inside New: a section
// not found under its name is looked for along that path.
bool EnterSection(QSettings& s, const std::string& section) {
  const QString plain = Q(section);
  if (EnterGroup(s, plain)) return true;
  const QStringList path = plain.split('/', Qt::SkipEmptyParts);
  if (path.size() < 2) return false;
  for (const QString& part : path) {
    if (EnterGroup(s, part)) continue;
    while (!s.group().isEmpty()) s.endGroup();
    return false;
  }
  return true;
}

}  // namespace

std::string SettingsFile(const std::string& app) { return Store(app).fileName().toStdString(); }

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
  QSettings s = Store(app);
  if (!EnterSection(s, section)) return defaultValue;
  const QString k = Stored(s.childKeys(), Q(key));
  if (k.isEmpty()) return defaultValue;
  return S(s.value(k).toString());
}

// A setting goes in its section where that is found, so that a section an
// earlier build wrote keeps all its keys together. A line Qt cannot parse
// leaves a FormatError that stays for the file's life; it is read and
// written all the same, so only a file that cannot be written fails.
bool SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value) {
  if (section.empty() || key.empty()) return false;
  QSettings s = Store(app);
  KeepPrivate(s.fileName());
  if (!EnterSection(s, section)) s.beginGroup(Escaped(section));
  const QString k = Stored(s.childKeys(), Q(key));
  s.setValue(k.isEmpty() ? Escaped(key) : k, Q(value));
  s.sync();
  KeepPrivate(s.fileName());
  return s.isWritable() && s.status() != QSettings::AccessError;
}

void DeleteSetting(const std::string& app, const std::string& section, const std::string& key) {
  QSettings s = Store(app);
  if (!EnterSection(s, section)) return;
  if (key.empty()) {
    s.remove("");
  } else {
    const QString k = Stored(s.childKeys(), Q(key));
    if (!k.isEmpty()) s.remove(k);
  }
  s.sync();
  KeepPrivate(s.fileName());
}

std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app, const std::string& section) {
  std::vector<std::pair<std::string, std::string>> out;
  QSettings s = Store(app);
  if (!EnterSection(s, section)) return out;
  for (const QString& k : s.childKeys())
    if (!k.isEmpty()) out.emplace_back(S(Plain(k)), S(s.value(k).toString()));  // "=x" names nothing
  return out;
}

}  // namespace platform::settings
