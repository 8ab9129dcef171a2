#pragma once
// Logic: vyr/core/printing/PrintChooser.h
// The printer chooser: a list of the installed printers, the current one
// selected. It exists only while SetPrinter runs.
#include <QDialog>

#include "platform/ui/Printer.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vyr {

class dlgSelectPrinter : public QDialog {
  Q_OBJECT
 public:
  // True when the operator confirmed a printer, which is then the
  // program's current printer; False on Cancel (nothing changed).
  static bool SetPrinter(platform::ui::Printer& printer, QWidget* calledBy);

  dlgSelectPrinter(platform::ui::Printer& printer, QWidget* owner);

  QComboBox* cboPrinter = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QLabel* labMessage = nullptr;
  bool PrinterChosen = false;

 private:
  void OkClicked();
  void CancelClicked();
  platform::ui::Printer& printer_;
};

}  // namespace vyr
