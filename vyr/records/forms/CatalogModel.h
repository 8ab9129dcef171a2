#pragma once
// The rows of the New/Open list, as its two views show them: the items as
// the catalogue read them, each cell made a text only when a view asks for
// it (a view asks for the rows it paints), one icon per kind.
//
// Column 0 is the label: its icon, its text (editable) and its key under
// KeyRole. Sorting orders by a column's shown text, letter case ignored, and
// keeps the order of equal texts.
#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "vyr/records/Catalog.h"

namespace vyr::records {

class CatalogModel : public QAbstractTableModel {
 public:
  static constexpr int KeyRole = Qt::UserRole + 1;

  CatalogModel(QStringList headers, QObject* parent);

  // Adds the items after the rows there are.
  void Append(std::vector<CatalogItem> items);
  // The key of the row ("" for none).
  std::string Key(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  // Whether the row has the cell; its shown text, made now.
  bool HasCell(int row, int column) const;
  QString CellText(int row, int column) const;
  const QIcon& IconOf(const std::string& kind) const;

  QStringList headers_;
  std::vector<CatalogItem> rows_;
  mutable std::map<std::string, QIcon> icons_;  // made at the first ask: the style makes a new one each time
};

}  // namespace vyr::records
