#pragma once
// Logic: taldo/trim/TrimConstants.h
// The live window "Trim Constants (must be enabled within the Brisca)",
// modeless over the main window: the module's serial number, whether its
// trim menu is on, and Con_a to Con_i with the trimmable ones open for
// edit; Send writes them into the module. The logic is TrimConstants.
#include <array>

#include "taldo/trim/TrimConstants.h"
#include "taldo/trim/forms/TrimWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vyr::taldo {

class TrimMde : public TrimWindow {
  Q_OBJECT
 public:
  // The load: reads the module at once.
  TrimMde(QWidget* owner, TrimModule module);

  // The colourings of a caption or value box.
  static void SetToInUseCaption(QWidget* ctrl);
  static void SetToEnabledForEditData(QWidget* ctrl);
  static void SetToEnabledForEditCaption(QWidget* ctrl);
  static void SetToEnabledForEditError(QWidget* ctrl);
  static void SetToInUseData(QWidget* ctrl);

  TrimConstants& Logic() { return logic_; }
  // Shows the logic's state.
  void Redraw();

  QGroupBox* Frame2 = nullptr;
  std::array<QLabel*, kTrimConstants> ConName{};
  std::array<QLabel*, kTrimConstants> ConLab{};
  std::array<QLineEdit*, kTrimConstants> ConTxt{};
  QLabel* labSerialNo = nullptr;
  QPushButton* cmdSend = nullptr;
  std::array<QLabel*, 3> InstLab{};

 protected:
  void Activated() override;
  void Deactivated() override { logic_.Form_Deactivate(); }
  bool Busy() const override { return logic_.UpdateBusy; }

 private:
  TrimModule module_;
  TrimConstants logic_;
};

}  // namespace vyr::taldo
