#include "vyr/core/MenuLogic.h"

#include "platform/vb/Runtime.h"

namespace vyr::MenuLogic {

ImportKind ImportKindOf(const std::string& path) {
  const std::string tail = vb::UCase(vb::Right(path, 3));
  if (tail == "VYS") return ImportKind::Script;
  if (tail == "VYR") return ImportKind::ModuleDefinition;
  if (tail == "VYT") return ImportKind::Table;
  return ImportKind::Unknown;
}

std::string EditShortcut(const std::string& caption) {
  if (caption == "&Copy") return "Ctrl+C";
  if (caption == "&Delete") return "Ctrl+D";
  return "";
}

}  // namespace vyr::MenuLogic
