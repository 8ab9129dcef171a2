#include "vyr/core/forms/ComProperties.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <optional>

#include "platform/serial/Port.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/core/link/Link.h"
#include "vyr/core/link/LinkUi.h"
#include "vyr/core/link/PortProbe.h"

namespace vyr {

using platform::ui::PlaceTwips;

namespace {

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption, double left, double top,
                       double width, double height) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  PlaceTwips(button, left, top, width, height);
  return button;
}

}  // namespace

ComProperties::ComProperties(Link& link, const Model& model, QWidget* owner)
    : QDialog(owner), link_(link), model_(model) {
  setObjectName(QStringLiteral("ComProperties"));
  setWindowTitle(QStringLiteral("CommPort Properties"));
  platform::ui::SetFixedDialogFrame(this, true);
  platform::ui::FixSizeTwips(this, 6450, 2445);

  frmCom = new QGroupBox(QStringLiteral("Com Port"), this);
  frmCom->setObjectName(QStringLiteral("frmCom"));
  PlaceTwips(frmCom, 120, 240, 3375, 855);
  cboPort = new QComboBox(frmCom);
  cboPort->setObjectName(QStringLiteral("cboPort"));
  cboPort->setEditable(false);
  PlaceTwips(cboPort, 120, 360, 2985, 315);

  cmdTryConnection = NewButton(this, "cmdTryConnection", "Connect", 3600, 360, 1320, 660);
  cmdOK = NewButton(this, "cmdOK", "OK/Save", 5280, 360, 1080, 660);
  cmdCancel = NewButton(this, "cmdCancel", "Cancel", 5280, 1200, 1080, 660);

  labMessage = new QLabel(this);
  labMessage->setObjectName(QStringLiteral("labMessage"));
  labMessage->setWordWrap(true);
  labMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceTwips(labMessage, 240, 1200, 5055, 1095);

  connect(cmdOK, &QPushButton::clicked, this, [this] {
    ApplySettings();
    accept();  // also after a failure: the setting keeps its old value
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdTryConnection, &QPushButton::clicked, this, [this] { TryConnection(); });

  LoadPropertySettings();
  AddMessage("Select a COM port and press Connect.");
}

void ComProperties::AddMessage(const std::string& text) { labMessage->setText(platform::ui::ToQt(text)); }

void ComProperties::LoadPropertySettings() {
  SavedPort = link_.MSComm1().CommPort();
  const ProbedPorts probed = vyr::LoadPropertySettings(link_);
  cboPort->clear();
  for (const PortEntry& entry : probed.entries) cboPort->addItem(platform::ui::ToQt(entry.text), entry.port);
  cboPort->setCurrentIndex(probed.selected);
}

void ComProperties::ApplySettings() {
  std::optional<int16_t> chosen;
  if (cboPort->currentIndex() >= 0) chosen = static_cast<int16_t>(cboPort->currentData().toInt());
  const std::string failure = vyr::ApplySettings(link_.MSComm1(), chosen, model_.programTitle);
  if (!failure.empty()) AddMessage(failure);
}

void ComProperties::TryConnection() {
  ApplySettings();
  AddMessage("Please Wait");
  // Closes an open port, then opens it and waits for the module's mode; a
  // connection unloads this dialog through UnloadComDialog.
  if (link_.MSComm1().PortOpen()) link_.OpenCloseComPort();
  link_.OpenCloseComPort();
}

ComPortDialog::ComPortDialog(Link& link, const Model& model, LinkUi& ui, QWidget* owner)
    : link_(link), model_(model), ui_(ui), owner_(owner) {}

ComPortDialog::~ComPortDialog() { delete dialog_.data(); }

void ComPortDialog::ShowComPortDialog() {
  if (dialog_) {
    dialog_->AddMessage(ui_.GetMessage("ProgRead"));
    return;
  }
  auto* dialog = new ComProperties(link_, model_, owner_);
  dialog_ = dialog;
  // The unload: closed by a button, the close box, Escape or the link.
  QObject::connect(dialog, &QDialog::finished, dialog, [this, dialog] {
    if (dialog_ == dialog) dialog_ = nullptr;
    dialog->deleteLater();
  });
  platform::ui::CentreOnOwner(dialog);
  dialog->show();
}

void ComPortDialog::UnloadComDialog() {
  if (dialog_) dialog_->reject();
}

}  // namespace vyr
