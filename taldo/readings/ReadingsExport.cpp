/*
 * Writes one readings log to a text file: a line of units from the header row, then the log's rows
 * sorted by date and timer. ExportReadings runs both queries and formats the fields, while Output
 * owns the file and turns write failures into runtime errors. Those end in the single handler at
 * the bottom, which shows them to the user.
 */
#include "taldo/readings/ReadingsExport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/db/Recordset.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/QueryAndMessage.h"

namespace vyr::taldo::OpenNewProcedures {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Write form: a text in double quotes as stored, Null as #NULL#.
std::string WriteItem(const vb::Value& v) {
  if (v.IsNull()) return "#NULL#";
  return "\"" + vb::CStr(v) + "\"";
}

// A unit in write form; units stored before they were cut at a NUL are cut here.
std::string WriteUnit(const vb::Value& v) { return v.IsNull() ? WriteItem(v) : WriteItem(vb::Value(UnitText(vb::CStr(v)))); }

// Print form: a number with its sign place and a blank after it, a date as
// its text between the commas.
std::string PrintItem(const vb::Value& v) {
  if (v.IsNull()) return "";
  if (v.Type() == vb::VarType::Date) return vb::CStr(v);
  // Str puts a blank in the sign place of a number that is not negative, so 1.5 becomes " 1.5 "
  // and -1.5 becomes "-1.5 ".
  return vb::Str(v) + " ";
}

class Output {
 public:
  explicit Output(const std::string& path) : path_(path) {
    // Cleared so that the ENOENT test below sees the result of this open and no older error.
    errno = 0;
    file_.reset(std::fopen(vb::Win1252ToUtf8(path).c_str(), "wb"));
    if (!file_) {
      if (errno == ENOENT) vb::Raise(vb::err::PathNotFound, "Path not found: " + path);
      vb::Raise(vb::err::PathFileAccessError, "Cannot write " + path);
    }
  }
  void Line(const std::string& text) {
    const std::string line = text + "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size())
      vb::Raise(vb::err::PathFileAccessError, "Cannot write " + path_);
  }
  // Closing flushes the buffer, so a full disk may show up here first. The pointer is released
  // beforehand so that FileCloser does not close the file twice.
  void Close() {
    if (std::fclose(file_.release()) != 0) vb::Raise(vb::err::PathFileAccessError, "Cannot write " + path_);
  }

 private:
  std::string path_;
  File file_;
};

}  // namespace

std::string UnitText(std::string text) {
  // Without a NUL, find gives npos and min turns it into the length, so nothing is erased. Eight
  // NULs give an empty text.
  text.erase(std::min(text.find('\0'), text.size()));
  return text;
}

void ExportReadings(platform::db::Database& db, platform::ui::Prompter& prompter, int32_t readId,
                    const std::string& path, const std::function<void(bool)>& hourglass) {
  auto busy = [&](bool on) {
    if (hourglass) hourglass(on);
  };
  try {
    // Opened before the queries, so a path that cannot be written fails first. The early returns
    // below leave the closing to the destructor.
    Output out(path);
    const std::string id = std::to_string(readId);
    std::unique_ptr<platform::db::Recordset> header;
    std::string source =
        "SELECT ReadHeader.EU0, ReadHeader.EU1, ReadHeader.EU2, ReadHeader.EU3, ReadHeader.EU4, ReadHeader.EU5, "
        "ReadHeader.EU6, ReadHeader.EU7 FROM ReadHeader WHERE ReadHeader.Read = " + id + ";";
    if (!modVyr::OpenQuery(db, header, source, false, false)) return;
    header->MoveFirst();
    std::string units;
    for (int i = 0; i < 8; ++i) units += WriteUnit(header->Get(i)) + ",";
    out.Line(units + "\"Date/Time\",\"Timer\"");

    std::unique_ptr<platform::db::Recordset> rows;
    source =
        "SELECT Read.A1, Read.A2, Read.P1, Read.P2, Read.M4, Read.M5, Read.M6, Read.M7, Read.Date, Read.Timer "
        "FROM Read WHERE Read.Read = " + id + " ORDER BY Read.Date, Read.Timer;";
    if (!modVyr::OpenQuery(db, rows, source, false, false)) return;
    // Set after the last early return, so the normal end and the handler are the two places that
    // must reset it.
    busy(true);
    // A log without rows exports its units line alone.
    for (; rows->HasCurrent() && !rows->Eof(); rows->MoveNext()) {
      std::string line;
      for (int f = 0; f < 10; ++f) line += (f ? "," : "") + PrintItem(rows->Get(f));
      out.Line(line);
    }
    out.Close();
    busy(false);
  } catch (...) {
    busy(false);
    prompter.MsgBox(vb::CurrentError().Description(), platform::ui::vbCritical, "Export Readings");
  }
}

}  // namespace vyr::taldo::OpenNewProcedures
