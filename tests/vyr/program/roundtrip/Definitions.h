#pragma once
// The reference module definitions of the round trip, read from the
// definitions/*.def files beside this one. A file is a list of lines:
//   # a comment
//   models = taldo merin     the models the file applies to (default both)
//   description = text       the module window's description
//   range = A1Dc10V          every RangeDet row of that range, as the
//                            configuration wizard fills them in
//   Key = value              one setting; later lines win; a value in
//                            double quotes keeps its blanks ("M4 ")
//   unset = Key              no such setting (a range's row that the
//                            wizard's page does not store)
//   refused = Key            programming must refuse the definition before
//                            it writes anything, naming that setting
//   merin: Key = value       a line for one model only (the models name
//                            their memories differently: "M4 ", "m4 ")
//   [name]                   starts a case: the lines before the first
//                            case are common to all cases of the file
// A file without cases is one definition named after the file.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "vyr/core/Model.h"

namespace roundtrip {

struct Definition {
  std::string name;  // file stem, then "/" and the case name
  std::string description = "Round trip";
  std::vector<vyr::DeviceModel> models;
  // The setting for which programming refuses the definition; empty: none.
  std::string refused;
  struct Line {
    std::string key, value;
    std::optional<vyr::DeviceModel> only;
  };
  // The key = value lines in order, range lines among them.
  std::vector<Line> lines;

  bool For(vyr::DeviceModel model) const;
  // The settings: range lines expanded from db's RangeDet, a later line
  // replacing an earlier one in place. Throws std::runtime_error for a
  // range without rows.
  std::vector<std::pair<std::string, std::string>> Settings(vyr::DeviceModel model, platform::db::Database& db) const;
};

// The folder of the .def files (compiled in).
std::filesystem::path DefinitionFolder();

// Every definition of the folder's files, in file order. Throws
// std::runtime_error naming the file and line of a line it cannot read.
std::vector<Definition> ReadDefinitions(const std::filesystem::path& folder = DefinitionFolder());
// The one of that name; throws when there is none.
Definition DefinitionNamed(const std::string& name);
// The definition of the model with the most settings.
Definition Largest(vyr::DeviceModel model, platform::db::Database& db);

}  // namespace roundtrip
