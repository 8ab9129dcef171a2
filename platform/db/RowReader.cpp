#include <cctype>

#include "platform/db/Core.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/RecordsetImpl.h"

namespace platform::db {

std::unique_ptr<RowReader> Database::ReadRows(std::string_view sql) {
  core_->Conn();
  return std::unique_ptr<RowReader>(new RowReader(core_, dialect::Join(dialect::TranslateTokens(sql))));
}

RowReader::RowReader(std::shared_ptr<DatabaseCore> core, const std::string& sql) : core_(std::move(core)) {
  const sqlite::Connection& c = core_->Conn();
  st_ = std::make_unique<sqlite::Statement>(c, sql, sqlite::Statement::Use::Reuse);
  // A kept statement prepares itself again at its first step when the
  // schema moved: the columns are read after it.
  stepped_ = st_->Step();
  for (int i = 0; i < st_->ColumnCount(); ++i) {
    const char* tb = sqlite3_column_table_name(st_->Handle(), i);
    const char* origin = sqlite3_column_origin_name(st_->Handle(), i);
    fields_.push_back(FieldInfo{st_->ColumnName(i), ColumnFieldType(c, *st_, i), tb ? tb : "", origin ? origin : ""});
  }
  QualifySharedNames(fields_);
}

RowReader::~RowReader() = default;

int RowReader::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    const std::string& f = fields_[i].name;
    if (f.size() == name.size() &&
        std::equal(f.begin(), f.end(), name.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      return static_cast<int>(i);
  }
  return -1;
}

bool RowReader::Next() {
  if (!core_->open) err::Raise(err::ObjectClosed);
  if (!started_) {
    started_ = true;
    onRow_ = stepped_;
  } else if (onRow_) {
    onRow_ = st_->Step();
  }
  return onRow_;
}

vb::Value RowReader::Get(int index) const {
  if (!onRow_) err::Raise(err::NoCurrentRecord);
  if (index < 0 || index >= FieldCount()) err::Raise(err::ItemNotFound, std::to_string(index));
  return ReadColumn(*st_, index, fields_[static_cast<size_t>(index)].type);
}

}  // namespace platform::db
