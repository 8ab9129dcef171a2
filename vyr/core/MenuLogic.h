#pragma once
// Window: vyr/core/forms/VyrTermMenus.h
// The main window's menu rules that need no window: which importer a chosen
// file goes to, and which Edit items carry shortcut keys.
#include <string>

namespace vyr::MenuLogic {

enum class ImportKind { Script, ModuleDefinition, Table, Unknown };

// By the path's last three characters, letter case ignored.
ImportKind ImportKindOf(const std::string& path);

// The shortcut of an Edit item by its caption ("Ctrl+C" for "&Copy"), "" for
// none; the captions without an accelerator carry none.
std::string EditShortcut(const std::string& caption);

}  // namespace vyr::MenuLogic
