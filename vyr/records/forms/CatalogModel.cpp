#include "vyr/records/forms/CatalogModel.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <numeric>

#include "platform/ui/Text.h"

namespace vyr::records {

using platform::ui::FromQt;
using platform::ui::ToQt;

CatalogModel::CatalogModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

void CatalogModel::Append(std::vector<CatalogItem> items) {
  if (items.empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(items.size()) - 1);
  // A list filled anew (every tab's fill) takes the items' storage whole
  // rather than moving each of thousands of items across.
  if (rows_.empty()) rows_ = std::move(items);
  else rows_.insert(rows_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  endInsertRows();
}

std::string CatalogModel::Key(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return "";
  return ItemKey(rows_[static_cast<size_t>(row)]);
}

int CatalogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CatalogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : headers_.size(); }

bool CatalogModel::HasCell(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= headers_.size()) return false;
  return column == 0 || rows_[static_cast<size_t>(row)].record;
}

QString CatalogModel::CellText(int row, int column) const {
  const CatalogItem& item = rows_[static_cast<size_t>(row)];
  return ToQt(column == 0 ? item.text : SubItemText(item, column - 1));
}

const QIcon& CatalogModel::IconOf(const std::string& kind) const {
  auto it = icons_.find(kind);
  if (it != icons_.end()) return it->second;
  QStyle* style = QApplication::style();
  QIcon icon = kind == "Module" ? style->standardIcon(QStyle::SP_ComputerIcon)
               : kind == "Read" ? style->standardIcon(QStyle::SP_FileDialogDetailedView)
                                : style->standardIcon(QStyle::SP_FileIcon);
  return icons_.emplace(kind, std::move(icon)).first->second;
}

QVariant CatalogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (!HasCell(index.row(), index.column())) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return CellText(index.row(), index.column());
    case Qt::DecorationRole:
      if (index.column() == 0) return IconOf(rows_[static_cast<size_t>(index.row())].icon);
      return {};
    case KeyRole:
      if (index.column() == 0) return ToQt(Key(index.row()));
      return {};
    default: return {};
  }
}

bool CatalogModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != 0 || (role != Qt::EditRole && role != Qt::DisplayRole)) return false;
  if (index.row() >= static_cast<int>(rows_.size())) return false;
  rows_[static_cast<size_t>(index.row())].text = FromQt(value.toString());
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags CatalogModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (!HasCell(index.row(), index.column())) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  if (index.column() == 0) f |= Qt::ItemIsEditable;
  return f;
}

QVariant CatalogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
    return headers_[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool CatalogModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count < 0 || row + count > static_cast<int>(rows_.size())) return false;
  if (count == 0) return true;
  beginRemoveRows({}, row, row + count - 1);
  rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
  endRemoveRows();
  return true;
}

void CatalogModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= headers_.size() || rows_.size() < 2) return;
  // The shown texts, made once for the whole sort.
  std::vector<QString> texts(rows_.size());
  for (size_t r = 0; r < rows_.size(); ++r)
    if (HasCell(static_cast<int>(r), column)) texts[r] = CellText(static_cast<int>(r), column);
  std::vector<size_t> perm(rows_.size());
  std::iota(perm.begin(), perm.end(), size_t{0});
  std::stable_sort(perm.begin(), perm.end(), [&](size_t a, size_t b) {
    const int c = texts[a].compare(texts[b], Qt::CaseInsensitive);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRow(rows_.size());
  std::vector<CatalogItem> sorted;
  sorted.reserve(rows_.size());
  for (size_t n = 0; n < perm.size(); ++n) {
    newRow[perm[n]] = static_cast<int>(n);
    sorted.push_back(std::move(rows_[perm[n]]));
  }
  rows_ = std::move(sorted);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) after.append(index(newRow[static_cast<size_t>(i.row())], i.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace vyr::records
