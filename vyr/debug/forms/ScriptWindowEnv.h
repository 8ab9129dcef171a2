#pragma once
// What a script window reaches of its program: the main window, the
// session, the record windows, the image engine's surroundings and the
// editing by data type. The program's ScriptWindows holds them for every
// script window it makes.
namespace vyr {
class Session;
class VyrTerm;
struct ScriptEnv;
namespace records {
class MainWindowRecords;
}
namespace modVyrScript {
struct EditByTypeEnv;
}
}  // namespace vyr

namespace vyr::debug {

struct ScriptWindowEnv {
  VyrTerm& main;
  Session& session;
  records::MainWindowRecords& records;
  ScriptEnv& script;
  modVyrScript::EditByTypeEnv& editByType;
};

}  // namespace vyr::debug
