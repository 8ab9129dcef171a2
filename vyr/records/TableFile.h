#pragma once
// The table file (.vyt): one lookup table, its header and 101 points, in
// exchange records. Its table section is also how a module definition file
// carries the tables its settings name.
#include <cstdint>
#include <string>

#include "platform/textrec/TextRecords.h"
#include "vyr/records/ExchangeEnv.h"

namespace vyr::records {

// The two lines every exchange file of a module or table begins with.
void WriteModuleDetailsHeading(platform::textrec::Writer& out);
// True when record is the first heading line.
bool IsModuleDetailsHeading(const platform::textrec::Record& record);

// Loads the table of code cde and writes its section under label (the
// empty line, the label, the description and the 101 points). False and
// reason = the loader's reason when the table does not load; isSystem tells
// a system table, for which nothing is written.
bool WriteTableSection(const ExchangeEnv& env, platform::textrec::Writer& out, const std::string& cde,
                       const std::string& label, bool& isSystem, std::string& reason);

// Writes the table file of the table whose code is cde to path. Failures
// are shown ("Export Table").
void ExportTable(const ExchangeEnv& env, const std::string& cde, const std::string& path);

// Imports the first table section of the file into a new lookup table: True
// and its code in cde. Whatever comes before a "<Table" line is read past;
// a file without one imports nothing and shows nothing. A damaged section
// is left out whole and the search goes on with the next one; the damaged
// sections are told in one box at the end, each by its label and line.
bool ImportTable(const ExchangeEnv& env, const std::string& path, std::string& cde);

// Reads the rest of a table section whose label in has just given into a
// new table with description number n: True and the new code in cde. A
// section that is short, long or damaged stores nothing and takes no table
// number, is shown ("Import Table Definition", naming the file and line)
// and gives False; with failure given, its text goes there instead of a
// box. A "<Table" label where the section still needs a line ends it
// short and is left for the caller to read.
bool ImportTableDefinition(const ExchangeEnv& env, std::string& cde, platform::textrec::Reader& in, int32_t n,
                           std::string* failure = nullptr);

}  // namespace vyr::records
