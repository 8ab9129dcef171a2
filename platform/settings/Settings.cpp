#include "platform/settings/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>

#include "platform/vb/Runtime.h"

namespace platform::settings {

namespace {

QString Q(const std::string& win1252) { return QString::fromStdString(vb::Win1252ToUtf8(win1252)); }
std::string S(const QString& q) { return vb::Utf8ToWin1252(q.toStdString()); }

// Section and key names may hold a slash or a backslash ("New/Open"), which QSettings
// takes as group separators: inside QSettings they are percent-escaped.
QString EscapedName(QString q) {
  q.replace('%', "%25").replace('/', "%2F").replace('\\', "%5C");
  return q;
}
QString PlainName(QString q) {
  q.replace("%2F", "/", Qt::CaseInsensitive).replace("%5C", "\\", Qt::CaseInsensitive).replace("%25", "%");
  return q;
}
QString N(const std::string& name) { return EscapedName(Q(name)); }
std::string NameOf(const QString& stored) { return S(PlainName(stored)); }

// The file is an INI file of our own writing, so that a name is escaped
// once in it ("[New%2FOpen]"); Qt's own INI writer escapes the escapes
// again ("[New%252FOpen]"). It reads the files that writer left, too.
// Names: the characters that would end or split a line's name, "%" and
// the separators as %XX; anything else as it is (UTF-8).
QString NameInFile(const QString& name) {
  QString out;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    const bool edge = (i == 0 || i == name.size() - 1) && c.isSpace();
    if (edge || c.unicode() < 0x20 || QStringLiteral("%/\\[]=;#\"").contains(c))
      out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    else
      out += c;
  }
  return out;
}
// %XX and %UXXXX as Qt spells them; a backslash is Qt's "/" of a sub-key.
QString NameFromFile(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    bool ok = false;
    if (c == '%' && i + 5 < text.size() && text[i + 1] == 'U') {
      const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
      if (ok) {
        out += QChar(static_cast<char16_t>(code));
        i += 5;
        continue;
      }
    }
    if (c == '%' && i + 2 < text.size()) {
      const uint code = text.mid(i + 1, 2).toUInt(&ok, 16);
      if (ok) {
        out += QChar(static_cast<char16_t>(code));
        i += 2;
        continue;
      }
    }
    out += c == '\\' ? QChar('/') : c;
  }
  return out;
}
// Values as Qt writes a text: backslash escapes, quotes where blanks at an
// edge, a comment mark or a comma would be read otherwise, "@@" for "@".
QString ValueInFile(const QString& value) {
  QString out = value.startsWith('@') ? QStringLiteral("@") : QString();
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '"': out += QStringLiteral("\\\""); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      default:
        if (c.unicode() < 0x20) out += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else out += c;
    }
  }
  const bool quote = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace() ||
                                          value.contains(';') || value.contains(',') || value.contains('='));
  return quote ? '"' + out + '"' : out;
}
QString ValueFromFile(const QString& text) {
  QString out;
  bool quoted = false;
  const QString t = text.trimmed();
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '\\' && i + 1 < t.size()) {
      const QChar e = t[++i];
      switch (e.unicode()) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
          qsizetype end = i + 1;
          while (end < t.size() && end < i + 5 && QStringLiteral("0123456789abcdefABCDEF").contains(t[end])) ++end;
          out += QChar(static_cast<char16_t>(t.mid(i + 1, end - i - 1).toUInt(nullptr, 16)));
          i = end - 1;
          break;
        }
        default: out += e;  // \\, \" and the like stand for themselves
      }
    } else if (c == ';' && !quoted) {
      break;  // a comment
    } else {
      out += c;
    }
  }
  if (out.startsWith(QStringLiteral("@@"))) out.remove(0, 1);
  return out;
}

bool ReadFile(QIODevice& device, QSettings::SettingsMap& map) {
  QString group = QStringLiteral("General");
  for (const QString& raw : QString::fromUtf8(device.readAll()).split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      group = EscapedName(NameFromFile(line.mid(1, line.size() - 2)));
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0) continue;
    map.insert(group + '/' + EscapedName(NameFromFile(line.left(equals).trimmed())),
               ValueFromFile(line.mid(equals + 1)));
  }
  return true;
}

bool WriteFile(QIODevice& device, const QSettings::SettingsMap& map) {
  QString text, section;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    const qsizetype slash = it.key().indexOf('/');
    const QString group = slash < 0 ? QStringLiteral("General") : it.key().left(slash);
    const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
    if (group != section || text.isEmpty()) {
      if (!text.isEmpty()) text += '\n';
      text += '[' + NameInFile(PlainName(group)) + "]\n";
      section = group;
    }
    text += NameInFile(PlainName(key)) + '=' + ValueInFile(it.value().toString()) + '\n';
  }
  return device.write(text.toUtf8()) >= 0;
}

QSettings::Format Format() {
  static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), ReadFile, WriteFile);
  return format;
}

// The file is <title>.ini, the name every build but one wrote; that one
// build wrote <title>.conf, which is taken over where no .ini file is yet.
void TakeOverConfFile(const QString& app) {
  static QSet<QString> looked;  // once an application a process: every read and write comes here
  if (looked.contains(app)) return;
  looked.insert(app);
  const QString file = QSettings(Format(), QSettings::UserScope, "vyr", app).fileName();
  if (QFileInfo::exists(file) || !file.endsWith(QStringLiteral(".ini"))) return;
  const QString conf = file.chopped(4) + QStringLiteral(".conf");
  if (QFileInfo(conf).isFile()) QFile::copy(conf, file);  // Qt reads it anew: its size changed
}

QSettings Store(const std::string& app) {
  TakeOverConfFile(Q(app));
  return QSettings(Format(), QSettings::UserScope, "vyr", Q(app));
}

// The stored spelling of `name` among `names`, letter case ignored ("" when absent).
QString Stored(const QStringList& names, const QString& name) {
  if (names.contains(name)) return name;
  for (const QString& n : names)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return n;
  return {};
}

// Opens the section's group; false when the section does not exist. A
// section that Qt's writer left escaped twice is read where the file has
// no section of the name as written now.
bool EnterSection(QSettings& s, const std::string& section) {
  QString g = Stored(s.childGroups(), N(section));
  if (g.isEmpty()) g = Stored(s.childGroups(), EscapedName(N(section)));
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
