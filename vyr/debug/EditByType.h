#pragma once
// Editing one coded value in the form its DataType calls for (module
// modVyrScript): a decimal number for numeric items, the characters for
// text items, a value editor for raw words and setting bytes. The
// memory-map editor's Test Edit calls EditDataByType; the script window's
// grid calls EditDataAtAddress.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "platform/vb/Value.h"
#include "vyr/core/Model.h"
#include "vyr/core/UserNotifier.h"

namespace vyr::modVyrScript {

// One field of the field dialog: its text in and, on OK, out.
struct EntryRequest {
  std::string message;  // the about text
  std::string caption;  // the dialog's window caption
  int16_t length = 0;   // most characters the field takes
};

struct EditByTypeEnv {
  const Model& model;
  platform::db::Database& db;
  platform::db::Recordset& memMapRs;
  UserNotifier& notifier;           // status line and beep
  platform::ui::Prompter& prompter; // " Must Be Numeric "
  // The field dialog with one field; True on OK with text replaced.
  std::function<bool(const EntryRequest& request, std::string& text)> entryBox;
  // The value editor of a raw word (14) or a setting byte; value is the
  // editor value (8 or 2 characters followed by zeros) and, on True, the
  // new coded value.
  std::function<bool(vb::Byte dt, std::string& value, const std::string& about)> valueEditor;
};

// True: value holds the new coded value (also True, value unchanged, for a
// code that no way of editing handles). False: cancelled or failed.
bool EditDataByType(EditByTypeEnv& env, std::string& value, vb::Byte dt, const std::string& about);
// The data type and about text of a device byte address, then
// EditDataByType.
bool EditDataAtAddress(EditByTypeEnv& env, std::string& value, vb::Integer address);

// The entry box's text of a numeric coded value, and the coded value of
// an entered number (a RuntimeError when it is out of the code's range).
std::string NumberEntryText(vb::Byte dt, const std::string& coded);
std::string CodedNumber(vb::Byte dt, double number);

}  // namespace vyr::modVyrScript
