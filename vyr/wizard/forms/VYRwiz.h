#pragma once
// Logic: vyr/wizard/Wizard.h, vyr/wizard/WizardPage.h
// The wizard window "VYR Wizard": draws one wizard run's page
// (modWizShared::WizardPage) and hands the user's clicks, typing and the
// close box back to it. It holds no state of its own beyond the widgets:
// the page is drawn again whenever the event loop is about to wait, so what
// the wizard's routines put on the page shows however they got there.
#include <QDialog>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyr/wizard/Wizard.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vyr {
class DiagPictures;

class VYRwiz : public QDialog {
  Q_OBJECT
 public:
  // pictures: the program's diagram pictures (null: none drawn).
  VYRwiz(QWidget* owner, modWizShared::WizardPage& page, DiagPictures* pictures);
  ~VYRwiz() override;

  // Draws the page now.
  void Sync();
  // Called once when the window is first shown (the automatic start).
  std::function<void()> onFirstShow;
  // The close box.
  std::function<void()> onCloseBox;

  // The controls, by their names.
  std::array<QLabel*, modWizShared::kLists> ListTitle{};
  std::array<QListWidget*, modWizShared::kLists> ListOpt{};
  std::array<QPushButton*, modWizShared::kLists> cmdLookUp{};
  std::array<QLabel*, modWizShared::kFields> labField{};
  std::array<QLineEdit*, modWizShared::kFields> txtField{};
  std::array<QPushButton*, modWizShared::kShifts> CmdShift{};
  std::array<QPushButton*, 3> CmdBackNext{};
  QPushButton* cmdCalToMeasurement = nullptr;
  QPlainTextEdit* Helper = nullptr;
  QLabel* labMessage = nullptr;
  QLabel* labHeadline = nullptr;
  QLabel* labName = nullptr;
  QLabel* LabAlowableRange = nullptr;
  QLabel* ImageOption = nullptr;
  QLabel* ImageEnable = nullptr;
  std::array<QWidget*, 2> Line2{};  // the rules under the headline and above the help box

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Build();
  void AfterPress(const std::function<void()>& press);
  void SyncLayout();
  void PlaceCalibrationButton();
  void SyncList(int m);
  void FitListsToEntries();
  void SyncPicture(QLabel* control, const modWizShared::Picture& picture, std::string& shownKey);

  modWizShared::WizardPage& page_;
  DiagPictures* pictures_;
  bool shownOnce_ = false;
  bool syncing_ = false;
  modWizShared::PageLayout layout_ = modWizShared::PageLayout::Range;
  bool layoutSet_ = false;
  bool list1Shown_ = false;
  std::array<std::vector<std::string>, modWizShared::kLists> shownItems_;
  // The lists as the layout places them, before FitListsToEntries widens
  // them; the widest entry of each, in pixels, with the list's frame.
  std::array<QRect, modWizShared::kLists> baseList_, baseLook_;
  std::array<int, modWizShared::kLists> baseTitleX_{}, widestEntry_{}, rowsHeight_{};
  std::string imageOptionKey_, imageEnableKey_;
  QMetaObject::Connection idle_;
};

// The wizard's host in the programs: each modal show makes a VYRwiz over the
// wizard's page, owned by the main window (a Verify only once its run stops
// on a page); nested runs get hosts of their own.
class QtWizardHost : public modWizShared::WizardHost {
 public:
  QtWizardHost(QWidget* owner, DeviceModel model, DiagPictures* pictures,
               const modWizShared::WizardServices& services, const modWizShared::PageRoutines& routines);
  ~QtWizardHost() override;

  void ShowModal(modWizShared::Wizard& wizard) override;
  void Hide() override;
  void Unload() override;
  void Yield() override;
  void SetFocusList(int list) override;
  bool SelectOption(int& index, const std::vector<std::string>& options, const std::string& caption,
                    const std::string& message) override;
  std::unique_ptr<modWizShared::Wizard> NewNested() override;

  // The window of the modal show in progress (null outside one).
  VYRwiz* Window() const { return window_; }

 private:
  QWidget* owner_;
  DeviceModel model_;
  DiagPictures* pictures_;
  const modWizShared::WizardServices& services_;
  const modWizShared::PageRoutines& routines_;
  VYRwiz* window_ = nullptr;
  bool hideAsked_ = false;    // the run hid its window (a Verify before it showed)
  bool unloadAsked_ = false;  // the run closed it
  int focusList_ = -1;        // the list the run gave the focus before the window was made
  int shows_ = 0;             // modal shows begun, so a nested one is told apart
};

}  // namespace vyr
