// Checking the log: "Check log" and its list of findings, the way from a
// finding to its cell, and the question Save ALE asks when the check finds
// errors.
#include "app/alemodel.h"
#include "app/checkdialog.h"
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "prefs/keys.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace rowmend {

// Needs a current document, as the pointer is dereferenced untested: checklog() asks for columns
// first, saveDespiteErrors() leaves it to its caller.
std::vector<Finding> Mywindow::checkCurrentLog() {
    CheckOptions options;
    options.rate = prefs.text(pref::colorsystem);
    options.encoding = prefs.text(pref::aleoutputencoding);
    std::vector<Finding> findings;
    const Ale& ale = *doc.curAle();
    // The worker writes to locals captured by reference. That holds because runBusy() joins the
    // thread before it returns; the preferences were read beforehand, on this thread.
    runBusy(QStringLiteral("Checking the log ..."), [&] { findings = checkLog(ale, options); });
    return findings;
}

void Mywindow::checklog() {
    if (!doc.hasColumns()) {
        warnuser(QStringLiteral("nothing loaded!"));
        return;
    }
    showFindings(checkCurrentLog());
}

// The dialog is made once and reused, so its signals are connected only once and one activation
// leads to one jump.
void Mywindow::showFindings(std::vector<Finding> findings) {
    if (!m_checkDialog) {
        m_checkDialog = new CheckDialog(this);
        connect(m_checkDialog, &CheckDialog::findingActivated, this, &Mywindow::goToFinding);
        connect(m_checkDialog, &CheckDialog::checkAgainRequested, this, &Mywindow::checklog);
    }
    // The names are copied, not referenced: goToFinding() compares them with the log as it is
    // later.
    m_checkDialog->showFindings(std::move(findings), doc.curAle()->keys, qs(doc.basename()));
    m_checkDialog->show();
    m_checkDialog->raise();
    m_checkDialog->activateWindow();
}

void Mywindow::goToFinding(int index) {
    const Ale* ale = doc.curAle();
    if (!m_checkDialog || !ale || index < 0 || index >= m_checkDialog->findings().rowCount())
        return;
    const Finding& finding = m_checkDialog->findings().finding(index);
    // The log may have changed since the check: a column is found again by
    // the name it had, a row must still be there.
    int column = -1;
    // The old position is tried first, since a name alone cannot tell two columns of the same name
    // apart. If "Tape" was column 3 and a column was inserted before it, position 3 no longer
    // matches and the search by name gives 4. The column stays -1 for a finding that has none.
    if (finding.column) {
        const std::string name = m_checkDialog->findings().columnName(index);
        column = *finding.column < ale->keys.size() && ale->keys[*finding.column] == name
                     ? static_cast<int>(*finding.column)
                     : ale->columnIndex(name);
        if (column < 0) {
            info_status(QStringLiteral("The column \"%1\" is no longer in the log: check it again.")
                            .arg(qs(name)));
            return;
        }
    }
    if (finding.row && *finding.row >= ale->rowCount()) {
        info_status(QStringLiteral("Row %1 is no longer in the log: check it again.")
                        .arg(*finding.row + 1));
        return;
    }
    // A hidden column is shown, as the "Pick:" list would show it.
    if (column >= 0 && doc.viewdict()) {
        const std::string& name = ale->keys[static_cast<std::size_t>(column)];
        if (bool* shown = doc.viewdict()->label(name); shown && !*shown) {
            *shown = true;
            // Both calls come before the selection below, so the column is visible by the time the
            // view scrolls to it.
            refreshViewLists();
            layoutColumns();
        }
    }
    QTableView* view = table();
    if (finding.row && column >= 0) {
        const QModelIndex cell = model->index(static_cast<int>(*finding.row), column);
        view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    } else if (finding.row) {
        view->selectRow(static_cast<int>(*finding.row));
    } else if (column >= 0) {
        view->selectColumn(column);
    }
}

// Returns whether the save may go on. Warnings alone never hold it up.
bool Mywindow::saveDespiteErrors() {
    std::vector<Finding> findings = checkCurrentLog();
    const FindingCount count = countFindings(findings);
    if (count.errors == 0)
        return true;
    const int answer = dialogs().choose(
        this, QStringLiteral("Save ALE"),
        QStringLiteral("The log has %1 an editing system may refuse. Save anyway?")
            .arg(qs(countedNoun(count.errors, "error"))),
        {QStringLiteral("Save"), QStringLiteral("Show problems"), QStringLiteral("Cancel")});
    // The answer is the position in the list of buttons; everything but 0 stops the save.
    if (answer == 0)
        return true;
    if (answer == 1)
        showFindings(std::move(findings));
    return false;
}

} // namespace rowmend
