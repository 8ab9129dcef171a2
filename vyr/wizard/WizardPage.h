#pragma once
// Window: vyr/wizard/forms/VYRwiz.h
// The wizard window's page as plain data: six option lists with their titles
// and look-up buttons, thirteen fields with their labels, three shift
// buttons, Back/Next/Finish, the help box, the message and headline labels,
// the allowable-range label, the calibration button and the two pictures.
// The wizard's routines read and write only this; the Qt dialog (forms/
// VYRwiz) draws it and turns the user's clicks and typing into the same
// calls the routines make, so a whole run can be driven without a window.
//
// How page-building code fills it
// - Reach the controls by their window names and indexes: ListTitle[m],
//   ListOpt[m], cmdLookUp[m] (m 0..5), labField[n], txtField[n] (n 0..12),
//   CmdShift[d] (d 0..2), CmdBackNext[0..2] (Back, Next, Finish), Helper,
//   labMessage, labHeadline, labName, LabAlowableRange,
//   cmdCalToMeasurement, ImageOption, ImageEnable.
// - Captions, tags, colours, Enabled and Visible are plain fields: set them.
//   Tag of a title or label is the settings key the step commit writes;
//   ForeColor Red (&HFF) on a title, or on an enabled label, keeps Next
//   disabled (UpdateNextButton).
// - Build the page with Enabled; leave Visible to ShowPage, which shows
//   what is enabled (StepEngine.h).
// - Lists: AddItem, RemoveItem, Clear (no event); SetListIndex(j) raises
//   the list's Click exactly as a user's click does, and Text() is the
//   current entry. Fields: SetText raises Change when the text changes.
//   Hold a BusyScope (WizardState.h) while the program fills and selects,
//   so that these events commit nothing; it is given back on every path.
// - Pictures: ShowDiagPicture(key, picture) sets the tag and the picture
//   key and makes the picture visible; the window draws the key from the
//   program's image list.
// - Do not set the handlers (On): the wizard's logic (Wizard.h) owns them,
//   and they guard themselves with Busy.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vyr::modWizShared {

inline constexpr int kLists = 6;
inline constexpr int kFields = 13;
inline constexpr int kShifts = 3;
// CmdBackNext indexes.
inline constexpr int kBack = 0;
inline constexpr int kNext = 1;
inline constexpr int kFinish = 2;

// Fore colours of titles and labels and the back colour of Next.
enum class Colour : uint8_t { WindowText, Red, ButtonFace };

// The two arrangements of the lists: the menu page (lists 0 and 1 side by
// side, full height) and a step page (the range list above lists 2 and 3,
// list 1 beside it).
enum class PageLayout : uint8_t { Menu, Range };

struct Label {
  std::string Caption;
  std::string Tag;
  std::string ToolTipText;
  bool Enabled = true;
  bool Visible = true;
  Colour ForeColor = Colour::WindowText;
};

class ListBox {
 public:
  std::string Tag;
  std::string ToolTipText;
  bool Visible = true;

  void AddItem(const std::string& entry) { items_.push_back(entry); }
  // Removes entry j (error 5 outside the list); the selection follows the
  // entries, no Click.
  void RemoveItem(int j);
  // Empties the list and its selection; no Click.
  void Clear();
  int ListCount() const { return static_cast<int>(items_.size()); }
  // Entry j; "" outside the list, as the old list's List property reads.
  std::string List(int j) const;
  const std::vector<std::string>& Items() const { return items_; }
  int ListIndex() const { return index_; }
  // Selects entry j (-1: none) and raises Click, also when j is already
  // selected. Beyond the last entry: error 380, nothing changes.
  void SetListIndex(int j);
  // The selected entry, "" without a selection.
  std::string Text() const { return List(index_); }

 private:
  friend class WizardPage;
  std::vector<std::string> items_;
  int index_ = -1;
  std::function<void()> click_;
};

class TextBox {
 public:
  int MaxLength = 0;  // 0: no limit
  bool Enabled = true;
  bool Visible = true;

  const std::string& Text() const { return text_; }
  // Replaces the text and raises Change when it differs.
  void SetText(const std::string& text);

 private:
  friend class WizardPage;
  std::string text_;
  std::function<void()> change_;
};

class Button {
 public:
  std::string Caption;
  std::string ToolTipText;
  bool Enabled = true;
  bool Visible = true;
  Colour BackColor = Colour::ButtonFace;

  // Presses the button: Pressed() is true while its Click runs, also when
  // the Click ends in an error. A user's click and a press by the program
  // take this one road. A disabled button does nothing.
  void Press();
  bool Pressed() const { return pressed_; }

 private:
  friend class WizardPage;
  bool pressed_ = false;
  std::function<void()> click_;
};

struct Picture {
  std::string Tag;
  std::string Key;      // the picture key of the image list; "" shows nothing
  std::string Overlay;  // a picture key drawn over Key (its mask colour clear); "" none
  bool Visible = false;
};

struct TextArea {
  std::string Text;
  bool Visible = true;
};

// What the page raises, by control and index; the wizard's logic sets them.
struct PageHandlers {
  std::function<void(int)> ListOpt_Click;
  std::function<void(int)> txtField_Change;
  std::function<void(int)> CmdBackNext_Click;
  std::function<void(int)> cmdLookUp_Click;
  std::function<void(int)> CmdShift_Click;
  std::function<void()> cmdCalToMeasurement_Click;
};

class WizardPage {
 public:
  // The controls as the window is loaded: captions of the form, Next
  // disabled, Finish and the calibration button hidden.
  WizardPage();
  WizardPage(const WizardPage&) = delete;
  WizardPage& operator=(const WizardPage&) = delete;

  std::array<Label, kLists> ListTitle;
  std::array<ListBox, kLists> ListOpt;
  std::array<Button, kLists> cmdLookUp;
  std::array<Label, kFields> labField;
  std::array<TextBox, kFields> txtField;
  std::array<Button, kShifts> CmdShift;
  std::array<Button, 3> CmdBackNext;
  Button cmdCalToMeasurement;
  TextArea Helper;
  Label labMessage;
  Label labHeadline;
  Label labName;
  Label LabAlowableRange;
  Picture ImageOption;
  Picture ImageEnable;
  PageLayout Layout = PageLayout::Menu;
  // The list tips cut the entry without its surrounding blanks (Taldo);
  // the older model's split keeps them.
  bool tipsTrimmed = true;

  PageHandlers On;

  // picture shows key (the image list's picture of it) and keeps tag.
  static void ShowDiagPicture(Picture& picture, const std::string& tag, const std::string& key);
  // picture shows key2 drawn over key1; an empty key leaves it as it was.
  static void ShowDiagOverlay(Picture& picture, const std::string& key1, const std::string& key2);
  // picture shows nothing.
  static void ClearPicture(Picture& picture);

  // The tool tips the window sets when the mouse moves over a control: a
  // field label shows its caption; a list its current entry (up to its TAB)
  // with " selected", or "Nothing selected", unless some routine put a tip
  // of its own there (one that does not end with "selected").
  void labField_MouseMove(int n);
  void ListOpt_MouseMove(int m);
  // The shift button's copy: ">" from field d to field d + 5, else back.
  void ShiftCopy(int d);
};

// The code part of a coded list entry (description, TAB, code): the text
// after the first TAB, trimmed; the whole trimmed entry when it has none.
std::string EntryCode(const std::string& entry);
// The description part: the text before the first TAB (all of it without one).
std::string EntryDescription(const std::string& entry);

}  // namespace vyr::modWizShared
