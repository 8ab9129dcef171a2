#pragma once
// Logic: vyr/editors/SeekSql.h, vyr/editors/SeekWorker.h
// The search dialog "Seek": up to three filter boxes over three columns of a
// query; the list follows as the user types (a running search gives way to
// a newer one at its next check), and the caller gets the first column's
// value of the picked row. The base query and its ORDER BY clause can be
// edited behind the "SQL" box; only one read-only SELECT ever runs, on the
// dialog's SeekWorker, so the window answers and Cancel stops it.
#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/ui/LongTextBox.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"
#include "vyr/editors/SeekWorker.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace vyr::editors {

class Seek : public QDialog {
  Q_OBJECT
 public:
  Seek(QWidget* owner, const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter);
  ~Seek() override;

  QLabel* Image1 = nullptr;
  QLabel* LabInst = nullptr;
  QCheckBox* ShowReportControls = nullptr;
  QLabel* LabResult = nullptr;
  QLabel* Result = nullptr;
  QLabel* ReportStatus = nullptr;
  std::array<QLabel*, 3> FldLab{};
  std::array<QLineEdit*, 3> Filter{};
  QListWidget* List1 = nullptr;
  platform::ui::LongTextBox* LabSQL = nullptr;
  platform::ui::LongTextBox* LabOrderBy = nullptr;
  QLabel* Helper = nullptr;
  QPushButton* CmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;
  QTimer* Timer1 = nullptr;

  bool FirstActivation = true;
  bool QueryRunning = false;
  bool AbortQuery = false;
  // The bounds every search of the dialog runs under.
  SeekBounds Bounds;

  // Shows a help text in Helper.
  void Help(const std::string& text);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void RequestQuery();
  void SelectRecords();
  // A search's end, on the window's thread.
  void SearchEnded(const SeekQuery& query, SeekFound found);
  // The rows into the list; false when a newer search or the close
  // superseded this one.
  bool FillList();
  // A search that failed: the status, the pointer and the box.
  void SqlError(const std::string& shown, const std::string& why);
  void TimerTick();
  void Pick();
  void OkClicked();
  void SetStatus(const char* text);
  void NormalPointer();

  const Model& model_;
  platform::db::Database& db_;
  platform::ui::Prompter& prompter_;
  std::vector<std::vector<vb::Value>> rows_;
  bool hourglass_ = false;
  // Declared last, so that it stops and ends before the members its
  // searches report to.
  std::unique_ptr<SeekWorker> worker_;
};

// Shows the dialog over owner and returns the picked value ("" after Cancel).
// A filter argument "False" empties and disables its box.
std::string AndYouShallFind(QWidget* owner, const Model& model, platform::db::Database& db,
                            platform::ui::Prompter& prompter, const std::string& Fld0Name,
                            const std::string& Fld0Filter, const std::string& Fld1Name, const std::string& Fld1Filter,
                            const std::string& Fld2Name, const std::string& Fld2Filter, const std::string& BaseSql,
                            const std::string& OrderByClause, const std::string& Heading);

}  // namespace vyr::editors
