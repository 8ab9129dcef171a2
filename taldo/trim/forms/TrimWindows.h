#pragma once
// The Edit menu's "Trim Constants" and "Trim Memory" of both Taldo
// programs: each shows its live window modeless over the main window, a
// new one after the last was closed. Both talk to the module through the
// main window's link and programmer.
#include <QObject>
#include <QPointer>

#include "taldo/trim/TrimModule.h"

namespace vyr {
class Session;
class VyrTerm;
}  // namespace vyr

namespace vyr::taldo {

class TrimMde;
class TrimMem;

class TrimWindows : public QObject {
  Q_OBJECT
 public:
  explicit TrimWindows(VyrTerm& main);

  // What the windows reach the module and the main window through.
  TrimModule Module();
  TrimMde* ShowTrimConstants();
  TrimMem* ShowTrimMemory();

 private:
  VyrTerm& main_;
  QPointer<TrimMde> constants_;
  QPointer<TrimMem> memory_;
};

// Enables and wires the two Edit items where the profile has trim windows
// (a MainWindowAddOn, after the programmer).
void AttachTrimWindows(VyrTerm& main, Session& session);

}  // namespace vyr::taldo
