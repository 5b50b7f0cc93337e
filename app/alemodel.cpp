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

namespace {

// Runs of consecutive numbers, last run first: [first, last] pairs.
std::vector<std::pair<int, int>> runsFromTheEnd(const std::vector<int>& ascending) {
    std::vector<std::pair<int, int>> runs;
    for (std::size_t i = ascending.size(); i-- > 0;) {
        const int last = ascending[i];
        int first = last;
        while (i > 0 && ascending[i - 1] == first - 1)
            first = ascending[--i];
        runs.emplace_back(first, last);
    }
    return runs;
}

// Past this many separate runs of rows a reset costs the view less than
// being told of each run.
constexpr std::size_t kMostRuns = 64;

} // namespace

void AleModel::apply(const DocumentChange& change) {
    const Ale* ale = document();
    if (change.replaced || !ale) {
        refresh();
        return;
    }
    if (!change.columnsFrom.empty()) {
        std::vector<bool> kept(static_cast<std::size_t>(columns_), false);
        for (const auto& from : change.columnsFrom)
            if (from && *from < kept.size())
                kept[*from] = true;
        std::vector<int> gone, added;
        for (std::size_t c = 0; c < kept.size(); ++c)
            if (!kept[c])
                gone.push_back(static_cast<int>(c));
        for (std::size_t c = 0; c < change.columnsFrom.size(); ++c)
            if (!change.columnsFrom[c])
                added.push_back(static_cast<int>(c));
        for (const auto& [first, last] : runsFromTheEnd(gone)) {
            beginRemoveColumns(QModelIndex(), first, last);
            columns_ -= last - first + 1;
            endRemoveColumns();
        }
        // Inserted from the front, each at the index it has afterwards.
        auto runs = runsFromTheEnd(added);
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            beginInsertColumns(QModelIndex(), run->first, run->second);
            columns_ += run->second - run->first + 1;
            endInsertColumns();
        }
    }
    if (!change.rowsRemoved.empty()) {
        std::vector<int> gone(change.rowsRemoved.begin(), change.rowsRemoved.end());
        const auto runs = runsFromTheEnd(gone);
        if (runs.size() > kMostRuns) {
            refresh();
            return;
        }
        for (const auto& [first, last] : runs) {
            beginRemoveRows(QModelIndex(), first, last);
            rows_ -= last - first + 1;
            endRemoveRows();
        }
    }
    if (change.rowsAppended > 0) {
        beginInsertRows(QModelIndex(), rows_, rows_ + static_cast<int>(change.rowsAppended) - 1);
        rows_ += static_cast<int>(change.rowsAppended);
        endInsertRows();
    }
    // Whatever the change said, the model never reads past the document.
    if (rows_ != static_cast<int>(ale->rowCount()) ||
        columns_ != static_cast<int>(ale->keys.size())) {
        refresh();
        return;
    }
    for (std::size_t c : change.renamed)
        emit headerDataChanged(Qt::Horizontal, static_cast<int>(c), static_cast<int>(c));
    if (rows_ == 0)
        return;
    if (change.rowsReordered) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
        return;
    }
    if (change.cell) {
        const QModelIndex at =
            index(static_cast<int>(change.cell->row), static_cast<int>(change.cell->column));
        emit dataChanged(at, at);
        return;
    }
    for (std::size_t c : change.cells)
        if (static_cast<int>(c) < columns_)
            emit dataChanged(index(0, static_cast<int>(c)), index(rows_ - 1, static_cast<int>(c)));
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
