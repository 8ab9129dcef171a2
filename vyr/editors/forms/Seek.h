#pragma once
// The search dialog "Seek": up to three filter boxes over three columns of a
// query; the list follows as the user types (a running search gives way to
// a newer one at its next row), and the caller gets the first column's value
// of the picked row. The base query and its ORDER BY clause can be edited
// behind the "SQL" box; only one read-only SELECT ever runs.
#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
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
  QPlainTextEdit* LabSQL = nullptr;
  QPlainTextEdit* LabOrderBy = nullptr;
  QLabel* Helper = nullptr;
  QPushButton* CmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;
  QTimer* Timer1 = nullptr;

  bool FirstActivation = true;
  bool QueryRunning = false;
  bool AbortQuery = false;

  // Shows a help text in Helper.
  void Help(const std::string& text);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void RequestQuery();
  void SelectRecords();
  // The rows into the list; false when a newer search or the close
  // superseded this one.
  bool FillList(const std::vector<int>& columns);
  // Inside a catch: the text of the failure being handled.
  static std::string SearchFailure();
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
  std::unique_ptr<platform::db::Recordset> rs_;
  bool hourglass_ = false;
};

// Shows the dialog over owner and returns the picked value ("" after Cancel).
// A filter argument "False" empties and disables its box.
std::string AndYouShallFind(QWidget* owner, const Model& model, platform::db::Database& db,
                            platform::ui::Prompter& prompter, const std::string& Fld0Name,
                            const std::string& Fld0Filter, const std::string& Fld1Name, const std::string& Fld1Filter,
                            const std::string& Fld2Name, const std::string& Fld2Filter, const std::string& BaseSql,
                            const std::string& OrderByClause, const std::string& Heading);

}  // namespace vyr::editors
