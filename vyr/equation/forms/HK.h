#pragma once
// The hot-key dialog "Assign hot keys": which of the access module's four
// keys make up a hot-key condition (a HotKeyCode, "K" and four "0"/"1").
// The window is hidden, not unloaded, between calls.
#include <QDialog>
#include <array>
#include <string>

#include "platform/db/Database.h"
#include "vyr/core/Model.h"

class QPlainTextEdit;
class QPushButton;

namespace vyr {

class HK : public QDialog {
  Q_OBJECT
 public:
  // owner: the main window; the help text is the About text "EquK" of mainDb.
  HK(QWidget* owner, const Model& model, platform::db::Database& mainDb);

  std::array<QPushButton*, 4> chKey{};  // key 1 leftmost; checked: the key takes part
  QPlainTextEdit* txtMsg = nullptr;
  std::array<QPushButton*, 2> cmdExit{};  // 0 "OK", 1 "Cancel"
  int16_t Accepted = 0;

  // Shows the dialog for code, modal. True on OK, code then the new
  // HotKeyCode; False on Cancel with code unchanged.
  bool GetCode(std::string& code);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const Model& model_;
  platform::db::Database& mainDb_;
};

}  // namespace vyr
