/*
 * Scans PDF bytes by searching for keywords and matching regular expressions, with no use of the
 * cross-reference table. Load has to come first: it keeps the raw bytes and cuts out the streams,
 * inflating compressed ones, and the const readers then work from those two fields. PageCount and
 * FontText search the raw bytes, FontText splitting them into numbered objects again to follow
 * references from font to map. Text needs only the streams and ignores which font is selected.
 * Damaged or absent input gives shorter or empty results, not an error.
 */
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

// Decodes zlib data of unknown final size piece by piece. Data that breaks off or turns bad yields
// what was decoded up to there.
inline QByteArray Inflate(const QByteArray& data) {
  QByteArray out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = static_cast<uInt>(data.size());
  char buf[65536];
  int rc = Z_OK;
  // Z_OK means more may follow. Z_STREAM_END, a data error, or Z_BUF_ERROR once the input has run
  // out ends the loop.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    // avail_out is the part of the buffer left unused, so the difference is what this call
    // produced. 100000 bytes of output arrive as 65536 and then 34464. Appending before the loop
    // tests rc keeps the final piece.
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
    // A file that can't be opened gives an empty raw, which callers can test for.
    if (!f.open(QIODevice::ReadOnly)) return pdf;
    pdf.raw = f.readAll();
    qsizetype at = 0;
    while ((at = pdf.raw.indexOf("stream", at)) >= 0) {
      // The word also occurs inside "endstream"; such a hit opens no stream and is stepped over.
      if (at >= 3 && pdf.raw.mid(at - 3, 3) == "end") {
        at += 6;
        continue;
      }
      // The nearest "<<" before the keyword starts the text that is searched for the compression
      // filter.
      const qsizetype dictStart = pdf.raw.lastIndexOf("<<", at);
      const QByteArray dict = pdf.raw.mid(dictStart, at - dictStart);
      qsizetype begin = at + 6;
      // The line end after the keyword, CR LF or LF, is not data; left in, it would stand where
      // zlib expects its header.
      if (pdf.raw[begin] == '\r') ++begin;
      if (pdf.raw[begin] == '\n') ++begin;
      const qsizetype end = pdf.raw.indexOf("endstream", begin);
      if (end < 0) break;
      // The body is bounded by the closing keyword, not by /Length, so it can carry a trailing
      // line end. Inflate stops at the end of the zlib data and ignores it.
      QByteArray body = pdf.raw.mid(begin, end - begin);
      pdf.streams.push_back(dict.contains("/FlateDecode") ? Inflate(body) : body);
      // Resuming behind the 9 letters of "endstream" keeps the search out of the stream's own
      // bytes.
      at = end + 9;
    }
    return pdf;
  }

  // Page objects ("/Type /Page", not "/Pages").
  int PageCount() const {
    // Matches against the raw bytes, so a page object counts only where its dictionary stands
    // uncompressed in the file.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    int n = 0;
    auto it = page.globalMatch(QString::fromLatin1(raw));
    while (it.hasNext()) {
      it.next();
      ++n;
    }
    return n;
  }

  // The ToUnicode map of a CMap stream: glyph to text.
  static std::map<unsigned, QString> CMapOf(const QByteArray& stream) {
    std::map<unsigned, QString> cmap;
    static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    // Group 4 is filled for a single start code, group 5 for a bracketed list. Matching both forms
    // in one pattern consumes a list whole, so its codes are not mistaken for a new range.
    static const QRegularExpression triple(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression one(QStringLiteral("<([0-9A-Fa-f]+)>"));
    const QString text = QString::fromLatin1(stream);
    // Hands over the text between each pair of begin and end markers, as a CMap may hold several
    // sections of one kind.
    auto section = [&text](const QString& begin, const QString& end, const auto& each) {
      qsizetype at = 0;
      while ((at = text.indexOf(begin, at)) >= 0) {
        const qsizetype stop = text.indexOf(end, at);
        each(text.mid(at, stop - at));
        at = stop;
      }
    };
    section(QStringLiteral("beginbfchar"), QStringLiteral("endbfchar"), [&](const QString& part) {
      auto it = pair.globalMatch(part);
      while (it.hasNext()) {
        const auto m = it.next();
        cmap[m.captured(1).toUInt(nullptr, 16)] = QChar(m.captured(2).toUInt(nullptr, 16));
      }
    });
    section(QStringLiteral("beginbfrange"), QStringLiteral("endbfrange"), [&](const QString& part) {
      auto it = triple.globalMatch(part);
      while (it.hasNext()) {
        const auto m = it.next();
        unsigned g = m.captured(1).toUInt(nullptr, 16);
        const unsigned last = m.captured(2).toUInt(nullptr, 16);
        if (!m.captured(4).isEmpty()) {
          const unsigned code = m.captured(4).toUInt(nullptr, 16);
          // <0001> <0003> <0041> maps glyphs 1, 2 and 3 to A, B and C.
          for (unsigned k = g; k <= last; ++k) cmap[k] = QChar(code + (k - g));
        } else {
          // <0005> <0007> [<0061> <0063> <0065>] maps 5 to a, 6 to c and 7 to e. The length of the
          // list, not the range's last glyph, decides how many are mapped.
          auto codes = one.globalMatch(m.captured(5));
          while (codes.hasNext()) cmap[g++] = QChar(codes.next().captured(1).toUInt(nullptr, 16));
        }
      }
    });
    return cmap;
  }

  // The text of the file where it uses several fonts: each glyph string is
  // read through the ToUnicode map of the font selected before it (Tf).
  QString FontText() const {
    // Objects by number: dictionary text and, where it has one, the stream.
    struct Object {
      QByteArray dict;
      QByteArray stream;
    };
    std::map<int, Object> objects;
    static const QRegularExpression head(QStringLiteral("(\\d+) 0 obj"));
    // Latin-1 turns one byte into one character, so match offsets in this string are also valid
    // offsets into raw.
    const QString latin = QString::fromLatin1(raw);
    auto it = head.globalMatch(latin);
    while (it.hasNext()) {
      const auto m = it.next();
      const qsizetype start = m.capturedEnd();
      const qsizetype end = raw.indexOf("endobj", start);
      if (end < 0) break;
      QByteArray body = raw.mid(start, end - start);
      Object o;
      const qsizetype s = body.indexOf("stream");
      if (s >= 0 && (s < 3 || body.mid(s - 3, 3) != "end")) {
        o.dict = body.left(s);
        qsizetype b = s + 6;
        if (body[b] == '\r') ++b;
        if (body[b] == '\n') ++b;
        const qsizetype e = body.indexOf("endstream", b);
        const QByteArray data = body.mid(b, e - b);
        o.stream = o.dict.contains("/FlateDecode") ? Inflate(data) : data;
      } else {
        o.dict = body;
      }
      // If an object number occurs twice, the later one in the file replaces the earlier.
      objects[m.captured(1).toInt()] = o;
    }
    static const QRegularExpression fontEntry(QStringLiteral("/(\\w+)\\s+(\\d+) 0 R"));
    static const QRegularExpression fontDict(QStringLiteral("/Font\\s*<<([^>]*)>>"));
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode\\s+(\\d+) 0 R"));
    // Keyed by resource name alone, so a name has to mean the same font throughout the file. With
    // /Font << /F6 6 0 R >>, object 6 holding /ToUnicode 9 0 R, the stream of object 9 becomes the
    // map for F6.
    std::map<QString, std::map<unsigned, QString>> fonts;
    for (const auto& [n, o] : objects) {
      auto dicts = fontDict.globalMatch(QString::fromLatin1(o.dict));
      while (dicts.hasNext()) {
        auto entries = fontEntry.globalMatch(dicts.next().captured(1));
        while (entries.hasNext()) {
          const auto e = entries.next();
          const auto font = objects.find(e.captured(2).toInt());
          if (font == objects.end()) continue;
          const auto tu = toUnicode.match(QString::fromLatin1(font->second.dict));
          if (!tu.hasMatch()) continue;
          const auto cmap = objects.find(tu.captured(1).toInt());
          if (cmap != objects.end()) fonts[e.captured(1)] = CMapOf(cmap->second.stream);
        }
      }
    }
    static const QRegularExpression token(QStringLiteral("/(\\w+)\\s+[-\\d.]+\\s+Tf|<([0-9A-Fa-f]+)>|\\bET\\b"));
    QString out;
    // Runs by ascending object number, which sets the order of the text, whatever the page order
    // is.
    for (const auto& [n, o] : objects) {
      // A CMap's hex codes would read as glyph strings, so those streams are left out.
      if (o.stream.isEmpty() || o.stream.contains("begincmap") || !o.stream.contains("Tf")) continue;
      // Starts empty for each stream; glyphs before the first known font come out as "?". The
      // pointer stays valid because fonts no longer changes.
      const std::map<unsigned, QString>* font = nullptr;
      auto tokens = token.globalMatch(QString::fromLatin1(o.stream));
      while (tokens.hasNext()) {
        const auto t = tokens.next();
        if (!t.captured(1).isEmpty()) {
          const auto f = fonts.find(t.captured(1));
          font = f == fonts.end() ? nullptr : &f->second;
        } else if (!t.captured(2).isEmpty()) {
          const QString hex = t.captured(2);
          // Four hex digits make one glyph number: <00010002> is glyphs 1 and 2. A shorter
          // remainder is dropped.
          for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
            // Without a font the iterator is only a placeholder; the next line tests font before
            // comparing it.
            const auto g = font ? font->find(hex.mid(i, 4).toUInt(nullptr, 16)) : std::map<unsigned, QString>::const_iterator{};
            out += font && g != font->end() ? g->second : QStringLiteral("?");
          }
        } else {
          out += QLatin1Char('\n');
        }
      }
    }
    return out;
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
    // Maps are collected from all streams before any glyph is read, since a map may come later in
    // the file than the text using it.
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
        // Lists have to go before the next pattern runs: three codes inside [<0041> <0042> <0043>]
        // would otherwise match as first, last and code.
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
        // No captured digits means the match was ET, not a glyph string.
        if (hex.isEmpty()) {
          out += QLatin1Char('\n');
          continue;
        }
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
          const unsigned g = hex.mid(i, 4).toUInt(nullptr, 16);
          QString best = QStringLiteral("?");
          // cmaps keeps file order and the search stops at the first hit, so with several fonts an
          // earlier map wins for a shared glyph number.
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
