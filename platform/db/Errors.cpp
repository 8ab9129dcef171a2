#include "platform/db/Errors.h"

#include "platform/vb/RuntimeError.h"

namespace platform::db::err {

std::string Text(int32_t number) {
  switch (number) {
    case Reserved: return "Database engine error";
    case InvalidArgument: return "Invalid argument.";
    case UpdateWithoutEdit: return "Update or CancelUpdate without AddNew or Edit.";
    case NoCurrentRecord: return "No current record.";
    case DuplicateKey:
      return "The changes you requested to the table were not successful because they would create "
             "duplicate values in the index, primary key, or relationship.";
    case FileNotFound: return "Could not find file.";
    case ReadOnly: return "Cannot update. Database or object is read-only.";
    case FileInUse: return "Could not use the file; file already in use.";
    case ObjectNotFound: return "Could not find the object.";
    case TooFewParameters: return "Too few parameters. Expected 1.";
    case SyntaxError: return "Syntax error in query expression.";
    case CriteriaSyntax: return "Syntax error (missing operator) in expression.";
    case InputTableNotFound: return "The database engine cannot find the input table or query.";
    case RecordDeleted: return "Record is deleted.";
    case ReadLocked: return "Could not read; currently locked.";
    case Locked: return "Could not update; currently locked.";
    case ItemNotFound: return "Item not found in this collection.";
    case NullNotAllowed: return "The field cannot contain a Null value.";
    case ValidationRule: return "One or more values are prohibited by the validation rule set for the table.";
    case UnrecognizedFormat: return "Unrecognized database format.";
    case ObjectClosed: return "Object invalid or no longer set.";
    case ConversionError: return "Data type conversion error.";
    default: return vb::ErrorText(number);
  }
}

void Raise(int32_t number, const std::string& detail) {
  std::string text = Text(number);
  if (!detail.empty()) text += text.empty() ? detail : " (" + detail + ")";
  vb::Raise(number, text);
}

}  // namespace platform::db::err
