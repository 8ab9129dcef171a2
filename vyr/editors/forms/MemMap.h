#pragma once
// Logic: vyr/editors/MemMapCommands.h, vyr/editors/MemMapRebuild.h
// The memory-map editor "frmMemMap", a child window of the debug programs'
// main window: one item of MemMapRs at a time in boxes bound through the
// data control (whose arrows move MemMapRs itself), the description of its
// DataType, and five commands: find an item, rebuild the derived tables
// ("Update Dec Address"), try the type's value editor, append numbered
// copies, delete the item. There is one such window; Edit > "Mem Map" shows
// it again.
#include <QElapsedTimer>
#include <QFrame>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "platform/db/Recordset.h"
#include "vyr/editors/MemMapRebuild.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vyr {
class Session;
class VyrTerm;
}  // namespace vyr

namespace vyr::editors {

// What the editor needs of the program.
struct MemMapServices {
  const Model& model;
  platform::db::Database& db;
  platform::db::Recordset& memMapRs;
  platform::ui::Prompter& prompter;
  std::shared_ptr<UserNotifier> notifier;
  std::function<void(int16_t)> setProgress;
  std::function<void(int16_t)> setMousePointer;  // 11 the hourglass, 0 the default
  // The editing by data type that "Test Edit" tries on the test box (value
  // in and, on True, out); unset: the button stays disabled.
  std::function<bool(std::string& value, vb::Byte dt, const std::string& about)> editDataByType;
};

class MemMapData;

class MemMap : public QWidget, public MemMapUi {
  Q_OBJECT
 public:
  explicit MemMap(MemMapServices services, QWidget* parent = nullptr);
  ~MemMap() override;

  // Bound boxes: 4 and 6 are multi-line (QPlainTextEdit), the others
  // QLineEdit; 3 (AddDec) is read only.
  std::array<QWidget*, 8> txtFields{};
  std::array<QLabel*, 8> lblLabels{};
  QLineEdit* txtTest = nullptr;
  std::array<QPushButton*, 5> cmdCmd{};  // Goto, Update Dec Address, Test Edit, Make Multible Entries, Delete
  MemMapData* datPrimaryRS = nullptr;

  // A rebuild is running (the other commands and the arrows wait for it).
  bool Rebuilding() const { return rebuilding_; }

  // MemMapUi
  void SetTest(const std::string& text) override;
  std::string Test() const override;
  void SetProgress(int16_t percent) override;
  void Hourglass() override;
  void DoEvents() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class MemMapData;
  void BuildControls();
  void Click(int index);
  void Goto();
  void UpdateDecAddress();
  void TestEdit();
  void MakeMultibleEntries();
  void Delete();
  // The data control: bound to MemMapRs or not; the boxes show its current row.
  void Attach();
  void Detach();
  void FillBoundFields();
  // Writes the boxes' edits into the row they show; false after the data
  // error box.
  bool SaveBoundFields();
  void Navigate(int move);  // 0 first, 1 previous, 2 next, 3 last
  QString BoxText(int index) const;
  void SetBoxText(int index, const QString& text);
  MemMapEnv Env();
  // The rebuild's last status text into txtTest, when it is not there yet.
  void ShowTest();

  // While a rebuild runs, its boxes come after the status line it set.
  class StatusFirst : public platform::ui::Prompter {
   public:
    explicit StatusFirst(MemMap& window) : window_(window) {}
    int MsgBox(const std::string& prompt, int style, const std::string& title) override;
    std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;

   private:
    MemMap& window_;
  };

  MemMapServices services_;
  StatusFirst statusFirst_{*this};
  bool attached_ = false;
  bool rebuilding_ = false;
  bool shown_ = false;  // the boxes show a row of MemMapRs
  platform::db::Bookmark shownRow_ = 0;
  std::array<QString, 8> filled_{};
  // The status line is painted and the events run a few times a second
  // while a long command goes on, not at each of its steps; during a
  // rebuild the line's text is set then too (a text set is laid out at
  // once), and test_ holds the latest.
  QElapsedTimer sincePaint_, sinceYield_;
  std::string test_;
  bool testShown_ = true;
};

// The navigator of the data control: first, previous, next and last.
class MemMapData : public QFrame {
 public:
  explicit MemMapData(MemMap* window);
  std::array<QPushButton*, 4> arrows{};
  QLabel* caption = nullptr;
};

// Edit > "Mem Map" of a debug program's main window opens the editor over
// the session's MemMapRs, or shows the one that is open; a window made
// takes the testEdit that stands then.
void AttachMemMap(VyrTerm& main, Session& session, QObject* owner,
                  const std::function<bool(std::string&, vb::Byte, const std::string&)>& testEdit);

}  // namespace vyr::editors
