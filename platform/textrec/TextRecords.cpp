#include "platform/textrec/TextRecords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"

namespace platform::textrec {

namespace {

constexpr const char* kNull = "#NULL#";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A plain decimal number: optional sign, digits with at most one ".", at
// least one digit, an optional exponent.
bool ParseNumber(const std::string& text, double& out) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != text.size()) return false;
  const char* first = text.data();
  if (*first == '+') ++first;
  // from_chars takes neither "+" nor a lone leading "." after a sign well on
  // every library; give it a zero in front.
  std::string normal(first, text.data() + text.size());
  size_t at = normal[0] == '-' ? 1 : 0;
  if (normal[at] == '.') normal.insert(at, "0");
  const auto r = std::from_chars(normal.data(), normal.data() + normal.size(), out);
  if (r.ec == std::errc::result_out_of_range) return false;
  return r.ec == std::errc() && r.ptr == normal.data() + normal.size() && std::isfinite(out);
}

// Files saved by an editor as Unicode text start with a byte-order mark;
// read as Windows-1252 their first field would not match and every text
// with a letter beyond ASCII would change, so such a file is refused whole.
void RefuseUnicodeText(const std::string& name, const std::string& bytes) {
  const auto startsWith = [&bytes](const char* mark) { return bytes.rfind(mark, 0) == 0; };
  const char* kind = startsWith("\xEF\xBB\xBF")                              ? "UTF-8"
                     : startsWith("\xFF\xFE") || startsWith("\xFE\xFF") ? "UTF-16"
                                                                          : nullptr;
  if (!kind)
    return;
  RaiseAt(name, 1,
          std::string("the file begins with a ") + kind +
              " byte-order mark; an exchange file is Windows-1252 text without one (save it again as "
              "Windows-1252 text)");
}

std::string Shown(const std::string& text) {
  constexpr size_t kShown = 40;
  return text.size() <= kShown ? text : text.substr(0, kShown) + "...";
}

}  // namespace

Field Field::Quoted(std::string text) { return Field{FieldKind::Text, std::move(text), 0}; }

Field Field::Single(float value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string text(buf, r.ptr);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return Field{FieldKind::Number, text, value};
}

Field Field::Integer(int64_t value) {
  return Field{FieldKind::Number, std::to_string(value), static_cast<double>(value)};
}

Field Field::NullValue() { return Field{FieldKind::Null, kNull, 0}; }

void RaiseAt(const std::string& path, int32_t line, const std::string& reason, int32_t number) {
  vb::Raise(number, "File " + path + ", line " + std::to_string(line) + ": " + reason);
}

Reader Reader::Open(const std::string& path) {
  const std::string native = vb::Win1252ToUtf8(path);
  // Opened without waiting: a FIFO or a device of that name would hold the
  // open (or the reads) until some other program wrote to it.
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) vb::Raise(vb::err::FileNotFound, "File not found: " + path);
    vb::Raise(vb::err::PathFileAccessError, "Cannot read " + path);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    vb::Raise(vb::err::PathFileAccessError, "File " + path + " is not a regular file; only files can be imported");
  }
  File f(::fdopen(fd, "rb"));
  if (!f) {
    ::close(fd);
    vb::Raise(vb::err::PathFileAccessError, "Cannot read " + path);
  }
  std::string bytes;
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    bytes.append(buf, n);
    if (bytes.size() > kMaxFileSize)
      vb::Raise(vb::err::InvalidProcedureCall,
                "File " + path + " is larger than any exchange file (" + std::to_string(kMaxFileSize) + " bytes)");
  }
  if (std::ferror(f.get())) vb::Raise(vb::err::PathFileAccessError, "Cannot read " + path);
  RefuseUnicodeText(path, bytes);
  return Reader(path, std::move(bytes));
}

Reader Reader::FromBytes(std::string name, std::string bytes) {
  RefuseUnicodeText(name, bytes);
  return Reader(std::move(name), std::move(bytes));
}

bool IsNumberText(const std::string& text) {
  double ignored = 0;
  return ParseNumber(text, ignored);
}

void Reader::Fail(const std::string& reason, int32_t number) const { RaiseAt(name_, line_, reason, number); }

// Where the record that starts at pos ends (the index of its line's LF, or
// the file's end), and how many line ends its quoted texts hold. A quoted
// text runs to its closing quote, over line ends too, as the old runtime
// read it; it may hold zero bytes (a text cell never written), which no
// other place of a line may. Any other control byte, or a CR without LF,
// fails at the line the record starts on.
size_t Reader::RecordEnd(size_t pos, int32_t& lineEnds) const {
  const std::string_view b(bytes_);
  lineEnds = 0;
  auto refuse = [this](unsigned char c) {
    if (c == '\r') Fail("a line ends in CR without LF");
    char code[8];
    std::snprintf(code, sizeof code, "%02X", c);
    Fail(std::string("the line holds the control byte &H") + code + " (no text file?)");
  };
  // A byte of the line outside a quoted text; false at the record's end.
  auto plain = [&](size_t k) {
    const auto c = static_cast<unsigned char>(b[k]);
    if (c == '\n') return false;
    if (c == '\r' && k + 1 < b.size() && b[k + 1] == '\n') return true;
    if (c < 32 && c != '\t') refuse(c);
    return true;
  };
  bool fieldStart = true;
  size_t k = pos;
  while (k < b.size()) {
    const char c = b[k];
    if (c == '"' && fieldStart) {
      const size_t close = b.find('"', k + 1);
      if (close == std::string_view::npos) {
        // The rest of the line as before: a binary file is told as one.
        for (size_t r = k + 1; r < b.size() && plain(r); ++r) {
        }
        Fail("a text has no closing double quote");
      }
      for (size_t t = k + 1; t < close; ++t) {
        const auto in = static_cast<unsigned char>(b[t]);
        if (in == '\n') {
          ++lineEnds;
        } else if (in == '\r') {
          if (t + 1 >= close || b[t + 1] != '\n') refuse(in);
        } else if (in < 32 && in != '\t' && in != 0) {
          refuse(in);
        }
      }
      k = close + 1;
      fieldStart = false;
      continue;
    }
    if (!plain(k)) break;
    if (c == ',') fieldStart = true;
    else if (!IsBlank(c)) fieldStart = false;
    ++k;
  }
  return k;
}

bool Reader::Next(Record& record) {
  if (pos_ >= bytes_.size()) return false;
  ++line_;
  // The record: up to the LF that ends it (a CR before it belongs to the
  // line end). A line is as long as the file lets it be (a settings value
  // has no length of its own).
  int32_t lineEnds = 0;
  size_t end = 0;
  try {
    end = RecordEnd(pos_, lineEnds);
  } catch (...) {
    // A line that breaks the format is read past, as one that parses wrong.
    SkipRest();
    throw;
  }
  size_t stop = end;
  if (stop > pos_ && bytes_[stop - 1] == '\r') --stop;
  const std::string_view line(bytes_.data() + pos_, stop - pos_);
  pos_ = end < bytes_.size() ? end + 1 : end;

  std::vector<Field> fields;
  size_t i = 0;
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    Field f;
    if (i < line.size() && line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) Fail("a text has no closing double quote");
      f.kind = FieldKind::Text;
      f.text = std::string(line.substr(i + 1, close - i - 1));
      i = close + 1;
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i < line.size() && line[i] != ',')
        Fail("characters follow the closing double quote of \"" + Shown(f.text) + "\"");
    } else {
      const size_t comma = line.find(',', i);
      size_t to = comma == std::string_view::npos ? line.size() : comma;
      size_t last = to;
      while (last > i && IsBlank(line[last - 1])) --last;
      f.text = std::string(line.substr(i, last - i));
      if (f.text.empty())
        f.kind = FieldKind::Empty;
      else if (f.text == kNull)
        f.kind = FieldKind::Null;
      else if (ParseNumber(f.text, f.number))
        f.kind = FieldKind::Number;
      else
        f.kind = FieldKind::Bare;
      i = to;
    }
    fields.push_back(std::move(f));
    if (i >= line.size()) break;
    ++i;  // the comma
    if (fields.size() > 2) break;
  }
  if (fields.size() == 1 && fields[0].kind == FieldKind::Empty) Fail("the line is empty, two fields were expected");
  if (fields.size() < 2) Fail("the line holds one field where two are needed");
  if (fields.size() > 2) Fail("the line holds more than two fields");
  record.first = std::move(fields[0]);
  record.second = std::move(fields[1]);
  record.line = line_;
  line_ += lineEnds;
  return true;
}

bool Reader::Peek(Record& record) {
  const size_t pos = pos_;
  const int32_t line = line_;
  try {
    const bool got = Next(record);
    pos_ = pos;
    line_ = line;
    return got;
  } catch (...) {
    pos_ = pos;
    line_ = line;
    throw;
  }
}

void Reader::SkipRest() {
  const size_t end = bytes_.find('\n', pos_);
  pos_ = end == std::string::npos ? bytes_.size() : end + 1;
}

bool Reader::SkipLine() {
  if (pos_ >= bytes_.size()) return false;
  ++line_;
  SkipRest();
  return true;
}

std::string Reader::Text(const Field& field) const {
  switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Number:
    case FieldKind::Bare:
      return field.text;
    case FieldKind::Null:
    case FieldKind::Empty:
      return "";
  }
  return "";
}

double Reader::Number(const Field& field) const {
  if (field.kind != FieldKind::Number) {
    const std::string shown = field.kind == FieldKind::Text ? "\"" + Shown(field.text) + "\"" : Shown(field.text);
    if (field.kind == FieldKind::Text && IsNumberText(field.text))
      Fail("the text " + shown + " is not a number: a number is written without quotes (" + field.text + ")",
           vb::err::TypeMismatch);
    Fail(field.kind == FieldKind::Empty ? std::string("a number is missing") : shown + " is not a number",
         vb::err::TypeMismatch);
  }
  return field.number;
}

float Reader::Single(const Field& field) const {
  const float v = static_cast<float>(Number(field));
  if (std::isinf(v)) Fail(field.text + " is beyond single precision", vb::err::Overflow);
  return v;
}

std::string FieldText(const Field& field) {
  switch (field.kind) {
    case FieldKind::Text:
      return "\"" + field.text + "\"";
    case FieldKind::Null:
      return kNull;
    case FieldKind::Number:
    case FieldKind::Bare:
      return field.text;
    case FieldKind::Empty:
      return "";
  }
  return "";
}

void Writer::Write(const Field& first, const Field& second) {
  for (const Field* f : {&first, &second}) {
    if (f->kind != FieldKind::Text) continue;
    if (f->text.find('"') != std::string::npos)
      vb::Raise(vb::err::InvalidProcedureCall,
                "The text \"" + Shown(f->text) + "\" holds a double quote, which the file cannot carry");
    for (size_t cr = f->text.find('\r'); cr != std::string::npos; cr = f->text.find('\r', cr + 1))
      if (cr + 1 >= f->text.size() || f->text[cr + 1] != '\n')
        vb::Raise(vb::err::InvalidProcedureCall,
                  "The text \"" + Shown(f->text) + "\" holds a CR without LF, which the file cannot carry");
  }
  bytes_ += FieldText(first);
  bytes_ += ',';
  bytes_ += FieldText(second);
  bytes_ += "\r\n";
  ++lines_;
}

void Writer::Save(const std::string& path) const {
  const std::string native = vb::Win1252ToUtf8(path);
  errno = 0;
  File f(std::fopen(native.c_str(), "wb"));
  if (!f) {
    if (errno == ENOENT) vb::Raise(vb::err::PathNotFound, "Path not found: " + path);
    vb::Raise(vb::err::PathFileAccessError, "Cannot write " + path);
  }
  if (std::fwrite(bytes_.data(), 1, bytes_.size(), f.get()) != bytes_.size() || std::fflush(f.get()) != 0)
    vb::Raise(vb::err::PathFileAccessError, "Cannot write " + path);
  if (std::fclose(f.release()) != 0) vb::Raise(vb::err::PathFileAccessError, "Cannot write " + path);
}

}  // namespace platform::textrec
