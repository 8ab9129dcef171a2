#pragma once
// The data control's arrows on a recordset: 0 first, 1 previous, 2 next,
// anything else last; previous and next stop at the ends instead of leaving
// the rows. The recordset must hold rows.
#include "platform/db/Recordset.h"

namespace vyr::editors {

inline void MoveAsNavigator(platform::db::Recordset& rs, int move) {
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
    default: rs.MoveLast(); break;
  }
}

}  // namespace vyr::editors
