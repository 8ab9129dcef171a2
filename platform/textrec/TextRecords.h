#pragma once
// Exchange records: the line format of the old programs' data files.
//
// Each line holds two fields separated by a comma and ends in CR LF. A text
// is in double quotes, without any escape (so it cannot hold a double
// quote), and runs to its closing quote, over line ends too; a number is
// plain decimal text with "." as the decimal point; a Null is #NULL#. Blanks
// around unquoted fields are ignored. Bytes are kept as they stand: texts
// are Windows-1252 in the files as in the program.
//
// Reading is strict where the old runtime silently did something odd: a
// line must hold exactly two fields, a CR must be followed by LF, a line may
// not hold control bytes (but a text its zero bytes); a line may be as long
// as the file. Every failure is a vb::RuntimeError whose description names
// the file and the line.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::textrec {

// Larger than any valid file (settings rows and four tables are a few kB).
inline constexpr size_t kMaxFileSize = 16u << 20;

enum class FieldKind {
  Text,    // "quoted"
  Number,  // unquoted, a decimal number
  Null,    // #NULL#
  Empty,   // nothing between the commas
  Bare,    // unquoted and no number (the old reader took it as text)
};

struct Field {
  FieldKind kind = FieldKind::Empty;
  std::string text;  // the quoted text, or the unquoted field as written (trimmed)
  double number = 0; // for Number

  static Field Quoted(std::string text);
  // Single precision values are written in their shortest form that reads
  // back to the same single.
  static Field Single(float value);
  static Field Integer(int64_t value);
  static Field NullValue();
};

struct Record {
  Field first;
  Field second;
  int32_t line = 0;  // 1-based line number in the file
};

// A RuntimeError (number 5 unless said otherwise) "<what> in file <path>,
// line <n>: <reason>".
[[noreturn]] void RaiseAt(const std::string& path, int32_t line, const std::string& reason, int32_t number = 5);

class Reader {
 public:
  // Reads the whole file (path in Windows-1252). A missing file is error 53,
  // an unreadable one 75, a larger one than kMaxFileSize error 5; each names
  // the path. A file (or bytes) beginning with a Unicode byte-order mark is
  // error 5 at line 1.
  static Reader Open(const std::string& path);
  // Over bytes in memory; name stands for the file in messages.
  static Reader FromBytes(std::string name, std::string bytes);

  // The next record; False at the end of the file. A line that breaks the
  // format raises (see above).
  bool Next(Record& record);
  // The record Next would give, without moving on.
  bool Peek(Record& record);
  // Moves past the next line unread, a line that breaks the format too;
  // False at the end of the file.
  bool SkipLine();
  // True when nothing but the end of the file follows.
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  const std::string& Name() const { return name_; }
  // The line of the record Next gave last.
  int32_t Line() const { return line_; }
  bool Empty() const { return bytes_.empty(); }

  // Field conversions that name the file and line on failure.
  // Text: a quoted text, #NULL# and an empty field as "", a number or bare
  // field as written.
  std::string Text(const Field& field) const;
  // A Number field as a double; anything else is error 13 (a number in
  // quotes told as such).
  double Number(const Field& field) const;
  // A Number field that is a single-precision value (error 6 beyond).
  float Single(const Field& field) const;

  [[noreturn]] void Fail(const std::string& reason, int32_t number = 5) const;

 private:
  Reader(std::string name, std::string bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}
  // Where the record from pos ends, and the line ends inside its texts.
  size_t RecordEnd(size_t pos, int32_t& lineEnds) const;
  // Moves past the rest of the line.
  void SkipRest();
  std::string name_;
  std::string bytes_;
  size_t pos_ = 0;
  int32_t line_ = 0;
};

// Collects records in memory; Save writes them to the file in one go, so a
// refused record leaves no file behind.
class Writer {
 public:
  // Adds one line. A quoted text holding a double quote, or a CR that no LF
  // follows, cannot be read back: error 5 naming the text, nothing added.
  void Write(const Field& first, const Field& second);
  const std::string& Bytes() const { return bytes_; }
  size_t Lines() const { return lines_; }
  // Creates (or replaces) the file with what was written; errors 75/76
  // naming the path.
  void Save(const std::string& path) const;

 private:
  std::string bytes_;
  size_t lines_ = 0;
};

// True for a plain decimal number as a Number field holds it.
bool IsNumberText(const std::string& text);

// The field as the writer writes it.
std::string FieldText(const Field& field);

}  // namespace platform::textrec
