#pragma once
// The Prompter the windows use: a real QMessageBox / QInputDialog, modal,
// owned by the given window, with the old boxes' buttons, icons, default
// button and Escape rules.
#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/ui/Prompter.h"

namespace platform::ui {

class QtPrompter : public Prompter {
 public:
  // defaultTitle: what an empty title shows (the program's title).
  QtPrompter(QWidget* owner, std::string defaultTitle);

  void SetOwner(QWidget* owner) { owner_ = owner; }

  int MsgBox(const std::string& prompt, int style = vbOKOnly, const std::string& title = "") override;
  std::string InputBox(const std::string& prompt, const std::string& title = "",
                       const std::string& defaultText = "") override;

 private:
  QString TitleOf(const std::string& title) const;

  QPointer<QWidget> owner_;
  std::string defaultTitle_;
};

}  // namespace platform::ui
