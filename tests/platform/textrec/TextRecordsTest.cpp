// The exchange-record text on its own: what the writer puts in a file byte
// for byte, what the reader makes of the old programs' lines, and the
// message of every line it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/textrec/TextRecords.h"
#include "platform/vb/RuntimeError.h"

namespace {

namespace fs = std::filesystem;
using platform::textrec::Field;
using platform::textrec::FieldKind;
using platform::textrec::Reader;
using platform::textrec::Record;
using platform::textrec::Writer;

std::vector<Record> ReadAll(const std::string& bytes) {
  Reader reader = Reader::FromBytes("t.vyr", bytes);
  std::vector<Record> out;
  Record r;
  while (reader.Next(r)) out.push_back(r);
  return out;
}

// The description of the error that reading bytes raises ("" when none).
std::string ReadError(const std::string& bytes) {
  try {
    ReadAll(bytes);
  } catch (const vb::RuntimeError& e) {
    return e.Description();
  }
  return "";
}

TEST(TextRecords, WriterPutsQuotedTextsPlainNumbersAndCrLf) {
  Writer w;
  w.Write(Field::Quoted("<Module Details>"), Field::Quoted(""));
  w.Write(Field::Quoted("A1EngMin"), Field::NullValue());
  w.Write(Field::Single(-2.5f), Field::Single(0.1f));
  w.Write(Field::Single(100.0f), Field::Single(1e20f));
  w.Write(Field::Integer(-32768), Field::Quoted("caf\xE9"));
  EXPECT_EQ(w.Bytes(),
            "\"<Module Details>\",\"\"\r\n"
            "\"A1EngMin\",#NULL#\r\n"
            "-2.5,0.1\r\n"
            "100,1E+20\r\n"
            "-32768,\"caf\xE9\"\r\n");
  EXPECT_EQ(w.Lines(), 5u);
}

TEST(TextRecords, WriterRefusesTextsTheFileCannotCarry) {
  for (const char* text : {"say \"hi\"", "\"", "a CR\ralone", "a CR at the end\r"}) {
    SCOPED_TRACE(text);
    Writer w;
    w.Write(Field::Quoted("kept"), Field::Quoted("line"));
    try {
      w.Write(Field::Quoted("Key"), Field::Quoted(text));
      ADD_FAILURE() << "accepted";
    } catch (const vb::RuntimeError& e) {
      EXPECT_NE(e.Description().find("cannot carry"), std::string::npos) << e.Description();
    }
    EXPECT_EQ(w.Bytes(), "\"kept\",\"line\"\r\n") << "nothing of the refused line";
  }
}

TEST(TextRecords, SinglesReadBackToTheSameValue) {
  const float values[] = {0.0f, -0.0f, 1.0f / 3.0f, 123456.79f, 1e-30f, -3.4028235e38f, 1.17549435e-38f, 7.0f,
                          0.001f};
  Writer w;
  for (float v : values) w.Write(Field::Single(v), Field::Single(-v));
  Reader reader = Reader::FromBytes("f", w.Bytes());
  Record r;
  for (float v : values) {
    ASSERT_TRUE(reader.Next(r));
    EXPECT_EQ(reader.Single(r.first), v) << r.first.text;
    EXPECT_EQ(reader.Single(r.second), -v) << r.second.text;
  }
  EXPECT_FALSE(reader.Next(r));
}

TEST(TextRecords, ReaderTakesTheOldProgramsForms) {
  struct Case {
    const char* line;
    FieldKind k1;
    const char* t1;
    FieldKind k2;
    const char* t2;
  };
  const Case cases[] = {
      {"\"Key\",\"txtValue\"", FieldKind::Text, "Key", FieldKind::Text, "txtValue"},
      {"\"\",\"'In', 'Out'\"", FieldKind::Text, "", FieldKind::Text, "'In', 'Out'"},
      {"  12.5 , -.25  ", FieldKind::Number, "12.5", FieldKind::Number, "-.25"},
      {"1E+20,3e-5", FieldKind::Number, "1E+20", FieldKind::Number, "3e-5"},
      {"\"A\" ,#NULL#", FieldKind::Text, "A", FieldKind::Null, "#NULL#"},
      {"\"A, B\",", FieldKind::Text, "A, B", FieldKind::Empty, ""},
      {"\"\xE9t\xE9\",abc", FieldKind::Text, "\xE9t\xE9", FieldKind::Bare, "abc"},
      {"\"tab\tin\",+7", FieldKind::Text, "tab\tin", FieldKind::Number, "+7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto records = ReadAll(std::string(c.line) + "\r\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].first.kind, c.k1);
    EXPECT_EQ(records[0].first.text, c.t1);
    EXPECT_EQ(records[0].second.kind, c.k2);
    EXPECT_EQ(records[0].second.text, c.t2);
  }
  // A last line without its line end and LF-only line ends read as well.
  const auto records = ReadAll("1,2\n3,4\r\n5,6");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].line, 3);
  EXPECT_EQ(records[2].second.number, 6);
}

TEST(TextRecords, MalformedLinesNameTheFileTheLineAndTheFault) {
  struct Case {
    std::string bytes;
    int line;
    const char* fault;
  };
  const Case cases[] = {
      {"\"a\",1\r\n\"only one\"\r\n", 2, "one field where two are needed"},
      {"1,2,3\r\n", 1, "more than two fields"},
      {"1,2\r\n\r\n", 2, "empty"},
      {"\"open,1\r\n", 1, "no closing double quote"},
      {"\"a\"b,1\r\n", 1, "follow the closing double quote"},
      {"1,2\r3,4\r5,6\r", 1, "CR without LF"},
      {std::string("1,\x01\x02\x00\xff", 6) + "\r\n", 1, "control byte &H01"},
      // Zero bytes and line ends belong to a text only.
      {std::string("1,2\r\n3,\x00\r\n", 10), 2, "control byte &H00"},
      {"\"a\rb\",1\r\n", 1, "CR without LF"},
      {"\"a\x01\",1\r\n", 1, "control byte &H01"},
      {"1,2\r\n\"open\r\nnever closed,1\r\n", 2, "no closing double quote"},
      {"\"two\r\nlines\",1,2\r\n", 1, "more than two fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string error = ReadError(c.bytes);
    EXPECT_NE(error.find("File t.vyr, line " + std::to_string(c.line) + ":"), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

// The old reader took a quoted text up to its closing quote, over a line
// end too, and with the zero bytes of a text cell never written: such texts
// go out as they are and read back whole, the lines after them counted on.
TEST(TextRecords, ATextOverALineEndOrWithZeroBytesReadsBackWhole) {
  const std::string zeros(24, '\0');
  const std::string texts[] = {"two\r\nlines", "ends in a line end\r\n", "\r\n\r\n", zeros, "Pump" + zeros.substr(0, 4),
                               "a LF\nalone"};
  Writer w;
  for (const std::string& text : texts) w.Write(Field::Quoted("Key"), Field::Quoted(text));
  w.Write(Field::Integer(1), Field::Integer(2));
  Reader reader = Reader::FromBytes("t.vyr", w.Bytes());
  Record r;
  int line = 1;
  for (const std::string& text : texts) {
    ASSERT_TRUE(reader.Next(r));
    EXPECT_EQ(r.second.kind, FieldKind::Text);
    EXPECT_EQ(r.second.text, text);
    EXPECT_EQ(r.line, line);
    for (char c : text) line += c == '\n';
    ++line;
  }
  ASSERT_TRUE(reader.Next(r));
  EXPECT_EQ(r.line, line) << "the file's own line";
  EXPECT_EQ(r.second.number, 2);
  EXPECT_FALSE(reader.Next(r));
  // An old program's line as it wrote it.
  const std::vector<Record> old = ReadAll("\"TabDesc\",\"first\r\nsecond\"\r\n\"\",\"'In', 'Out'\"\r\n");
  ASSERT_EQ(old.size(), 2u);
  EXPECT_EQ(old[0].second.text, "first\r\nsecond");
  EXPECT_EQ(old[1].line, 3);
}

TEST(TextRecords, ALineIsAsLongAsTheFileLetsItBe) {
  // A long equation or memo value has no length of its own.
  const std::string text(200000, 'x');
  Reader reader = Reader::FromBytes("t.vyr", "1,2\r\n\"Long\",\"" + text + "\"\r\n3,4");
  Record r;
  ASSERT_TRUE(reader.Next(r));
  ASSERT_TRUE(reader.Next(r));
  EXPECT_EQ(r.line, 2);
  EXPECT_EQ(r.second.text, text);
  ASSERT_TRUE(reader.Next(r));
  EXPECT_EQ(r.second.number, 4);
  EXPECT_FALSE(reader.Next(r));
}

TEST(TextRecords, NumberConversionsFailOnWhatIsNoNumber) {
  Reader reader = Reader::FromBytes("n.vyt", "\"1.5\",abc\r\n,1e39\r\n");
  Record r;
  ASSERT_TRUE(reader.Next(r));
  for (const Field& f : {r.first, r.second}) {
    try {
      reader.Number(f);
      ADD_FAILURE() << f.text;
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), vb::err::TypeMismatch);
      EXPECT_NE(e.Description().find("line 1: "), std::string::npos);
      EXPECT_NE(e.Description().find("is not a number"), std::string::npos) << e.Description();
    }
  }
  ASSERT_TRUE(reader.Next(r));
  EXPECT_THROW(reader.Number(r.first), vb::RuntimeError);
  try {
    reader.Single(r.second);
    ADD_FAILURE();
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::Overflow);
  }
  EXPECT_EQ(reader.Text(r.first), "");
}

TEST(TextRecords, FilesAreWrittenAndReadAsTheyStand) {
  const fs::path dir = fs::temp_directory_path() / ("textrec-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A path with a Windows-1252 character: the file's name on disk is UTF-8.
  const std::string path = (dir / "caf").string() + "\xE9.vyt";
  Writer w;
  w.Write(Field::Quoted("TabDesc"), Field::Quoted("\xB0" "C curve"));
  w.Save(path);
  EXPECT_TRUE(fs::exists(dir / "caf\xC3\xA9.vyt"));
  std::ifstream in(dir / "caf\xC3\xA9.vyt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "\"TabDesc\",\"\xB0" "C curve\"\r\n");

  Reader reader = Reader::Open(path);
  Record r;
  ASSERT_TRUE(reader.Next(r));
  EXPECT_EQ(r.second.text, "\xB0" "C curve");

  try {
    Reader::Open((dir / "missing.vyt").string());
    ADD_FAILURE();
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), vb::err::FileNotFound);
    EXPECT_NE(e.Description().find("missing.vyt"), std::string::npos);
  }
  EXPECT_THROW(w.Save((dir / "no-such-folder" / "x.vyt").string()), vb::RuntimeError);
  fs::remove_all(dir);
}

}  // namespace
