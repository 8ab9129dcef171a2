#pragma once
// "Enter Points for New Table": pick one of the existing lookup tables or
// type the points (tmpImput) and the description of a new one. The grid
// shows the caller's recordsets and writes the typed points straight into
// tmpImput, so they stay for the next creation.
#include <QDialog>
#include <array>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "vyr/core/Model.h"

class QLabel;
class QModelIndex;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace platform::ui {
class RecordsetModel;
}

namespace vyr::editors {

class LookEnterPoints : public QDialog {
  Q_OBJECT
 public:
  LookEnterPoints(QWidget* owner, const Model& model, platform::db::Database& db,
                  platform::db::Recordset& existing, platform::db::Recordset& points);

  std::array<QRadioButton*, 2> optView{};
  QTableView* DBGrid1 = nullptr;
  platform::ui::RecordsetModel* Data1 = nullptr;
  QPlainTextEdit* txtHelp = nullptr;
  QLabel* labDescription = nullptr;
  QLineEdit* txtDescription = nullptr;
  std::array<QPushButton*, 3> Command1{};

  // Validates the entry, shows the verdict in labDescription and switches
  // "Ok"; True when the dialog may close with it.
  bool CheckCreateData();
  // Applies a mode (0 select, 1 create), as a click on its option does.
  void ChooseMode(int index);
  void SetCode(const std::string& code) { code_ = code; }
  // The Cde of the list's current row ("" for Null or no row).
  std::string CurrentCode();
  int LastButton() const { return lastButton_; }

 private:
  void Pressed(int index);
  void SetColumnWidths();
  // Tells why a point typed into cell was refused and puts the focus back
  // into it.
  void RefusePoint(const QModelIndex& cell, const std::string& why);

  const Model& model_;
  platform::db::Database& db_;
  platform::db::Recordset& existing_;
  platform::db::Recordset& points_;
  std::string code_;
  int lastButton_ = -1;
};

// True when closed by "Ok": code = the picked table's Cde and description
// "Existing", or code "Tab" and the typed description for a new table.
bool OK(QWidget* owner, const Model& model, platform::db::Database& db, platform::db::Recordset& existing,
        platform::db::Recordset& points, std::string& code, std::string& description);

}  // namespace vyr::editors
