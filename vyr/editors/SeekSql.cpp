#include "vyr/editors/SeekSql.h"

#include <algorithm>
#include <exception>
#include <new>

#include "platform/db/HeldLimit.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/COMON.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr::editors {

namespace {
bool HasWhere(const std::string& sql) {
  std::string upper(sql);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper.find("WHERE") != std::string::npos;
}

// A long text by its beginning and its end.
std::string Ends(const std::string& text) {
  if (text.size() <= 2 * kSeekBoxEnds + 100) return text;
  return text.substr(0, kSeekBoxEnds) + " ... (" + std::to_string(text.size() - 2 * kSeekBoxEnds) +
         " characters not shown) ... " + text.substr(text.size() - kSeekBoxEnds);
}
}  // namespace

int LastField(const SeekTexts& names) {
  for (int i = 0; i < 3; ++i)
    if (names[i].empty()) return i - 1;
  return 2;
}

bool FilterCounts(const std::string& filter) { return filter.find_first_not_of(' ') != std::string::npos; }

bool AnyFilterTyped(const SeekTexts& filters) {
  return std::any_of(filters.begin(), filters.end(), [](const std::string& f) { return !f.empty(); });
}

SeekQuery SeekStatement(const std::string& baseSql, const SeekTexts& names, const SeekTexts& filters,
                        const std::string& orderBy) {
  bool where = HasWhere(baseSql);
  SeekQuery query{baseSql + " ", {}, baseSql + " "};
  for (int i = 0; i < 3; ++i) {
    if (!FilterCounts(filters[i])) continue;
    const std::string condition = std::string(where ? " AND " : " WHERE ") + names[i] + " LIKE ";
    const std::string pattern = "*" + filters[i] + "*";
    query.sql += condition + "? ";
    query.shown += condition + SqlText(pattern) + " ";
    query.parameters.emplace_back(pattern);
    where = true;
  }
  query.sql += orderBy;
  query.shown += orderBy;
  return query;
}

bool SeekStatementAllowed(platform::db::Database& db, const std::string& statement, std::string& why) {
  return db.IsReadOnlySelect(statement, &why);
}

std::unique_ptr<platform::db::Recordset> OpenSeekRecordset(platform::db::Database& db, const SeekQuery& query,
                                                           const SeekBounds& bounds, const std::atomic<bool>* stop) {
  // Its text is bounded before it is translated or prepared, which the
  // steps do not count.
  if (query.sql.size() > static_cast<size_t>(bounds.maxLength))
    throw vb::RuntimeError(vb::err::InvalidProcedureCall,
                           "the statement is " + std::to_string(query.sql.size()) + " bytes long, past its limit of " +
                               std::to_string(bounds.maxLength) + " bytes");
  platform::db::StepLimit limit(db, bounds.steps, bounds.maxLength, bounds.maxTempBytes, stop);
  std::string why;
  if (!SeekStatementAllowed(db, query.sql, why)) throw vb::RuntimeError(vb::err::InvalidProcedureCall, why);
  platform::db::HeldLimit held(bounds.maxRows, bounds.maxBytes);
  return db.OpenRecordset(query.sql, query.parameters, platform::db::RecordsetType::Snapshot);
}

std::string SeekErrorText(const std::string& shown, const std::string& why) { return Ends(shown) + "\r\n" + Ends(why); }

std::string SeekFailure() {
  try {
    throw;
  } catch (const vb::RuntimeError& e) {
    return e.Description();
  } catch (const std::bad_alloc&) {
    return "the search ran past the memory it may take and was stopped";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "the search failed";
  }
}

std::string SeekLine(const std::vector<std::string>& fieldTexts) {
  std::string line;
  for (size_t i = 0; i < fieldTexts.size(); ++i) line += (i ? "\t" : "") + fieldTexts[i];
  return line;
}

std::string SeekPick(const Model& model, const std::string& line) {
  return COMON::SplitTrimmed(model, line, "\t", true);
}

std::string SeekNothingPickedMessage(bool listEmpty) {
  std::string text;
  if (listEmpty)
    text = "Type in the field boxes to initiate a search.  The search results will be displayed on the list "
           "below.\r\n";
  return text + "Select a item from the list to complete the find a code operation.\r\n";
}

std::string SeekFilterHelp(const std::string& fieldName) {
  return "Type in here any part of '" + fieldName + "' to list matching products below.\r\nTo limit the selection "
         "type in all three boxes";
}

}  // namespace vyr::editors
