#pragma once
// The exchange files of a program's main window: File Import reads module
// definitions, tables and scripts into new records, File Export writes the
// active module or script window's record. It lives as long as the window,
// as the window's child.
#include <QObject>

#include "vyr/core/ProgramVersion.h"
#include "vyr/records/ExchangeEnv.h"

namespace vyr {
class Session;
class VyrTerm;
}  // namespace vyr

namespace vyr::records {

class MainWindowExchange : public QObject {
  Q_OBJECT

 public:
  MainWindowExchange(VyrTerm& main, Session& session);

  ExchangeEnv& Env() { return env_; }

 private:
  ExchangeEnv env_;
};

// Gives the main window its Import and Export (a MainWindowAddOn).
void AttachExchange(VyrTerm& main, Session& session, ProgramVersion version);

}  // namespace vyr::records
