#pragma once
// The Data tool bar's compare mode and correction calculator of a script
// window: the mode's options, the library script chosen from the catalog,
// the per-row compare of the grid's current row, Run Compare, Copy from
// Libary and the eight calculator boxes.
#include <QObject>
#include <array>
#include <memory>
#include <string>

#include "platform/db/Recordset.h"
#include "platform/vb/Value.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace vyr::debug {

class StoreScript;

class ScriptCompareBar : public QObject {
  Q_OBJECT
 public:
  explicit ScriptCompareBar(StoreScript& window);
  ~ScriptCompareBar() override;

  // Puts the compare label under the options in modeColumn and the
  // calculator in row; wires the options.
  void Build(QWidget* bar, QBoxLayout* modeColumn, QBoxLayout* row);

  // The compare of the view's current row (every move of the grid's row).
  void Reposition();
  void RunCompare();
  void CopyFromLibary();
  bool CompareMode() const;
  // The library rows (null outside compare mode).
  platform::db::Recordset* LibraryRs() const { return libraryRs_.get(); }

  QLabel* LabCompare = nullptr;
  std::array<QLabel*, 10> Label1{};
  std::array<QLineEdit*, 8> Text1{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartCompare();
  void EndCompare();
  void Calculate();
  void WriteResult(int box, const std::string& text);

  StoreScript& w_;
  std::unique_ptr<platform::db::Recordset> libraryRs_;
  bool compareBusy_ = false;
};

}  // namespace vyr::debug
