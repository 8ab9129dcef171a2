#include "vyr/core/forms/dlgSelectPrinter.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/Frame.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/core/printing/PrintChooser.h"

namespace vyr {

using platform::ui::PlaceTwips;

// The window is 4830 by 1395 twips with its frame; these are inside it.
dlgSelectPrinter::dlgSelectPrinter(platform::ui::Printer& printer, QWidget* owner)
    : QDialog(owner), printer_(printer) {
  setObjectName(QStringLiteral("dlgSelectPrinter"));
  setWindowTitle(QStringLiteral("Select a Printer"));
  platform::ui::SetFixedDialogFrame(this, true);
  platform::ui::FixSizeTwips(this, 4740, 1005);

  cboPrinter = new QComboBox(this);
  cboPrinter->setObjectName(QStringLiteral("cboPrinter"));
  cboPrinter->setEditable(false);
  PlaceTwips(cboPrinter, 120, 90, 4500, 315);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  PlaceTwips(cmdOK, 2280, 480, 1095, 330);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  PlaceTwips(cmdCancel, 3525, 480, 1095, 330);

  labMessage = new QLabel(this);
  labMessage->setObjectName(QStringLiteral("labMessage"));
  PlaceTwips(labMessage, 120, 810, 4500, 195);

  connect(cmdOK, &QPushButton::clicked, this, &dlgSelectPrinter::OkClicked);
  connect(cmdCancel, &QPushButton::clicked, this, &dlgSelectPrinter::CancelClicked);
  // Escape and the close button are Cancel's.
  connect(this, &QDialog::rejected, this, [this] { PrinterChosen = false; });
}

void dlgSelectPrinter::OkClicked() {
  std::string message;
  if (!ConfirmPrinter(printer_, platform::ui::FromQt(cboPrinter->currentText()), message)) {
    labMessage->setText(platform::ui::ToQt(message));
    return;
  }
  PrinterChosen = true;
  accept();
}

void dlgSelectPrinter::CancelClicked() {
  PrinterChosen = false;
  reject();
}

bool dlgSelectPrinter::SetPrinter(platform::ui::Printer& printer, QWidget* calledBy) {
  dlgSelectPrinter dialog(printer, calledBy);
  dialog.PrinterChosen = false;
  dialog.cboPrinter->clear();
  const PrinterChoices choices = ListPrinterChoices(printer);
  for (const std::string& name : choices.names) dialog.cboPrinter->addItem(platform::ui::ToQt(name));
  dialog.cboPrinter->setCurrentIndex(choices.selected);
  dialog.exec();
  return dialog.PrinterChosen;
}

}  // namespace vyr
