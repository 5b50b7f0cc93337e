/*
 * Adds, deletes and renames columns through the host, taking the chosen column from a preference
 * and the new name straight from the text field. Adding also prepares the stored column widths and
 * puts them back if the operation is refused. attach() must run before any command, since it
 * supplies the host.
 */
#include "app/panel/columneditpanel.h"

#include "app/panel/panelhost.h"
#include "app/qtconvert.h"
#include "prefs/keys.h"

#include <QLineEdit>
#include <QPushButton>

#include "ui_columneditpanel.h"

namespace rowmend {

ColumnEditPanel::ColumnEditPanel(QWidget* parent)
    : QGroupBox(parent), ui(std::make_unique<Ui_ColumnEditPanel>()) {
    ui->setupUi(this);
}

ColumnEditPanel::~ColumnEditPanel() = default;

void ColumnEditPanel::attach(PanelHost& panelHost) {
    host = &panelHost;
    connect(ui->pushButton_addcolumn, &QPushButton::clicked, this, [this] { addcolumn(); });
    connect(ui->pushButton_renamecolumn, &QPushButton::clicked, this, [this] { renamecolumn(); });
    connect(ui->pushButton_deletecolumn, &QPushButton::clicked, this, [this] { deletecolumn(); });
}

Operation ColumnEditPanel::operation(Command command) const {
    const std::string chosen = host->preferences().text(pref::deleteColumn);
    const std::string typed = str(ui->lineEdit_newcolumn->text());
    switch (command) {
    case Command::Add:
        return AddColumnOp{typed};
    case Command::Delete:
        return DeleteColumnOp{chosen};
    case Command::Rename:
        break;
    }
    return RenameColumnOp{chosen, typed};
}

void ColumnEditPanel::addcolumn() {
    if (!host->hasDocument())
        return;
    // The new first column takes the first stored width, before the table
    // shows it and records the widths it then has.
    Prefs& prefs = host->preferences();
    // Kept whole for the way back. Stored widths of 80 and 120 become 100, 80, 120 for the run,
    // and return to 80, 120 if it fails.
    const std::vector<int> before = prefs.ints(pref::columnwidth);
    std::vector<int> widths = before;
    widths.insert(widths.begin(), 100);
    prefs.set(pref::columnwidth, widths);
    if (!host->run(operation(Command::Add)).ok) {
        prefs.set(pref::columnwidth, before);
        return;
    }
    // Reached only after success, so a refused name stays in the field to be corrected.
    ui->lineEdit_newcolumn->clear();
}

void ColumnEditPanel::deletecolumn() {
    if (host->hasDocument())
        host->run(operation(Command::Delete));
}

// Unlike addcolumn(), this leaves the typed name in the field whatever the outcome.
void ColumnEditPanel::renamecolumn() {
    if (host->hasDocument())
        host->run(operation(Command::Rename));
}

} // namespace rowmend
