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
// Raises, naming line 1, unless the file begins with the first heading line.
void ExpectModuleDetailsHeading(platform::textrec::Reader& in);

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
// and its code in cde. A damaged section is reported and left out whole,
// and the search goes on with the next one. Failures are shown.
bool ImportTable(const ExchangeEnv& env, const std::string& path, std::string& cde);

// Reads the rest of a table section whose label in has just given into a
// new table with description number n: True and the new code in cde. A
// section that is short, long or damaged stores nothing, is shown ("Import
// Table Definition", naming the file and line) and gives False.
bool ImportTableDefinition(const ExchangeEnv& env, std::string& cde, platform::textrec::Reader& in, int32_t n);

}  // namespace vyr::records
