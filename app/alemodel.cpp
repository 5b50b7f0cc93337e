#include "app/alemodel.h"
#include "app/qtconvert.h"

#include "document/utf8.h"

namespace rowmend {

namespace {

// The most characters a cell shows: more than any column is wide, and few
// enough to lay out at every paint. A cell of a hundred megabytes handed to
// the view whole takes it down.
constexpr std::size_t kShownCharacters = 1000;

// The part of a cell the table shows; the whole text when it is short enough.
std::string_view shownPart(std::string_view cell) {
    return cell.size() <= kShownCharacters ? cell : cutAfterCodePoints(cell, kShownCharacters);
}

} // namespace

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
    if (!ale || !index.isValid() ||
        (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return {};
    const auto c = static_cast<std::size_t>(index.column());
    const auto r = static_cast<std::size_t>(index.row());
    if (c >= ale->columnCount())
        return {};
    const Column& column = ale->cells(c);
    // A column shorter than the first one shows its missing cells as ERROR.
    if (r >= column.size())
        return role == Qt::ToolTipRole ? QVariant() : QStringLiteral("ERROR");
    const std::string_view cell = column[r];
    const std::string_view shown = shownPart(cell);
    if (shown.size() == cell.size())
        return role == Qt::ToolTipRole ? QVariant() : QVariant(qs(cell));
    // Too long to draw: the start of it, and how long it is. It is still
    // copied whole, and the commands work on all of it.
    if (role == Qt::ToolTipRole)
        return QStringLiteral("This cell holds %1 characters; the table shows the first %2.")
            .arg(countCodePoints(cell))
            .arg(kShownCharacters);
    return qs(shown) + QChar(0x2026);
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
    // editor whose text went nowhere would lose what the user typed. A cell
    // shown cut opens none: saving its editor would cut the cell.
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!onEdit_ || isShownCut(index))
        return flags;
    return flags | Qt::ItemIsEditable;
}

bool AleModel::isShownCut(const QModelIndex& index) const {
    const Ale* ale = document();
    const auto c = static_cast<std::size_t>(index.column());
    const auto r = static_cast<std::size_t>(index.row());
    if (!ale || c >= ale->columnCount() || r >= ale->cells(c).size())
        return false;
    const std::string_view cell = ale->cells(c)[r];
    return shownPart(cell).size() != cell.size();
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
