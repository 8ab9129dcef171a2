#pragma once
// Logic: vyr/equation/PasteCheck.h
// "Build Equation and Check": takes the equation editor's program list out
// to the clipboard, brings an edited list back, checks it by building and
// reading it again, and on Accept puts the checked lines into the editor's
// list. The check touches no module definition (vyr/equation/PasteCheck.h).
#include <QDialog>
#include <array>

#include "vyr/equation/EquLanguage.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vyr {

class frmPasteEqu : public QDialog {
  Q_OBJECT
 public:
  // editorList: the editor's program list box cmdsList, which Copy reads and
  // Accept replaces.
  frmPasteEqu(QWidget* owner, const modEquShared::EquEnv& env, QListWidget* editorList);

  // 3 "&1) Copy from module to Clipboard", 1 "&3) Paste from Clipboard",
  // 0 "&4) Accept New Equation" (Enter and Escape), 2 "Cancel".
  std::array<QPushButton*, 4> cmds{};
  QListWidget* cmdsList = nullptr;
  QLabel* lblTipText = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Clicked(int index);
  bool Confirmed(const char* messageKey);
  void Copy();
  void PasteAndCheck();
  void Accept();

  const modEquShared::EquEnv& env_;
  QListWidget* editorList_;
};

}  // namespace vyr
