#pragma once
// Logic: taldo/readings/ReadingsHeaderRules.h
// The readings header dialog "Store Readings": the log's name, its maximum
// number of readings, the stop-or-loop choice and the record interval, with
// "Record Replace", "Open" and "Cancel". Edit works on the header row the
// readings window has put into edit mode; the window stores the row.
#include <QDialog>
#include <array>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vyr::taldo {

class ReadingsHeader : public QDialog {
  Q_OBJECT
 public:
  // True when "Open" (readOnly True) or "Record Replace" (readOnly False)
  // was accepted and the row holds the dialog's values; False when
  // cancelled or failed (the failure in a box), readOnly unchanged.
  static bool Edit(QWidget* owner, const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
                   platform::db::Recordset& header, bool& readOnly);

  std::array<QLabel*, 5> LabHelp{};
  std::array<QGroupBox*, 3> frmControls{};
  QLineEdit* Description = nullptr;
  QLineEdit* txtContFunct = nullptr;
  QComboBox* Combo1 = nullptr;
  std::array<QRadioButton*, 2> Option1{};
  std::array<QPushButton*, 3> cmdButtton{};

 private:
  ReadingsHeader(QWidget* owner, platform::ui::Prompter& prompter);
  void cmdButtton_Click(int index);
  bool TestResult();

  platform::ui::Prompter& prompter_;
  int ChosenButton = 0;
  bool Cancelled = false;
};

}  // namespace vyr::taldo
