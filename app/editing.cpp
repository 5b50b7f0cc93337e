// Editing and undo: whole-document snapshots taken before every change, edits
// by hand, the table menu, the clipboard and the column group.
#include "app/alemodel.h"
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "commands/clipboardblock.h"
#include "commands/selection.h"
#include "commands/tableedit.h"
#include "prefs/keys.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>

#include <iostream>

#include "ui_rowmend.h"

namespace rowmend {

bool Mywindow::setUndo() {
    if (!doc.curAle())
        return false;
    // A snapshot of a big log takes a moment; the table only reads meanwhile.
    UndoResult result;
    runBusy(QStringLiteral("Saving an undo step ..."), [&] { result = doc.setUndo(); });
    if (!result.ok) {
        warnuser(QStringLiteral("Could not save an undo step, so nothing was changed:\n") +
                 qs(result.error));
        return false;
    }
    return true;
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
    // it take the current one's place.
    Ale restored;
    UndoResult result;
    runBusy(label, [&] { result = (doc.*step)(restored); });
    if (!result.ok)
        warnuser(failure + qs(result.error));
    if (!result.changed)
        return;
    doc.finishRestore(std::move(restored));
    model->refresh();
    displayAle();
}

void Mywindow::resetUndo() {
    const UndoResult result = doc.resetUndo();
    // A snapshot that stays behind in the temporary folder is no loss to the
    // user's work; it is only mentioned on the console.
    if (!result.ok)
        std::cout << "some undo files could not be deleted: " << result.error << std::endl;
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
    if (!setUndo())
        return false;
    if (const CommandResult edited = editCell(*ale, r, c, typed); !edited.ok) {
        // An edit past the log's budget is said; the cell keeps its text.
        if (!edited.quiet)
            warnuser(qs(edited.message));
        return false;
    }
    // One cell changed: the table repaints it where it is, keeping the
    // user's place, and the preview follows the first row.
    makepreviewcolumn();
    return true;
}

void Mywindow::contextMenuEvent(QContextMenuEvent* event) {
    QWidget* under = QApplication::widgetAt(event->globalPos());
    if (!under || under->objectName() != QLatin1String("qt_scrollarea_viewport"))
        return;
    event->accept();
    contextmenu(event->globalPos());
}

void Mywindow::contextmenu(const QPoint& globalPos) {
    const QString chosen =
        dialogs().menuChoice(this,
                             {QStringLiteral("Sort"), QStringLiteral("Delete selected rows"),
                              QStringLiteral("Delete selected columns")},
                             globalPos);
    // The handler is named after the entry: blanks become "_", all lower case.
    const QString handler = chosen.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
    if (handler == QLatin1String("sort"))
        sort();
    else if (handler == QLatin1String("delete_selected_rows"))
        delete_selected_rows();
    else if (handler == QLatin1String("delete_selected_columns"))
        delete_selected_columns();
}

void Mywindow::sort() {
    if (!setUndo())
        return;
    const auto key = topLeft(selectedCells());
    const CommandResult sorted = key ? sortRows(*doc.curAle(), key->column) : CommandResult{};
    displayAle();
    if (!sorted.ok)
        warnuser(qs(sorted.message));
}

void Mywindow::delete_selected_rows() {
    const Selection selected = selectedCells();
    if (selected.empty() || !setUndo())
        return;
    deleteSelectedRows(*doc.curAle(), selected);
    displayAle();
}

void Mywindow::delete_selected_columns() {
    const Selection selected = selectedCells();
    if (selected.empty())
        return;
    const std::vector<std::size_t> columns = selectedColumns(selected);
    deletecolumn(columns);
}

void Mywindow::deletecolumn(const std::vector<std::size_t>& columns) {
    if (!setUndo())
        return;
    Ale& ale = *doc.curAle();
    if (columns.empty()) {
        // The one column chosen in the list; "none" or a name the log lacks
        // changes nothing.
        if (!rowmend::deleteColumn(ale, prefs.text(pref::deleteColumn)).ok)
            return;
    } else {
        deleteColumns(ale, columns);
    }
    displayAle();
}

void Mywindow::renamecolumn() {
    if (!setUndo())
        return;
    const CommandResult renamed = renameColumn(*doc.curAle(), prefs.text(pref::deleteColumn),
                                               str(ui->lineEdit_newcolumn->text()));
    if (!renamed.ok) {
        // "none" or a name the log lacks stops without a word, as always.
        if (!renamed.quiet)
            warnuser(qs(renamed.message));
        return;
    }
    displayAle();
}

void Mywindow::addcolumn() {
    if (!setUndo())
        return;
    const CommandResult result = addColumn(*doc.curAle(), str(ui->lineEdit_newcolumn->text()));
    if (!result.ok) {
        warnuser(qs(result.message));
        return;
    }
    std::vector<int> widths = prefs.ints(pref::columnwidth);
    widths.insert(widths.begin(), 100);
    prefs.set(pref::columnwidth, widths);
    ui->lineEdit_newcolumn->clear();
    displayAle();
}

void Mywindow::copySelection() {
    const Ale* ale = doc.curAle();
    const Selection selected = selectedCells();
    if (!ale || selected.empty())
        return;
    QGuiApplication::clipboard()->setText(qs(copyBlock(*ale, selected)));
}

void Mywindow::pasteSelection() {
    const Selection selected = selectedCells();
    if (!doc.curAle() || selected.empty() || !setUndo())
        return;
    const CommandResult result =
        pasteBlock(*doc.curAle(), selected, str(QGuiApplication::clipboard()->text()));
    displayAle();
    if (!result.message.empty())
        warnuser(qs(result.message));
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
