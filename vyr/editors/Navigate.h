#pragma once
// The data control's arrows on a recordset: 0 first, 1 previous, 2 next,
// 3 last; previous and next stop at the ends instead of leaving the rows.
#include "platform/db/Recordset.h"

namespace vyr::editors {

inline void MoveAsNavigator(platform::db::Recordset& rs, int move) {
  if (rs.RecordCount() == 0) return;
  switch (move) {
    case 0: rs.MoveFirst(); break;
    case 1:
      rs.MovePrevious();
      if (rs.Bof()) rs.MoveFirst();
      break;
    case 2:
      rs.MoveNext();
      if (rs.Eof()) rs.MoveLast();
      break;
    case 3: rs.MoveLast(); break;
    default: break;
  }
}

}  // namespace vyr::editors
