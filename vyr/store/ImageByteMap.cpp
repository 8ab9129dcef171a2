#include "vyr/store/ImageByteMap.h"

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/DataTypeSize.h"

namespace vyr::modVyrScript {

bool ByteMap::Load(ScriptEnv& env, const std::string& table) {
  rows_.clear();
  index_.clear();
  sizes_.clear();
  try {
    auto rs = env.mainDb.OpenRecordset("SELECT * FROM " + table + " ORDER BY LookAdd",
                                       platform::db::RecordsetType::Snapshot);
    const int lookAdd = rs->FieldIndex("LookAdd"), partOff = rs->FieldIndex("PartOff"), dt = rs->FieldIndex("DT"),
              head = rs->FieldIndex("Head");
    for (; !rs->Eof(); rs->MoveNext()) {
      ByteMapRow row;
      row.lookAdd = vb::CLng(rs->Get(lookAdd));
      const vb::Value part = rs->Get(partOff);
      row.partOff = part.IsNull() ? row.lookAdd : vb::CLng(part);
      const vb::Value type = rs->Get(dt);
      row.dt = type.IsNull() ? 0 : vb::CByte(type);
      if (head >= 0) {
        const vb::Value h = rs->Get(head);
        row.head = !h.IsNull() && vb::CBool(h);
      }
      index_[row.lookAdd] = static_cast<int32_t>(rows_.size());
      rows_.push_back(row);
    }
    return true;
  } catch (...) {
    rows_.clear();
    index_.clear();
    return false;
  }
}

int32_t ByteMap::IndexOf(int32_t address) const {
  auto it = index_.find(address);
  return it == index_.end() ? -1 : it->second;
}

const ByteMapRow* ByteMap::Find(int32_t address) const {
  const int32_t i = IndexOf(address);
  return i < 0 ? nullptr : &rows_[static_cast<size_t>(i)];
}

int32_t ByteMap::Size(ScriptEnv& env, uint8_t dt) {
  auto it = sizes_.find(dt);
  if (it != sizes_.end()) return it->second;
  const int32_t size = DataTypeSize(env.model, env.notifier, dt);
  sizes_[dt] = size;
  return size;
}

}  // namespace vyr::modVyrScript
