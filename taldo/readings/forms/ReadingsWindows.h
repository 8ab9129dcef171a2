#pragma once
// The readings log windows of a program's main window: the factory of the
// registry's "Read" kind, the program's recording flag, and File Export of
// a readings window. Both Taldo programs attach it after their records.
#include <QObject>
#include <cstdint>

#include "taldo/readings/ReadingsLog.h"

namespace vyr {
class Session;
class VyrTerm;
namespace records {
class MainWindowRecords;
}
}  // namespace vyr

namespace vyr::taldo {

class Read;

class ReadingsWindows : public QObject {
  Q_OBJECT
 public:
  ReadingsWindows(VyrTerm& main, Session& session, records::MainWindowRecords& records);

  const ReadingsState& State() const { return state_; }

 private:
  // A new readings window, shown and registered, before its log loads.
  Read* Make();
  ReadingsEnv Env();

  VyrTerm& main_;
  Session& session_;
  records::MainWindowRecords& records_;
  ReadingsState state_;
};

// Gives the main window its readings log windows and their export (a
// MainWindowAddOn, after AttachRecords).
void AttachReadings(VyrTerm& main, Session& session);

}  // namespace vyr::taldo
