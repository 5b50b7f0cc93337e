#pragma once

#include "commands/check.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QTableView;

namespace rowmend {

// The findings of a check as a table: severity, row (from 1, as the log's
// table counts them), column and message, in the order the check gives them.
class FindingsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // The findings of a log with these column names (as they were when it
    // was checked).
    void setFindings(std::vector<Finding> findings, std::vector<std::string> keys);
    const Finding& finding(int row) const { return findings_[static_cast<std::size_t>(row)]; }
    // The name of the finding's column when it was checked; empty for none.
    std::string columnName(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<Finding> findings_;
    std::vector<std::string> keys_;
};

// "Check log": the findings beside the window, which stays usable, so the
// user can mend the log while the list shows what was found. Activating a
// finding (a double click, or Enter) asks the window to show its cell;
// "Check again" asks it for a fresh check.
class CheckDialog : public QDialog {
    Q_OBJECT

public:
    explicit CheckDialog(QWidget* parent = nullptr);

    // Shows the findings of the log named `logName`.
    void showFindings(std::vector<Finding> findings, std::vector<std::string> keys,
                      const QString& logName);
    const FindingsModel& findings() const { return *model_; }
    QTableView* list() const { return list_; }
    QLabel* summary() const { return summary_; }

signals:
    // The finding in this row of the list was activated.
    void findingActivated(int row);
    void checkAgainRequested();

private:
    FindingsModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    QLabel* summary_ = nullptr;
};

} // namespace rowmend
