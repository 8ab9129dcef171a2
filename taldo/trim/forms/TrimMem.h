#pragma once
// Logic: taldo/trim/TrimMemory.h
// The live window "Trim Memory (must not be written to in the equation)",
// modeless over the main window: the six values the module holds for the
// equation memories M4 to M9, read again by "Read" and written by
// "Write". The logic is TrimMemory.
#include <array>

#include "taldo/trim/TrimMemory.h"
#include "taldo/trim/forms/TrimWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vyr::taldo {

class TrimMem : public TrimWindow {
  Q_OBJECT
 public:
  // The load: reads the six values at once.
  TrimMem(QWidget* owner, TrimModule module);

  TrimMemory& Logic() { return logic_; }
  void Redraw();

  QGroupBox* Frame2 = nullptr;
  std::array<QLabel*, kTrimMemories> ConName{};
  std::array<QLineEdit*, kTrimMemories> ConTxt{};
  std::array<QPushButton*, 2> cmdSend{};

 protected:
  void Activated() override;
  void Deactivated() override { logic_.Form_Deactivate(); }
  bool Busy() const override { return logic_.ReadBusy || logic_.WriteBusy; }

 private:
  TrimModule module_;
  TrimMemory logic_;
};

}  // namespace vyr::taldo
