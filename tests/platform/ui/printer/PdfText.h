#pragma once
// Reads back what a PDF file that Qt wrote holds: its page count and the
// text of its pages, through the fonts' ToUnicode maps. Enough for the
// files our printer writes, not a general PDF reader.
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>
#include <zlib.h>

namespace testing_pdf {

inline QByteArray Inflate(const QByteArray& data) {
  QByteArray out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = static_cast<uInt>(data.size());
  char buf[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, static_cast<qsizetype>(sizeof buf - z.avail_out));
  }
  inflateEnd(&z);
  return out;
}

struct Pdf {
  QByteArray raw;
  std::vector<QByteArray> streams;  // every stream, inflated where it was compressed

  static Pdf Load(const QString& path) {
    Pdf pdf;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return pdf;
    pdf.raw = f.readAll();
    qsizetype at = 0;
    while ((at = pdf.raw.indexOf("stream", at)) >= 0) {
      if (at >= 3 && pdf.raw.mid(at - 3, 3) == "end") {
        at += 6;
        continue;
      }
      const qsizetype dictStart = pdf.raw.lastIndexOf("<<", at);
      const QByteArray dict = pdf.raw.mid(dictStart, at - dictStart);
      qsizetype begin = at + 6;
      if (pdf.raw[begin] == '\r') ++begin;
      if (pdf.raw[begin] == '\n') ++begin;
      const qsizetype end = pdf.raw.indexOf("endstream", begin);
      if (end < 0) break;
      QByteArray body = pdf.raw.mid(begin, end - begin);
      pdf.streams.push_back(dict.contains("/FlateDecode") ? Inflate(body) : body);
      at = end + 9;
    }
    return pdf;
  }

  // Page objects ("/Type /Page", not "/Pages").
  int PageCount() const {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    int n = 0;
    auto it = page.globalMatch(QString::fromLatin1(raw));
    while (it.hasNext()) {
      it.next();
      ++n;
    }
    return n;
  }

  // Every glyph drawn in the file, mapped to Unicode through the first
  // ToUnicode map that has it: right for a file of one font, as each font's
  // subset numbers its glyphs from 1.
  QString Text() const {
    std::vector<std::map<unsigned, QString>> cmaps;
    static const QRegularExpression hexPair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression arrayRange(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression hexOne(QStringLiteral("<([0-9A-Fa-f]+)>"));
    static const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    for (const QByteArray& s : streams) {
      if (!s.contains("begincmap")) continue;
      std::map<unsigned, QString> cmap;
      const QString text = QString::fromLatin1(s);
      qsizetype at = 0;
      while ((at = text.indexOf(QStringLiteral("beginbfchar"), at)) >= 0) {
        const qsizetype end = text.indexOf(QStringLiteral("endbfchar"), at);
        auto it = hexPair.globalMatch(text.mid(at, end - at));
        while (it.hasNext()) {
          const auto m = it.next();
          cmap[m.captured(1).toUInt(nullptr, 16)] = QChar(m.captured(2).toUInt(nullptr, 16));
        }
        at = end;
      }
      at = 0;
      while ((at = text.indexOf(QStringLiteral("beginbfrange"), at)) >= 0) {
        const qsizetype end = text.indexOf(QStringLiteral("endbfrange"), at);
        QString ranges = text.mid(at, end - at);
        // <first> <last> [<code> ...]: one code for each glyph.
        auto arrays = arrayRange.globalMatch(ranges);
        while (arrays.hasNext()) {
          const auto m = arrays.next();
          unsigned g = m.captured(1).toUInt(nullptr, 16);
          auto codes = hexOne.globalMatch(m.captured(3));
          while (codes.hasNext()) cmap[g++] = QChar(codes.next().captured(1).toUInt(nullptr, 16));
        }
        ranges.remove(arrayRange);
        // <first> <last> <code>: consecutive codes.
        auto it = range.globalMatch(ranges);
        while (it.hasNext()) {
          const auto m = it.next();
          const unsigned first = m.captured(1).toUInt(nullptr, 16), last = m.captured(2).toUInt(nullptr, 16);
          const unsigned code = m.captured(3).toUInt(nullptr, 16);
          for (unsigned g = first; g <= last; ++g) cmap[g] = QChar(code + (g - first));
        }
        at = end;
      }
      cmaps.push_back(cmap);
    }
    // Glyph strings of the content streams (<hex> before Tj or inside TJ
    // arrays); each text object (BT ... ET) ends with a line break.
    static const QRegularExpression glyphs(QStringLiteral("<([0-9A-Fa-f]+)>|\\bET\\b"));
    QString out;
    for (const QByteArray& s : streams) {
      if (s.contains("begincmap") || !(s.contains("Tj") || s.contains("TJ"))) continue;
      auto it = glyphs.globalMatch(QString::fromLatin1(s));
      while (it.hasNext()) {
        const QString hex = it.next().captured(1);
        if (hex.isEmpty()) {
          out += QLatin1Char('\n');
          continue;
        }
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
          const unsigned g = hex.mid(i, 4).toUInt(nullptr, 16);
          QString best = QStringLiteral("?");
          for (const auto& cmap : cmaps) {
            auto found = cmap.find(g);
            if (found != cmap.end()) {
              best = found->second;
              break;
            }
          }
          out += best;
        }
      }
    }
    return out;
  }
};

}  // namespace testing_pdf
