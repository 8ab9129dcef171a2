#pragma once
// Logic: vyr/editors/AddToListEditor.h
// The add-to-list window "AddToListHeaderEdit", a child window of the main
// window: the pick-list entries of the lists whose name begins with the
// typed text (read only), or, where the model keeps list headers, one
// header at a time behind a navigator with its list's entries, which the
// grid adds, changes and deletes. The logic is AddToListEditor.
#include <QWidget>
#include <array>
#include <memory>

#include "vyr/editors/AddToListEditor.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableView;

namespace platform::ui {
class RecordsetModel;
}

namespace vyr::editors {

class frmAddToListHeaderEdit : public QWidget {
  Q_OBJECT
 public:
  frmAddToListHeaderEdit(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
                         QWidget* parent = nullptr);
  ~frmAddToListHeaderEdit() override;

  AddToListEditor& Editor() { return *editor_; }
  QSize sizeHint() const override;

  std::array<QLabel*, 2> lblLabels{};
  std::array<QLineEdit*, 2> txtFields{};
  QTableView* grdDataGrid = nullptr;
  platform::ui::RecordsetModel* datSecondaryRS = nullptr;
  QFrame* picButtons = nullptr;
  QPushButton* cmdAdd = nullptr;
  QPushButton* cmdDelete = nullptr;
  QFrame* datPrimaryRS = nullptr;
  QLabel* datPrimaryCaption = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowState();
  void TakeBoxes();

  const Model& model_;
  std::unique_ptr<AddToListEditor> editor_;
  platform::db::Recordset* shown_ = nullptr;
  bool showing_ = false;
};

// The window of the main window's area: the one open there, or a new one.
frmAddToListHeaderEdit* ShowAddToList(QMdiArea* area, const Model& model, platform::db::Database& db,
                                      platform::ui::Prompter& prompter);

}  // namespace vyr::editors
