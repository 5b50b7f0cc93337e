// Editing and undo: whole-document snapshots taken before every change, edits
// by hand, the table menu, the clipboard and the column group.
#include "app/alemodel.h"
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "commands/clipboardblock.h"
#include "commands/outcome.h"
#include "commands/selection.h"
#include "commands/tableedit.h"
#include "prefs/keys.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTableView>

#include <iostream>

#include "ui_rowmend.h"

namespace rowmend {

Selection Mywindow::selectedCells() const {
    // In the order the view lists them: selection ranges as they were made,
    // each row by row; cells of hidden rows and columns are not selected.
    Selection cells;
    const QTableView* view = ui->tableWidget;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        if (view->isColumnHidden(index.column()) || view->isRowHidden(index.row()))
            continue;
        cells.push_back(
            {static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())});
    }
    return cells;
}

std::vector<std::size_t> Mywindow::getSelection(int column) const {
    const Ale* ale = doc.curAle();
    return targetRows(selectedCells(), column, ale ? ale->rowCount() : 0);
}

RowSet Mywindow::rowsIn(std::string_view column) const {
    const Ale* ale = doc.curAle();
    if (!ale)
        return std::nullopt;
    const int c = chosenColumn(*ale, column);
    return selectedRowsIn(selectedCells(), c < 0 ? std::nullopt : std::optional<std::size_t>(c),
                          ale->rowCount());
}

OperationResult Mywindow::run(const Operation& op) {
    // The table and the panel follow the change through the document's
    // listener; what is left here is what the user must be told.
    OperationResult result = doc.apply(op);
    if (!result.ok) {
        // A column choice that names no column of the log stops the command
        // without a word, as it always has; other refusals say why.
        if (!result.quiet)
            warnuser(qs(result.message));
        return result;
    }
    // What it did, after the display's own preview, so that it stays.
    if (const std::string said = outcomeSentence(op, result); !said.empty())
        info_status(qs(said));
    if (!result.message.empty())
        warnuser(qs(result.message));
    return result;
}

void Mywindow::selectRows(const std::vector<std::size_t>& rows) {
    QTableView* view = ui->tableWidget;
    QItemSelection selection;
    const int lastColumn = model->columnCount() - 1;
    // One range for each run of rows that follow each other.
    for (std::size_t i = 0; i < rows.size() && lastColumn >= 0;) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(model->index(static_cast<int>(rows[i]), 0),
                         model->index(static_cast<int>(rows[j]), lastColumn));
        i = j + 1;
    }
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.empty())
        view->scrollTo(model->index(static_cast<int>(rows.front()), 0));
}

void Mywindow::documentChanged(const DocumentChange& change) {
    // The view already follows new, removed and renamed columns; its list
    // shows them.
    const bool columnsChanged =
        change.replaced || !change.columnsFrom.empty() || !change.renamed.empty();
    model->apply(change);
    if (columnsChanged && !change.cell)
        refreshViewLists();
    // One cell edited by hand changes nothing the panel lists: the table
    // repaints it where it is, keeping the user's place, and the preview
    // follows the first row.
    if (!change.cell) {
        showDocument();
        return;
    }
    doc.setLock(true);
    makepreviewcolumn();
    doc.setLock(false);
    updateUndoActions();
    updateTitle();
}

void Mywindow::updateUndoActions() {
    const UndoHistory& history = doc.undo();
    auto show = [](QAction* action, const QString& verb, bool can, const std::string& step,
                   const QString& nothing) {
        const QString text = step.empty() || !can ? verb : verb + QLatin1Char(' ') + qs(step);
        action->setText(text);
        // The menu shows the tool tip of the entry under the mouse, also of a
        // greyed-out one.
        action->setToolTip(can ? text : nothing);
        action->setEnabled(can);
    };
    show(ui->actionUndo, QStringLiteral("Undo"), history.canUndo(), history.undoName(),
         QStringLiteral("Nothing to undo"));
    show(ui->actionRedo, QStringLiteral("Redo"), history.canRedo(), history.redoName(),
         QStringLiteral("Nothing to redo"));
}

void Mywindow::updateTitle() {
    if (!doc.curAle())
        return;
    // Qt's mark of a changed document stands where "[*]" is.
    setWindowTitle(qs(doc.basename()) + QStringLiteral("[*]"));
    setWindowModified(doc.modified());
}

void Mywindow::step_back() {
    restoreBusy(QStringLiteral("Undo ..."), QStringLiteral("Could not undo:\n"),
                &LogDocument::stepBack);
}

void Mywindow::step_forward() {
    restoreBusy(QStringLiteral("Redo ..."), QStringLiteral("Could not redo:\n"),
                &LogDocument::stepForward);
}

void Mywindow::restoreBusy(const QString& label, const QString& failure,
                           UndoResult (LogDocument::*step)(Ale&)) {
    if (!doc.curAle())
        return;
    // The snapshot is read into a document of its own away from the event
    // loop, while the table keeps showing the current one; only then does
    // it take the current one's place, and the listener shows it.
    Ale restored;
    UndoResult result;
    runBusy(label, [&] { result = (doc.*step)(restored); });
    if (!result.ok)
        warnuser(failure + qs(result.error));
    if (!result.changed)
        return;
    doc.finishRestore(std::move(restored));
}

void Mywindow::resetUndo() {
    const UndoResult result = doc.resetUndo();
    // A snapshot that stays behind in the temporary folder is no loss to the
    // user's work; it is only mentioned on the console.
    if (!result.ok)
        std::cout << "some undo files could not be deleted: " << result.error << std::endl;
    updateUndoActions();
}

// ---- editing the table ----------------------------------------------------

bool Mywindow::tablechanged(int row, int column, const QString& text) {
    // The program's own filling of the table is no edit.
    Ale* ale = doc.curAle();
    if (doc.lock() || !ale || row < 0 || column < 0)
        return false;
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column);
    const std::string typed = str(text);
    // "ERROR" below the end of a short column is no cell of the document, and
    // an editor closed without a change is no edit and no undo step.
    switch (cellEdit(*ale, r, c, typed)) {
    case CellEdit::NoCell:
        return false;
    case CellEdit::Unchanged:
        return true;
    case CellEdit::Changes:
        break;
    }
    return run(EditCellOp{r, c, typed}).ok;
}

void Mywindow::contextMenuEvent(QContextMenuEvent* event) {
    QWidget* under = QApplication::widgetAt(event->globalPos());
    if (!under || under->objectName() != QLatin1String("qt_scrollarea_viewport"))
        return;
    event->accept();
    contextmenu(event->globalPos());
}

void Mywindow::contextmenu(const QPoint& globalPos) {
    // The chosen entry runs its command through its action.
    dialogs().runMenu(this, {sortAction, deleteRowsAction, deleteColumnsAction}, globalPos);
}

void Mywindow::sort() {
    const Ale* ale = doc.curAle();
    const auto key = topLeft(selectedCells());
    // Nothing selected names no column to sort by.
    if (!ale || !key || key->column >= ale->columnCount())
        return;
    run(SortOp{ale->keys[key->column], key->column});
}

void Mywindow::delete_selected_rows() {
    const Selection selected = selectedCells();
    if (doc.curAle() && !selected.empty())
        run(DeleteRowsOp{selectedRows(selected)});
}

void Mywindow::delete_selected_columns() {
    const Selection selected = selectedCells();
    if (doc.curAle() && !selected.empty())
        run(DeleteColumnsOp{selectedColumns(selected)});
}

void Mywindow::copySelection() {
    const Ale* ale = doc.curAle();
    const Selection selected = selectedCells();
    if (!ale || selected.empty())
        return;
    QGuiApplication::clipboard()->setText(qs(copyBlock(*ale, selected)));
}

void Mywindow::pasteSelection() {
    const auto corner = topLeft(selectedCells());
    if (!doc.curAle() || !corner)
        return;
    run(PasteOp{corner->row, corner->column, str(QGuiApplication::clipboard()->text())});
}

bool Mywindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !qobject_cast<QLineEdit*>(watched))
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // In a text field these keys act on the table, never on the field's text.
    if (key->matches(QKeySequence::Copy))
        copySelection();
    else if (key->matches(QKeySequence::Paste))
        pasteSelection();
    else if (key->matches(QKeySequence::Undo))
        step_back();
    else if (key->matches(QKeySequence::Redo))
        step_forward();
    else
        return QMainWindow::eventFilter(watched, event);
    return true;
}

} // namespace rowmend
