#pragma once
// The records of a program's main window: the registry of its open windows
// with the record windows' factories, record management over the session's
// database, and what the main window's items call: Open/New (and the first
// activation), Edit Delete, the live readings. It lives as long as the
// window, as the window's child.
#include <QObject>
#include <QPointer>

#include "vyr/core/ProgramVersion.h"
#include "vyr/core/records/RecordWindows.h"
#include "vyr/core/records/Records.h"
#include "vyr/records/forms/OpenVyr.h"

namespace vyr {
class Session;
class VyrTerm;
}  // namespace vyr

namespace vyr::records {

class MainWindowRecords : public QObject {
  Q_OBJECT

 public:
  MainWindowRecords(VyrTerm& main, Session& session);

  recordkeeping::RecordWindows& Windows() { return windows_; }
  recordkeeping::RecordsEnv& Env() { return env_; }

  // The catalogue (File "&Open/New" and the first activation); an error
  // that reaches it shows its text.
  void FileOpen();
  // The script chooser of the script window: the chosen id or -1.
  int32_t ScriptOpen();

 private:
  VyrTerm& main_;
  QPointer<OpenVyr> catalogue_;
  recordkeeping::RecordWindows windows_;
  recordkeeping::RecordsEnv env_;
};

// The records of the main window, made at the first call (without the
// New/Open items, which AttachRecords adds).
MainWindowRecords& RecordsOf(VyrTerm& main, Session& session);

// Gives the main window its records with New/Open, its module programmer,
// the exchange files and the record windows' factories (a MainWindowAddOn):
// the whole add-on of a debug program. Each record window's folder plugs
// its factory in here.
void AttachRecords(VyrTerm& main, Session& session, ProgramVersion version);

}  // namespace vyr::records
