#pragma once
// Logic: vyr/program/TrimDialog.h
// The trim-menu dialog "Configure QF550 Trim Mode": which items the QF550
// add-on's trim menu and config mode offer. It holds nothing but its boxes
// and keeps them consistent: a section is open only while the trim menu is
// enabled, an item only while its section is ticked. Its caller loads it,
// fills it, shows it through MakeChoise, reads it back and unloads it.
#include <QDialog>
#include <array>
#include <vector>

#include "vyr/core/Model.h"
#include "vyr/program/ProgramEnv.h"
#include "vyr/program/TrimDialog.h"

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vyr {

class frmSelectTrim : public QDialog, public program::TrimDialog {
  Q_OBJECT
 public:
  // owner: the main window (null in tests); the elements are those of the
  // running program's profile.
  frmSelectTrim(QWidget* owner, const Model& model);

  // chkT[g][i] is chkT<g>(i); null where the array has no element.
  std::array<std::vector<QCheckBox*>, 7> chkT;
  QGroupBox* frmT0 = nullptr;  // frmT(0) "Mode"
  QGroupBox* frmDefault = nullptr;
  std::array<QRadioButton*, 2> OptDefault_{};
  QPlainTextEdit* txtMsg = nullptr;
  std::array<QPushButton*, 2> cmdExit{};

  // Set from load until the window is first shown; the rules wait for it.
  bool Loading = true;
  bool Result = false;

  void UpdateAvailabality();

  bool Value(int16_t group, int16_t index) const override;
  void SetValue(int16_t group, int16_t index, bool ticked) override;
  std::string Tag(int16_t group, int16_t index) const override;
  void SetTag(int16_t group, int16_t index, const std::string& tag) override;
  bool Enabled(int16_t group, int16_t index) const override;
  void SetEnabled(int16_t group, int16_t index, bool enabled) override;
  void SetCaption(int16_t group, int16_t index, const std::string& caption) override;
  bool OptDefault(int16_t index) const override;
  void SelectOptDefault(int16_t index) override;
  void SetMsg(const std::string& text) override;
  bool MakeChoise() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QCheckBox* Box(int16_t group, int16_t index) const;
  QCheckBox* AddBox(int16_t group, int16_t index, const char* caption, QWidget* parent);
  const program::TrimLayout layout_;
};

// A loader for ProgramEnv::loadTrimDialog: the dialog owned by owner.
program::TrimDialogLoader TrimDialogLoaderFor(QWidget* owner, const Model& model);

}  // namespace vyr
