#pragma once

#include "commands/documentchange.h"
#include "commands/logdocument.h"

#include <QAbstractTableModel>
#include <functional>

namespace rowmend {

// The table's model: reads the open log's current document directly, so a
// log of a hundred thousand clips costs no copy and no object per cell.
// Logical column c is always document column c.
class AleModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Called for an edit by hand; returns whether the document took it.
    using EditHandler = std::function<bool(int row, int column, const QString& text)>;

    explicit AleModel(QObject* parent = nullptr);

    // Shows the current document of a log (or nothing). The model never owns it.
    void setDocument(const LogDocument* doc);
    const Ale* document() const { return doc_ ? doc_->curAle() : nullptr; }
    // Everything is read again from the document: the whole-table refresh.
    // The document may have been replaced meanwhile; until this runs the
    // model reads only within what the document holds.
    void refresh();
    // What one change of the document did, as the model's own signals:
    // columns and rows removed and inserted, headings renamed, cells changed.
    // A replaced document is a refresh. The document has changed already
    // when it says so: between a begin and its end the model counts as
    // before but reads the document as it is, which the table view, its
    // headers and its selection never look at there.
    void apply(const DocumentChange& change);
    void setEditHandler(EditHandler handler) { onEdit_ = std::move(handler); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Whether a cell is too long to show whole, and is shown cut.
    bool isShownCut(const QModelIndex& index) const;

private:
    const LogDocument* doc_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
    EditHandler onEdit_;
};

} // namespace rowmend
