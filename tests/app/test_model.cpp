// The table's model over a document: what it shows, short columns, and edits
// that reach the document only through the window's handler.
#include <QTest>

#include "app/alemodel.h"

// Checks a table model against a small log built in memory. Calls run two ways: an edit made in
// the view leaves the model through a handler, and a change made in the document comes back
// through its listener into AleModel::apply(), which turns it into Qt signals. The last test
// records those signals as short texts, compares them with the list given in its data table and
// then compares model and document cell by cell. The operation type is declared to Qt's meta-type
// system here, outside the namespace, because that table holds operations as a column.
Q_DECLARE_METATYPE(rowmend::Operation)

namespace rowmend::test {

class ModelTest : public QObject {
    Q_OBJECT

    // An open log holding a small document; no file is read or written.
    struct Log {
        // Members are initialised in the order they are declared, and the initialiser of doc takes
        // prefs, so prefs has to stand first.
        Prefs prefs{"1.1.8", {}};
        LogDocument doc{prefs};
        Log() {
            Ale ale;
            // The two bytes C3 A8 are the UTF-8 form of one accented letter. The heading test
            // below expects that single letter back, so it also covers the decoding of headings.
            ale.initcontent({"Name", "Sc\xc3\xa8ne"});
            ale.setcontent({"A001", "12"});
            ale.setcontent({"A002", "13"});
            doc.adopt(std::move(ale), OpenMode::Open, "sample.ale");
        }
    };

private slots:
    void showsTheDocumentAsItIs() {
        Log log;
        // Column 0 keeps two cells and column 1 is left with one. The row count must still be 2,
        // and cell (1, 1), which has nothing behind it, must read ERROR instead of reaching past
        // the end of its column.
        log.doc.curAle()->body[1].pop_back(); // a column that lost a cell
        AleModel model;
        model.setDocument(&log.doc);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Sc\u00e8ne"));
        QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
        QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("A002"));
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("ERROR"));
        model.setDocument(nullptr);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
    }

    void editsGoThroughTheHandlerOnly() {
        Log log;
        Ale& ale = *log.doc.curAle();
        AleModel model;
        model.setDocument(&log.doc);
        const QModelIndex cell = model.index(0, 1);
        // Without a handler no editor opens, so nothing typed can be lost.
        QVERIFY(!(model.flags(cell) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(cell, QStringLiteral("99")));

        QList<QString> seen;
        model.setEditHandler([&](int row, int column, const QString& text) {
            seen.append(QStringLiteral("%1,%2=%3").arg(row).arg(column).arg(text));
            // The handler is given the row first, but setCell() takes the column first. For this
            // edit the handler gets 0, 1 and the call is setCell(1, 0, "99").
            ale.setCell(static_cast<std::size_t>(column), static_cast<std::size_t>(row),
                        text.toStdString());
            return true;
        });
        QVERIFY(model.flags(cell) & Qt::ItemIsEditable);
        QVERIFY(model.setData(cell, QStringLiteral("99")));
        QCOMPARE(seen, QList<QString>{QStringLiteral("0,1=99")});
        QCOMPARE(model.data(cell).toString(), QStringLiteral("99"));
    }

    // Each change the document reports becomes the model's own signals, so
    // the view keeps its place, its selection and its columns' state.
    void followsEachChange_data() {
        QTest::addColumn<Operation>("op");
        QTest::addColumn<QStringList>("expected");
        // The document has five rows and three columns when these operations run. Rows 1 and 3 are
        // reported as one range over the whole column, row 0 to row 4, not as two single cells.
        QTest::newRow("cells of one column")
            << Operation(SetTextOp{"Name", "x", std::vector<std::size_t>{1, 3}})
            << QStringList{"data 0,0-4,0"};
        QTest::newRow("one cell") << Operation(EditCellOp{2, 1, "14"})
                                  << QStringList{"data 2,1-2,1"};
        // Rows 3, 0 and 1 form two runs, and the higher one goes first. Removing 3-3 leaves the
        // numbers 0 and 1 valid for the second removal; the columns deleted below follow the same
        // order.
        QTest::newRow("rows deleted") << Operation(DeleteRowsOp{{3, 0, 1}})
                                      << QStringList{"rows removed 3-3", "rows removed 0-1"};
        QTest::newRow("a column added in front")
            << Operation(AddColumnOp{"Notes"}) << QStringList{"columns inserted 0-0"};
        QTest::newRow("columns deleted")
            << Operation(DeleteColumnsOp{{0, 2}})
            << QStringList{"columns removed 2-2", "columns removed 0-0"};
        QTest::newRow("a column renamed")
            << Operation(RenameColumnOp{"Take", "Shot"}) << QStringList{"heading 2-2"};
        QTest::newRow("rows sorted")
            << Operation(SortOp{"Take", std::nullopt}) << QStringList{"data 0,0-4,2"};
        // The log to append has the columns Name and Lens. Name is there already, so Lens alone
        // becomes the new column 3, and its two rows follow rows 0 to 4 as 5 and 6.
        QTest::newRow("rows and a column appended")
            << Operation(AppendOp{"more.csv"})
            << QStringList{"columns inserted 3-3", "rows inserted 5-6"};
    }
    void followsEachChange() {
        QFETCH(Operation, op);
        QFETCH(QStringList, expected);
        Log log;
        Ale& ale = *log.doc.curAle();
        // The third column is built by hand, so its key and its body column must be added
        // together, with one cell for each of the two rows present. The three setcontent() calls
        // then fill all three columns and bring the log to five rows.
        ale.keys.push_back("Take");
        ale.body.emplace_back();
        ale.body.back().push_back("3");
        ale.body.back().push_back("1");
        for (const char* name : {"A003", "A004", "A005"})
            ale.setcontent({name, "15", "2"});
        Ale more;
        more.initcontent({"Name", "Lens"});
        more.setcontent({"B001", "35mm"});
        more.setcontent({"B002", "50mm"});
        log.doc.adopt(std::move(more), OpenMode::Append, "more.csv");
        log.doc.setKeepsUndo(false);

        AleModel model;
        model.setDocument(&log.doc);
        QStringList seen;
        auto range = [](const QString& what, int first, int last) {
            return QStringLiteral("%1 %2-%3").arg(what).arg(first).arg(last);
        };
        // The signals are connected after setDocument(), so nothing that call emits is recorded.
        // No row of the data table expects "reset", so a model that answered a change by resetting
        // itself would fail.
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { seen.append("reset"); });
        connect(
            &model, &QAbstractItemModel::rowsRemoved, this,
            [&](const QModelIndex&, int a, int b) { seen.append(range("rows removed", a, b)); });
        connect(
            &model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex&, int a, int b) { seen.append(range("rows inserted", a, b)); });
        connect(
            &model, &QAbstractItemModel::columnsRemoved, this,
            [&](const QModelIndex&, int a, int b) { seen.append(range("columns removed", a, b)); });
        connect(&model, &QAbstractItemModel::columnsInserted, this,
                [&](const QModelIndex&, int a, int b) {
                    seen.append(range("columns inserted", a, b));
                });
        connect(&model, &QAbstractItemModel::headerDataChanged, this,
                [&](Qt::Orientation, int a, int b) { seen.append(range("heading", a, b)); });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& a, const QModelIndex& b) {
                    seen.append(QStringLiteral("data %1,%2-%3,%4")
                                    .arg(a.row())
                                    .arg(a.column())
                                    .arg(b.row())
                                    .arg(b.column()));
                });
        log.doc.setListener([&](const DocumentChange& change) { model.apply(change); });

        const OperationResult result = log.doc.apply(op);
        QVERIFY2(result.ok, result.message.c_str());
        QCOMPARE(seen, expected);
        // What the model shows afterwards is the document, cell by cell.
        QCOMPARE(model.rowCount(), int(ale.rowCount()));
        QCOMPARE(model.columnCount(), int(ale.columnCount()));
        // The reference ale was taken before the operation ran. Comparing through it counts on
        // operations changing the document's Ale in place, not putting another object there.
        for (int c = 0; c < model.columnCount(); ++c) {
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(),
                     QString::fromStdString(ale.keys[std::size_t(c)]));
            for (int r = 0; r < model.rowCount(); ++r)
                QCOMPARE(
                    model.data(model.index(r, c)).toString(),
                    QString::fromStdString(std::string(ale.cell(std::size_t(c), std::size_t(r)))));
        }
    }
};

// Returns what qExec() returns, which is 0 when every test passed, so a caller can combine the
// results of several test classes.
int runModelTests(int argc, char** argv) {
    ModelTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_model.moc"
