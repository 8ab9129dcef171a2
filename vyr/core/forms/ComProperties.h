#pragma once
// Logic: vyr/core/link/PortProbe.h
// The port settings dialog ComProperties: lists the port numbers that exist
// (each with its state), lets the user choose one and saves it ("OK/Save")
// or saves it and connects ("Connect").
//
// ComPortDialog is the main window's side: ShowComPortDialog, ComDialogOpen
// and UnloadComDialog of its LinkUi go here. It shows the dialog without
// blocking, or replaces an open dialog's message by the "ProgRead" text.
#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <string>

#include "vyr/core/Model.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vyr {

class Link;
class LinkUi;

class ComProperties : public QDialog {
  Q_OBJECT
 public:
  // The load: closes the port, probes the port numbers and preselects the
  // one the port control held.
  ComProperties(Link& link, const Model& model, QWidget* owner);

  // Replaces the message.
  void AddMessage(const std::string& text);
  void LoadPropertySettings();
  // Applies and saves the chosen entry; a failure shows "FAIL: " and its
  // description.
  void ApplySettings();

  // The port control's number when the dialog loaded.
  int16_t SavedPort = 0;

  QGroupBox* frmCom = nullptr;
  QComboBox* cboPort = nullptr;
  QPushButton* cmdTryConnection = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QLabel* labMessage = nullptr;

 private:
  void TryConnection();

  Link& link_;
  const Model& model_;
};

class ComPortDialog {
 public:
  // The dialog is owned by (and centred on) owner; ui gives the "ProgRead" text.
  ComPortDialog(Link& link, const Model& model, LinkUi& ui, QWidget* owner);
  ~ComPortDialog();
  ComPortDialog(const ComPortDialog&) = delete;
  ComPortDialog& operator=(const ComPortDialog&) = delete;

  void ShowComPortDialog();
  // True from the dialog's load to its unload.
  bool ComDialogOpen() const { return dialog_ != nullptr; }
  // Closes the dialog (it goes once its caller has returned to the event loop).
  void UnloadComDialog();
  // The open dialog; null when closed.
  ComProperties* Dialog() const { return dialog_; }

 private:
  Link& link_;
  const Model& model_;
  LinkUi& ui_;
  QWidget* owner_;
  QPointer<ComProperties> dialog_;
};

}  // namespace vyr
