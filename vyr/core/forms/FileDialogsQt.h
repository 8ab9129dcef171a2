#pragma once
// Logic: vyr/core/FileDialogs.h
// The Qt side of the file dialogs and of document opening: Qt's own
// (non-native) file dialog, centred on the screen, asking before it replaces
// a file through the program's Prompter; documents go to the desktop's
// associated program through QDesktopServices.
#include <QFileDialog>
#include <QPointer>
#include <string>

#include "platform/ui/Prompter.h"
#include "vyr/core/FileDialogs.h"

namespace vyr {

// The dialog of one Save-as or Open call.
class VyrFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  VyrFileDialog(QWidget* owner, const modOpenSaveMin::FileDialogRequest& request,
                platform::ui::Prompter& prompter);

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  modOpenSaveMin::FileDialogRequest request_;
  platform::ui::Prompter& prompter_;
};

class QtFileDialogs : public modOpenSaveMin::FileDialogUi {
 public:
  // owner: the calling window; prompter: asks the overwrite question.
  QtFileDialogs(QWidget* owner, platform::ui::Prompter& prompter);

  std::optional<std::string> Run(const modOpenSaveMin::FileDialogRequest& request) override;

 private:
  QPointer<QWidget> owner_;
  platform::ui::Prompter& prompter_;
};

class QtDocumentShell : public API95common::DocumentShell {
 public:
  bool OpenFile(const std::string& path) override;
  void DoEvents() override;
};

}  // namespace vyr
