#pragma once
// Window: vyr/editors/forms/frmAddToListHeaderEdit.h
// The add-to-list window's logic. In the newer model it shows the entries
// of the pick lists whose name begins with the typed text, read only; in
// the older one it edits list headers (AddToListHeaderEdit) one at a time
// with the entries of exactly that list.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"

namespace vyr::editors {

class AddToListEditor {
 public:
  AddToListEditor(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter);
  ~AddToListEditor();

  bool HasHeaders() const { return model_.addToListHasHeaders; }
  void Load();

  // The list-name box changed (without headers): the rows of every list
  // whose name begins with text, by Odr. A pattern the database refuses
  // is told and the rows on show stay.
  void FilterChanged(const std::string& text);

  // With headers: txtFields(0) KeyName and (1) Description of the current
  // header; a move writes them.
  std::array<std::string, 2> txtFields;
  void Navigate(int move);  // 0 first, 1 previous, 2 next, 3 last
  void AddHeader();
  void DeleteHeader();
  // The navigator's caption ("Record: " and the position).
  const std::string& Caption() const { return caption_; }
  // Writes the boxes (the window closes).
  void Leave() { SaveHeader(); }

  platform::db::Recordset* Entries() const { return entries_.get(); }
  std::function<void()> onChanged;

 private:
  void HeaderBecameCurrent();
  bool SaveHeader();
  void Changed() const;

  const Model& model_;
  platform::db::Database& db_;
  platform::ui::Prompter& prompter_;
  std::unique_ptr<platform::db::Recordset> headers_;
  std::unique_ptr<platform::db::Recordset> entries_;
  std::string caption_;
  bool adding_ = false;
};

}  // namespace vyr::editors
