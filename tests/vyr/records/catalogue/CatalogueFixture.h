#pragma once
// The New/Open dialog on copies of a model's shipped databases, driven by
// clicks and keys offscreen while it is shown modally.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "platform/ui/Text.h"
#include "tests/vyr/core/forms/menus/MenusFixture.h"
#include "tests/vyr/records/manage/RecordsFixture.h"
#include "vyr/records/forms/OpenVyr.h"

namespace cataloguetest {

using vyr::records::OpenVyr;

// Runs step on the shown dialog once its modal loop runs.
inline void OnDialog(std::function<void(OpenVyr*)> step) { menustest::OnModal<OpenVyr>(std::move(step)); }

inline QAbstractItemView* View(OpenVyr* d) { return qobject_cast<QAbstractItemView*>(d->ListView1->currentWidget()); }

inline void ClickTab(OpenVyr* d, const QString& caption) {
  for (int i = 0; i < d->Tabs->count(); ++i)
    if (d->Tabs->tabText(i) == caption) {
      QTest::mouseClick(d->Tabs, Qt::LeftButton, {}, d->Tabs->tabRect(i).center());
      return;
    }
  ADD_FAILURE() << "no tab " << caption.toStdString();
}

inline int RowOf(OpenVyr* d, const QString& text) {
  QAbstractItemModel* m = d->Report->model();
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, 0).data().toString() == text) return r;
  return -1;
}

inline void ClickItem(OpenVyr* d, const QString& text, bool twice = false) {
  const int row = RowOf(d, text);
  ASSERT_GE(row, 0) << text.toStdString();
  QAbstractItemView* view = View(d);
  const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  if (twice) QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

inline void ClickHeader(OpenVyr* d, int column) {
  QHeaderView* header = d->Report->header();
  const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// The rows of the list, each its shown texts.
inline std::vector<std::vector<std::string>> Rows(OpenVyr* d) {
  std::vector<std::vector<std::string>> rows;
  QAbstractItemModel* m = d->Report->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < m->columnCount(); ++c) row.push_back(platform::ui::FromQt(m->index(r, c).data().toString()));
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<std::string> Column(OpenVyr* d, int column) {
  std::vector<std::string> out;
  for (const auto& row : Rows(d)) out.push_back(row[static_cast<size_t>(column)]);
  return out;
}

struct Buttons {
  bool list, open, rename, remove;
  friend bool operator==(const Buttons&, const Buttons&) = default;
};
inline Buttons Enabled(OpenVyr* d) {
  return {d->ListView1->isEnabled(), d->cmds[0]->isEnabled(), d->cmds[2]->isEnabled(), d->cmds[3]->isEnabled()};
}
inline std::ostream& operator<<(std::ostream& os, const Buttons& b) {
  return os << "list " << b.list << " open " << b.open << " rename " << b.rename << " delete " << b.remove;
}

class CatalogueTest : public recordstest::RecordsTest {
 protected:
  // Opens the catalogue, runs steps inside it; returns when it closed.
  void FileOpen(std::function<void(OpenVyr*)> steps) {
    OnDialog(std::move(steps));
    vyr::records::FileOpen(dialog_, nullptr, *env_);
  }
  int32_t ScriptOpen(std::function<void(OpenVyr*)> steps) {
    OnDialog(std::move(steps));
    return vyr::records::ScriptOpen(nullptr, *env_);
  }
  void TearDown() override {
    delete dialog_.data();
    RecordsTest::TearDown();
  }
  QPointer<OpenVyr> dialog_;
};

}  // namespace cataloguetest
