#include "app/alemodel.h"
#include "app/qtconvert.h"

namespace rowmend {

AleModel::AleModel(QObject* parent) : QAbstractTableModel(parent) {}

void AleModel::setDocument(const LogDocument* doc) {
    doc_ = doc;
    refresh();
}

void AleModel::refresh() {
    beginResetModel();
    // The row count is that of the first column; cells of longer columns
    // beyond it are not shown.
    const Ale* ale = document();
    rows_ = ale ? static_cast<int>(ale->rowCount()) : 0;
    columns_ = ale ? static_cast<int>(ale->keys.size()) : 0;
    endResetModel();
}

int AleModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int AleModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant AleModel::data(const QModelIndex& index, int role) const {
    const Ale* ale = document();
    if (!ale || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const auto c = static_cast<std::size_t>(index.column());
    const auto r = static_cast<std::size_t>(index.row());
    if (c >= ale->columnCount())
        return {};
    const Column& column = ale->cells(c);
    // A column shorter than the first one shows its missing cells as ERROR.
    if (r >= column.size())
        return QStringLiteral("ERROR");
    return qs(column[r]);
}

QVariant AleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const Ale* ale = document();
    if (!ale || section < 0 || static_cast<std::size_t>(section) >= ale->keys.size())
        return {};
    return qs(ale->keys[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags AleModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells open an editor only where an edit can reach the document; an
    // editor whose text went nowhere would lose what the user typed.
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return onEdit_ ? flags | Qt::ItemIsEditable : flags;
}

bool AleModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !onEdit_)
        return false;
    if (!onEdit_(index.row(), index.column(), value.toString()))
        return false;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

} // namespace rowmend
