#pragma once
// Logic: vyr/records/Catalog.h
// The record catalogue "New/Open": a modal dialog whose tabs list the
// stored records of one kind each (the first tab offers the new ones), with
// Open/New, Cancel, in-place Rename and Delete. FileOpen is the catalogue
// itself, ScriptOpen the chooser of a script to compare with.
//
// The list (ListView1) shows one model in two views: the report view with
// its columns for record lists, the large icons for the New tab. Only the
// Rename button starts an in-place edit.
#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/records/Catalog.h"
#include "vyr/core/records/Records.h"

class QListView;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeView;
class QModelIndex;

namespace vyr::records {

class CatalogModel;

class OpenVyr : public QDialog {
  Q_OBJECT
 public:
  // Loads the dialog: restores its place and column widths (saved under
  // its caption) and fills the New tab.
  OpenVyr(QWidget* owner, recordkeeping::RecordsEnv& env);
  ~OpenVyr() override;

  // Selects the tab of key as a click on it does (and fills its list).
  void SelectTab(const std::string& key);
  // The key of the selected item; "" when none is selected.
  std::string SelectedKey() const;
  // Saves place and column widths under the current caption.
  void SaveSettings();

  // The form's state: the selected tab's key and the last button pressed
  // (0 Open, 1 Cancel, 2 Rename, 3 Delete).
  std::string SelectedKind;
  std::string KeyPrefix;
  int16_t PressedButton = 1;

  QWidget* TabStrip1 = nullptr;
  QTabBar* Tabs = nullptr;  // the tabs of TabStrip1
  QStackedWidget* ListView1 = nullptr;
  QTreeView* Report = nullptr;  // ListView1's report view
  QListView* Icons = nullptr;   // ListView1's large-icon view
  QWidget* ToolBar = nullptr;
  std::array<QPushButton*, 4> cmds{};

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class LabelDelegate;
  void FillTab();
  void ShowItems(std::vector<CatalogItem> items, bool icons);
  void ButtonClicked(int index);
  void UpdateButtons();
  void ColumnClick(int column);
  void Rename();
  void Delete();
  // The in-place edit's end: false keeps the old label.
  bool AfterLabelEdit(const QModelIndex& index, const std::string& text, std::string& label);
  // The header row of a record item, as the file holds it now; null when
  // the record is gone.
  std::unique_ptr<platform::db::Recordset> HeaderRow(const std::string& key);
  bool ListEmpty() const;
  int SelectedRow() const;  // -1 when none
  void RestoreSettings();
  // A column of the report at pixels, or its heading's width where that is wider.
  void SetColumnWidth(int column, int pixels);

  recordkeeping::RecordsEnv& env_;
  std::vector<CatalogTab> tabs_;  // the program's tabs, in their order
  CatalogModel* model_ = nullptr;
  int sortKey_ = -1;  // -1 until a column header was clicked
};

// The catalogue: shows the dialog modally over owner; Open opens the
// selected record's window, New first creates the header row ("New " and
// the kind) and then opens it. The dialog is unloaded before the window
// opens; a failed creation keeps it loaded in dialog, and the next call
// shows it as it was left.
void FileOpen(QPointer<OpenVyr>& dialog, QWidget* owner, recordkeeping::RecordsEnv& env);
// The script chooser: the id of the script chosen by Open, else -1.
int32_t ScriptOpen(QWidget* owner, recordkeeping::RecordsEnv& env);

}  // namespace vyr::records
