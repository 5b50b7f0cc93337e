// The table's model over a document: what it shows, short columns, and edits
// that reach the document only through the window's handler.
#include <QTest>

#include "app/alemodel.h"

namespace rowmend::test {

class ModelTest : public QObject {
    Q_OBJECT

    // An open log holding a small document; no file is read or written.
    struct Log {
        Prefs prefs{"1.1.8", {}};
        LogDocument doc{prefs};
        Log() {
            Ale ale;
            ale.initcontent({"Name", "Sc\xc3\xa8ne"});
            ale.setcontent({"A001", "12"});
            ale.setcontent({"A002", "13"});
            doc.adopt(std::move(ale), OpenMode::Open, "sample.ale");
        }
    };

private slots:
    void showsTheDocumentAsItIs() {
        Log log;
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
            ale.setCell(static_cast<std::size_t>(column), static_cast<std::size_t>(row),
                        text.toStdString());
            return true;
        });
        QVERIFY(model.flags(cell) & Qt::ItemIsEditable);
        QVERIFY(model.setData(cell, QStringLiteral("99")));
        QCOMPARE(seen, QList<QString>{QStringLiteral("0,1=99")});
        QCOMPARE(model.data(cell).toString(), QStringLiteral("99"));
    }
};

int runModelTests(int argc, char** argv) {
    ModelTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_model.moc"
