#pragma once

// Small helpers the window tests share: finding controls, making the user's
// picks, writing log files and reading back what the table shows.

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "testenv.h"

namespace rowmend::test {

// A control of the window by its object name; a missing one ends the run,
// since every later step would only report noise.
template <typename T> T* control(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The title as the window shows it: Qt's mark "[*]" of a changed document
// stands as "*" while the window is modified, and is not shown otherwise.
inline QString shownTitle(const QWidget* window) {
    QString title = window->windowTitle();
    title.replace(QStringLiteral("[*]"),
                  window->isWindowModified() ? QStringLiteral("*") : QString());
    return title;
}

inline QStringList texts(const std::vector<std::string>& items) {
    QStringList list;
    for (const auto& item : items)
        list.append(QString::fromStdString(item));
    return list;
}

inline QStringList comboItems(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list.append(box->itemText(i));
    return list;
}

// The user's choice in a list: the item becomes current and the list reports
// it as activated, as a pick in its popup does.
inline void pickIndex(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// False when the list has no item of exactly that text.
inline bool pickText(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    pickIndex(box, index);
    return true;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The usual ALE heading lines between "FIELD_DELIM" and the empty line.
inline QStringList usualHeading() {
    return {QStringLiteral("VIDEO_FORMAT\t1080"), QStringLiteral("AUDIO_FORMAT\t48khz"),
            QStringLiteral("FPS\t25")};
}

// An ALE file with LF line ends: the heading, the names line (tab-separated)
// and the rows.
inline QByteArray aleBytes(const QString& names, const QStringList& rows,
                           const QStringList& heading = usualHeading()) {
    QString text = QStringLiteral("Heading\nFIELD_DELIM\tTABS\n");
    for (const QString& line : heading)
        text += line + QLatin1Char('\n');
    text += QStringLiteral("\nColumn\n") + names + QStringLiteral("\n\nData\n");
    for (const QString& row : rows)
        text += row + QLatin1Char('\n');
    return text.toUtf8();
}

// The user clicks an open button and picks `path` in the open dialog.
inline void openByDialog(TestWindow& made, const QString& path, const char* button = "picksource") {
    made.dialogs->openAnswers.append(path);
    QTest::mouseClick(control<QPushButton>(made.window.get(), button), Qt::LeftButton);
}

// What the table shows: its column headings, and the texts of one column.
inline QStringList shownHeadings(const QAbstractItemModel* model) {
    QStringList list;
    for (int c = 0; c < model->columnCount(); ++c)
        list.append(model->headerData(c, Qt::Horizontal).toString());
    return list;
}

inline QStringList shownColumn(const QAbstractItemModel* model, int column) {
    QStringList list;
    for (int r = 0; r < model->rowCount(); ++r)
        list.append(model->index(r, column).data().toString());
    return list;
}

// The folder of this process's undo snapshots.
inline QString undoFolder() {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("rowmend-%1").arg(getpid()));
}

// The undo snapshot files now in the temporary folder, the process's undo
// folder included.
inline QStringList snapshotFiles() {
    return QDir(QDir::tempPath()).entryList({QStringLiteral("*.und")}, QDir::Files) +
           QDir(undoFolder()).entryList({QStringLiteral("*.und")}, QDir::Files);
}

// A drag that enters the window and is dropped there: the application hands a
// drop only to the widget that accepted the drag's entry.
inline void sendDrop(QWidget* window, const QMimeData& data) {
    QDragEnterEvent enter(QPoint(400, 500), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(400, 500), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

inline void sendDrop(QWidget* window, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    sendDrop(window, data);
}

// A file dialog request as caption, start path and filter, to compare at once.
inline QStringList request(const ScriptedDialogs::Request& asked) {
    return {asked.caption, asked.dir, asked.filter};
}

// A save request with the extension the dialog adds to a bare name.
inline QStringList saveRequest(const ScriptedDialogs::Request& asked) {
    return {asked.caption, asked.dir, asked.filter, asked.defaultSuffix};
}

inline QStringList messageTexts(const ScriptedDialogs* dialogs) {
    QStringList list;
    for (const auto& message : dialogs->messages)
        list.append(message.text);
    return list;
}

// The window on screen and active: clicks land where the cells are drawn,
// the focus follows them, and the menus' shortcuts answer their keys.
inline bool showActive(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

inline QPoint cellCenter(const QTableView* table, int row, int column) {
    return table->visualRect(table->model()->index(row, column)).center();
}

// A click on a cell; with Ctrl it adds the cell to the selection.
inline void clickCell(QTableView* table, int row, int column,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cellCenter(table, row, column));
}

// A click on a row's heading, which selects the row's shown cells.
inline void clickRowHeading(QTableView* table, int row,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QHeaderView* rows = table->verticalHeader();
    const QPoint at(rows->width() / 2,
                    rows->sectionViewportPosition(row) + rows->sectionSize(row) / 2);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, modifiers, at);
}

// Selects cells the way the user does, one Ctrl-click each, in the order
// given: "row,column" is a cell, "row" alone a click on the row's heading.
// An empty list leaves nothing selected.
inline void selectCells(QTableView* table, const QStringList& cells) {
    table->clearSelection();
    for (const QString& cell : cells) {
        const int row = cell.section(QLatin1Char(','), 0, 0).toInt();
        if (cell.contains(QLatin1Char(',')))
            clickCell(table, row, cell.section(QLatin1Char(','), 1, 1).toInt(),
                      Qt::ControlModifier);
        else
            clickRowHeading(table, row, Qt::ControlModifier);
    }
}

// Replaces a field's text by typing, key by key, as the user does.
inline void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// A test class whose every test starts like a first run, with a folder of its
// own for the log files it writes.
class FileTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<QTemporaryDir> dir;

    QString at(const QString& relative) const { return dir->filePath(relative); }

private slots:
    void init() {
        forgetPreferences();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup() { dir.reset(); }
};

} // namespace rowmend::test
