/*
 * Converts box texts to field values, compares them with a row and writes a set of them as one
 * edit. WriteBoundRow leaves no edit pending by intent: a failure at any step leads to the cancel
 * in its handler.
 */
#include "vyr/editors/BoundRow.h"

#include "platform/db/TypedEntry.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"

namespace vyr::editors {

vb::Value BoxValue(const std::string& text) { return text.empty() ? vb::Value::Null() : vb::Value(text); }

bool BoxDiffers(const platform::db::Recordset& rs, const std::string& field, const std::string& text) {
  return modVyr::VarToStr(rs.Get(field)) != text;
}

bool WriteBoundRow(platform::db::Recordset& rs, const BoundValues& values, bool adding,
                   platform::ui::Prompter& prompter, const std::string& prefix, std::string* refusedField) {
  if (refusedField) refusedField->clear();
  if (!adding && values.empty()) return true;
  try {
    if (adding) {
      rs.AddNew();
    } else {
      rs.Edit();
    }
    for (const auto& [field, value] : values) {
      // Set just around the check, so a later failure in Set or Update names no field.
      if (refusedField) *refusedField = field;
      platform::db::CheckTypedEntry(rs, field, value);
      if (refusedField) refusedField->clear();
      rs.Set(field, value);
    }
    rs.Update();
    return true;
  } catch (const vb::RuntimeError& e) {
    // Guarded separately, so that a failing cancel cannot replace the error about to be shown.
    try {
      if (rs.GetEditMode() != platform::db::EditMode::None) rs.CancelUpdate();
    } catch (const vb::RuntimeError&) {
    }
    prompter.MsgBox(prefix + e.Description(), platform::ui::vbOKOnly);
    return false;
  }
}

}  // namespace vyr::editors
