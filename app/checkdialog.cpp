/*
 * Turns the result of a check into a read-only table of four columns and the dialog around it.
 * showFindings() counts the findings, moves them into the model and writes the summary line, and
 * the view then pulls its text through data(). Activating a row or asking for a new check only
 * emits a signal, so whoever is connected decides what follows.
 */
#include "app/checkdialog.h"

#include "app/qtconvert.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rowmend {

// The findings hold column indexes into keys_, so both lists are exchanged inside one reset and
// the view never sees one without the other.
void FindingsModel::setFindings(std::vector<Finding> findings, std::vector<std::string> keys) {
    beginResetModel();
    findings_ = std::move(findings);
    keys_ = std::move(keys);
    endResetModel();
}

// The row must be below rowCount(), as finding() indexes without a check. A column index past the
// end of keys_ gives an empty name too.
std::string FindingsModel::columnName(int row) const {
    const Finding& f = finding(row);
    return f.column && *f.column < keys_.size() ? keys_[*f.column] : std::string();
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(findings_.size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Finding& f = finding(index.row());
    const bool error = f.severity() == Severity::Error;
    if (role == Qt::FontRole && error && index.column() == 0) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // The table does not wrap its text, so a long message may be cut off there; the tooltip gives
    // it whole, followed by the finding's id.
    if (role == Qt::ToolTipRole && index.column() == 3)
        return qs(f.message + " (" + std::string(f.id()) + ")");
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return error ? QStringLiteral("Error") : QStringLiteral("Warning");
    case 1:
        // Rows are stored from 0 and shown from 1, so a stored 4 reads 5. A finding without a row
        // gets an empty cell, not a 0.
        return f.row ? QVariant(static_cast<qulonglong>(*f.row + 1)) : QVariant(QString());
    case 2:
        return qs(columnName(index.row()));
    default:
        return qs(f.message);
    }
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    static const char* const titles[] = {"Severity", "Row", "Column", "Message"};
    return section >= 0 && section < 4 ? QString::fromLatin1(titles[section]) : QVariant();
}

CheckDialog::CheckDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dialog_checklog"));
    setWindowTitle(QStringLiteral("Check log"));
    setModal(false);
    resize(1000, 380);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("label_findings"));
    summary_->setWordWrap(true);

    model_ = new FindingsModel(this);
    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("tableView_findings"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setColumnWidth(0, 70);
    list_->setColumnWidth(1, 60);
    list_->setColumnWidth(2, 130);
    // The view shows the model directly, with no sorting proxy between, so the view's row is also
    // the index of the finding.
    connect(list_, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { emit findingActivated(index.row()); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* again =
        buttons->addButton(QStringLiteral("Check again"), QDialogButtonBox::ActionRole);
    again->setObjectName(QStringLiteral("pushButton_checkagain"));
    connect(again, &QPushButton::clicked, this, &CheckDialog::checkAgainRequested);
    // The Close button has the reject role, so pressing it arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
}

void CheckDialog::showFindings(std::vector<Finding> findings, std::vector<std::string> keys,
                               const QString& logName) {
    // Counted before the move below, which hands the list over to the model.
    const FindingCount count = countFindings(findings);
    model_->setFindings(std::move(findings), std::move(keys));
    if (count.errors == 0 && count.warnings == 0) {
        summary_->setText(QStringLiteral("%1: no problems found.").arg(logName));
        return;
    }
    // All three values go into one arg() call, so a log name that itself contains "%2" is not
    // filled in by a later one.
    summary_->setText(QStringLiteral("%1: %2, %3. Double-click a finding to go to its cell.")
                          .arg(logName, qs(countedNoun(count.errors, "error")),
                               qs(countedNoun(count.warnings, "warning"))));
}

} // namespace rowmend
