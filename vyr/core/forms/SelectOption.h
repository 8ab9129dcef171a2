#pragma once
// The choice of one option out of a list (Run), and a text with "OK" and,
// on request, "Cancel" (Message). Elements of a control array are named
// "OneOfTheFollowing(i)".
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vyr/core/Model.h"

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vyr {

// A place and size in twips.
struct TwipsBox {
  double left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const TwipsBox&, const TwipsBox&) = default;
};

// The window as designed, per model (inner width and height of the window).
struct SelectOptionDesign {
  double width = 0, height = 0;
  TwipsBox txtMessage, ok, cancel, option0;
  // Options in one column (else two), the message text at the window's top
  // (else level with OK), the window centred on its owner.
  bool oneColumn = false;
  bool messageAtTop = false;
  bool centresOnOwner = false;
};
const SelectOptionDesign& SelectOptionDesignOf(DeviceModel model);

// Run's layout: the places of count options, and the window's inner height.
// Taldo lays them out in two columns (the first holding the odd one),
// Merin in one.
std::vector<TwipsBox> RunOptionPlaces(DeviceModel model, int count);
double RunInnerHeight(DeviceModel model, int count);
// Message's layout: the text box's top and the window's inner height.
double MessageTextTop(DeviceModel model);
double MessageInnerHeight(DeviceModel model);

class SelectOption : public QDialog {
  Q_OBJECT
 public:
  SelectOption(QWidget* owner, DeviceModel model);

  QPlainTextEdit* txtMessage = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* cmdCancel = nullptr;
  std::vector<QRadioButton*> OneOfTheFollowing;

  bool PreselectPending = false;
  int16_t PreselectIndex = 0;
  int16_t LastOptionIndex = 0;
  bool Cancelled = false;

  // Creates element i as a copy of element 0 (font, size) at a place.
  QRadioButton* AddOption(const TwipsBox& place);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Preselect();
  void CancelClicked();
  DeviceModel model_;
};

// True when the user pressed "OK"; index is then the first checked option
// (unchanged when none is). False on "Cancel" or the close button, index
// unchanged. index is preselected when it names an option.
bool Run(QWidget* owner, DeviceModel model, int16_t& index, const std::vector<std::string>& options,
         const std::string& caption, const std::string& message);

// True on "OK", False on "Cancel". Without Cancel, Escape does nothing and
// the close button answers like "OK". The caption defaults to the program's
// file name without extension.
bool Message(QWidget* owner, DeviceModel model, const std::string& text, bool showCancel,
             const std::optional<std::string>& caption = std::nullopt);

}  // namespace vyr
