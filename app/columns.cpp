// Column operations: the target rows, the single-column commands, the
// concatenation and the timecode conversion of a column, and the panel
// controls that feed their preferences.
#include "app/alemodel.h"
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "commands/concat.h"
#include "commands/panel.h"
#include "commands/selection.h"
#include "commands/tccolumn.h"
#include "commands/transforms.h"
#include "prefs/keys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include "ui_rowmend.h"

namespace rowmend {

namespace {

// A list shorter than expected reads as an empty entry instead of being indexed past its end.
std::string entry(const std::vector<std::string>& list, std::size_t i) {
    return i < list.size() ? list[i] : std::string();
}

} // namespace

Selection Mywindow::selectedCells() const {
    // In the order the view lists them: selection ranges as they were made,
    // each row by row; cells of hidden rows and columns are not selected.
    Selection cells;
    const QTableView* view = ui->tableWidget;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        // The selection model also reports cells in hidden rows and columns, so they are dropped
        // here; otherwise a command would change cells the user cannot see.
        if (view->isColumnHidden(index.column()) || view->isRowHidden(index.row()))
            continue;
        cells.push_back(
            {static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())});
    }
    return cells;
}

// Without a document the row count passed on is 0.
std::vector<std::size_t> Mywindow::getSelection(int column) const {
    const Ale* ale = doc.curAle();
    return targetRows(selectedCells(), column, ale ? ale->rowCount() : 0);
}

// The common course of the single-column commands: undo step, target rows, command, redraw,
// message. The undo step comes first because it has to hold the log as it was before the command.
// Returns true only if the command ran and succeeded.
bool Mywindow::runColumnCommand(const std::string& column,
                                const std::function<CommandResult(Ale&, RowList)>& command) {
    if (!setUndo())
        return false;
    // Dereferenced only after setUndo() has succeeded, since that fails when there is no document.
    Ale& ale = *doc.curAle();
    const CommandResult result = command(ale, getSelection(ale.columnIndex(column)));
    if (!result.ok) {
        // A column choice that names no column of the log stops the command
        // without a word, as it always has; other refusals say why.
        if (!result.quiet)
            warnuser(qs(result.message));
        return false;
    }
    // The table is redrawn before any message, so the user reads it with the result already in
    // view. A successful command can have a message too.
    displayAle();
    if (!result.message.empty())
        warnuser(qs(result.message));
    return true;
}

// Entry 6 of headerlist names the column and entry 6 of seperatorlist holds the text. The callback
// may capture locals by reference, as runColumnCommand() calls it before returning.
void Mywindow::forcetext() {
    const auto headers = prefs.texts(pref::headerlist);
    const std::string text = entry(prefs.texts(pref::seperatorlist), 6);
    runColumnCommand(entry(headers, 6), [&](Ale& ale, RowList rows) {
        return setText(ale, entry(headers, 6), rows, text);
    });
}

void Mywindow::forcecase() {
    const std::string column = entry(prefs.texts(pref::headerlist), 7);
    const bool upper = prefs.flag(pref::uppercase);
    runColumnCommand(column,
                     [&](Ale& ale, RowList rows) { return setCase(ale, column, rows, upper); });
}

// Entries 7 and 8 are taken from seperatorlist here; the same numbers in headerlist belong to
// forcecase() and limitedchars(), so the two lists must not be renumbered together.
void Mywindow::replace() {
    const std::string column = prefs.text(pref::replace);
    const auto separators = prefs.texts(pref::seperatorlist);
    runColumnCommand(column, [&](Ale& ale, RowList rows) {
        return replaceText(ale, column, rows, entry(separators, 7), entry(separators, 8));
    });
}

void Mywindow::removepath() {
    const std::string column = prefs.text(pref::remove_path);
    const bool extension = prefs.flag(pref::remove_extention);
    runColumnCommand(
        column, [&](Ale& ale, RowList rows) { return removePaths(ale, column, rows, extension); });
}

void Mywindow::limitedchars() {
    const std::string column = entry(prefs.texts(pref::headerlist), 8);
    std::string firstchar;
    runColumnCommand(column, [&](Ale& ale, RowList rows) {
        CharRangeResult r = keepCharRange(ale, column, rows, prefs.text(pref::firstchar),
                                          prefs.text(pref::lastchar));
        // Copied out here because the cast on the next line keeps only the CommandResult part. It
        // stays empty when the command never ran, and the preference is then left alone.
        firstchar = r.firstchar;
        return static_cast<CommandResult>(r);
    });
    // The start is stored as read; the field keeps what the user typed.
    if (!firstchar.empty())
        prefs.set(pref::firstchar, firstchar);
}

// Does not go through runColumnCommand(), because it differs in two ways: a quiet refusal gets a
// message here, and the table is redrawn after a failure as well.
void Mywindow::forcetracks() {
    Ale* ale = doc.curAle();
    if (!ale) {
        warnuser(qs(kNoTracksMessage));
        return;
    }
    const int tracks = ale->columnIndex(kTracksColumn);
    // The column is looked up first, so a log without it gets no undo step for a command that
    // changes nothing.
    if (tracks >= 0 && setUndo()) {
        const CommandResult result =
            writeTracks(*ale, getSelection(tracks), prefs.flags(pref::tracklist));
        if (!result.ok)
            warnuser(qs(result.quiet ? std::string(kNoTracksMessage) : result.message));
    }
    // Whatever happened, the table shows the document as it now is.
    displayAle();
}

void Mywindow::setAllTracks(bool on) {
    // Replaces the whole list, which also brings it back to 25 entries. The length matters:
    // pickTrack() ignores a box whose number lies beyond the stored list.
    prefs.set(pref::tracklist, std::vector<bool>(25, on));
    displaytracks();
}

void Mywindow::alltracks() {
    setAllTracks(true);
}

void Mywindow::notracks() {
    setAllTracks(false);
}

// setChecked() does not emit clicked(), the signal the boxes are connected to, so setting them
// here does not run pickTrack() and flip the flags back. A box beyond the end of the stored list
// keeps its state.
void Mywindow::displaytracks() {
    const std::vector<bool> tracks = prefs.flags(pref::tracklist);
    for (const ControlBinding& b : controlBindings())
        if (b.role == ControlRole::TrackBox && *b.index < tracks.size())
            findChild<QCheckBox*>(qs(b.objectName))->setChecked(tracks[*b.index]);
}

// Flips the stored flag without reading the box, so the two agree only if displaytracks() has
// brought the boxes in line with the preference before.
void Mywindow::pickTrack(int n) {
    std::vector<bool> tracks = prefs.flags(pref::tracklist);
    if (n < 0 || static_cast<std::size_t>(n) >= tracks.size())
        return;
    tracks[static_cast<std::size_t>(n)] = !tracks[static_cast<std::size_t>(n)];
    prefs.set(pref::tracklist, tracks);
}

// Both radio buttons lead here, and a click on the lower-case one is stored as false because the
// upper one is then unchecked.
void Mywindow::setcase() {
    prefs.set(pref::uppercase, ui->radioButton_upper->isChecked());
}

void Mywindow::toggle_remove_extention() {
    prefs.set(pref::remove_extention, !prefs.flag(pref::remove_extention));
}

// The object name leads both to the widget and, through its binding, to the preference key. With
// "12a" in the field, "12" is stored. A name without a field, binding or key is ignored.
void Mywindow::setval(const QString& objectName) {
    const auto* field = findChild<QLineEdit*>(objectName);
    const ControlBinding* binding = controlBinding(str(objectName));
    if (!field || !binding || !binding->key)
        return;
    // The field keeps what was typed; the preference holds its digits.
    prefs.set(binding->key, digitsOnly(str(field->text())));
}

// ---- concatenation ----------------------------------------------------------

void Mywindow::setmerge() {
    const ConcatRequest request =
        ConcatRequest::fromPanel(prefs.texts(pref::headerlist), prefs.texts(pref::seperatorlist));
    // Checked before runColumnCommand(), so a refused target leaves no undo step behind.
    const CommandResult target = checkConcatTarget(request);
    if (!target.ok) {
        warnuser(qs(target.message));
        return;
    }
    // The target rows are the selected rows of source 1's column.
    runColumnCommand(request.sources[0],
                     [&](Ale& ale, RowList rows) { return concatenate(ale, request, rows); });
}

// ---- timecode ---------------------------------------------------------------

void Mywindow::timecodeoperator(const QString& text) {
    // Stored first, because showFrameStuff() reads the preference and not the text passed in here.
    prefs.set(pref::timecodeoperator, str(text));
    showFrameStuff();
}

// The word "Frames" in the chosen operation, matched with its capital, decides which input counts:
// the digit amount if it is there, the timecode field if not. The other one is disabled.
void Mywindow::showFrameStuff() {
    const bool frames = prefs.text(pref::timecodeoperator).find("Frames") != std::string::npos;
    ui->label_digitamount->setEnabled(frames);
    ui->comboBox_digitamount->setEnabled(frames);
    ui->lineEdit_TC->setEnabled(!frames);
    ui->label_framesortc->setEnabled(!frames);
}

void Mywindow::digitamount(const QString& text) {
    prefs.set(pref::digitamount, str(text));
}

// Runs on every change of the field. What the filter accepts depends on whether the current rate
// is a drop-frame one. The rowmend:: prefix is needed, as this method's own name hides the free
// function.
void Mywindow::editTC(const QString& text) {
    const QString filtered =
        qs(rowmend::editTC(str(text), isDropFrameSetting(prefs.text(pref::colorsystem))));
    prefs.set(pref::timecodevalue, str(filtered));
    if (filtered != text) {
        // Writing the filtered text back changes the field again; the filter
        // then finds nothing left to do.
        const int cursor = ui->lineEdit_TC->cursorPosition() - (text.size() - filtered.size());
        // setText() puts the cursor at the end, so its new place is worked out beforehand by
        // moving it left by the number of characters dropped. With the cursor at 5 and six
        // characters filtered to five, it lands at 5 - (6 - 5) = 4. A result below 0 becomes 0.
        ui->lineEdit_TC->setText(filtered);
        ui->lineEdit_TC->setCursorPosition(std::max(0, cursor));
    }
}

void Mywindow::settimecode() {
    Ale* ale = doc.curAle();
    if (!ale) {
        setUndo(); // fails without a document, like every command
        return;
    }
    TimecodeRequest request;
    request.source = prefs.text(pref::timecodesource);
    request.target = prefs.text(pref::timecodeTarget);
    const std::string op = prefs.text(pref::timecodeoperator);
    // A stored name that matches no operation falls back to ToFrames.
    request.operation = timecodeOperationNamed(op).value_or(TimecodeOperation::ToFrames);
    request.amount = prefs.text(pref::timecodevalue);
    request.digits = digitAmount(prefs.text(pref::digitamount));
    // "From ALE" is settled before anything changes: a log without an FPS
    // heading leaves no undo step behind.
    const RateResult rate = timecodeRate(*ale, prefs.text(pref::colorsystem), request.source);
    if (!rate.ok) {
        warnuser(qs(rate.message));
        return;
    }
    request.rate = rate.rate;
    // The rows come from the selection in the source column, even when the result goes to another
    // one. Inside the callback, doc is the log passed in and hides the member of the same name.
    runColumnCommand(request.source,
                     [&](Ale& doc, RowList rows) { return convertTimecodes(doc, request, rows); });
}

// Ties each menu action to its preference value and its handler. The value must be the same text
// the handler passes to setFrameRate(), or choosing the rate would not tick its action. Each
// action name must exist in the window, as the pointers found by name are used untested.
const std::vector<Mywindow::RateEntry>& Mywindow::rateEntries() {
    static const std::vector<RateEntry> entries{
        {"action23_976", "23.976", &Mywindow::set_23976},
        {"action24", "24", &Mywindow::set_24},
        {"action25", "25", &Mywindow::set_25},
        {"action29_97_drop", "29.97d", &Mywindow::set_2997df},
        {"action29_97_non_drop", "29.97", &Mywindow::set_2997ndf},
        {"action30", "30", &Mywindow::set_30},
        {"action47_952", "47.952", &Mywindow::set_47952},
        {"action48", "48", &Mywindow::set_48},
        {"action50", "50", &Mywindow::set_50},
        {"action59_94drop", "59.94d", &Mywindow::set_5994df},
        {"action59_94_non_drop", "59.94", &Mywindow::set_5994ndf},
        {"action60", "60", &Mywindow::set_60},
        {"actionSame_as_ale", "0", &Mywindow::set_autoswitch},
    };
    return entries;
}

void Mywindow::cleanFPSmenu() {
    for (const RateEntry& e : rateEntries())
        findChild<QAction*>(QString::fromLatin1(e.action))->setChecked(false);
}

// Clears every tick before setting one, so at most one rate is ticked. The comparison is of exact
// text: a setting of "24.0" would match no entry and leave the menu without a tick.
void Mywindow::setcolorsys() {
    cleanFPSmenu();
    const std::string setting = prefs.text(pref::colorsystem);
    for (const RateEntry& e : rateEntries())
        if (setting == e.value)
            findChild<QAction*>(QString::fromLatin1(e.action))->setChecked(true);
}

// A click on a checkable action can untick it, so choosing the current rate again relies on
// setcolorsys() to put the tick back. setChecked() does not emit triggered(), so this does not
// call itself.
void Mywindow::setFrameRate(const char* value) {
    prefs.set(pref::colorsystem, std::string(value));
    setcolorsys();
}

void Mywindow::set_23976() {
    setFrameRate("23.976");
}
void Mywindow::set_24() {
    setFrameRate("24");
}
void Mywindow::set_25() {
    setFrameRate("25");
}
void Mywindow::set_2997df() {
    setFrameRate("29.97d");
}
void Mywindow::set_2997ndf() {
    setFrameRate("29.97");
}
void Mywindow::set_30() {
    setFrameRate("30");
}
void Mywindow::set_47952() {
    setFrameRate("47.952");
}
void Mywindow::set_48() {
    setFrameRate("48");
}
void Mywindow::set_50() {
    setFrameRate("50");
}
void Mywindow::set_5994df() {
    setFrameRate("59.94d");
}
void Mywindow::set_5994ndf() {
    setFrameRate("59.94");
}
void Mywindow::set_60() {
    setFrameRate("60");
}
void Mywindow::set_autoswitch() {
    setFrameRate("0");
}

// Must run once, after the widgets exist. A second run would double every connection, and two
// calls of pickTrack() for one click would cancel each other out.
void Mywindow::connectColumnCommands() {
    connect(ui->pushButton_forcetext, &QPushButton::clicked, this, [this] { forcetext(); });
    connect(ui->pushButton_forcecase, &QPushButton::clicked, this, [this] { forcecase(); });
    connect(ui->pushButton_replace, &QPushButton::clicked, this, [this] { replace(); });
    connect(ui->pushButton_removepath, &QPushButton::clicked, this, [this] { removepath(); });
    connect(ui->pushButton_limitedchars, &QPushButton::clicked, this, [this] { limitedchars(); });
    connect(ui->pushButton_forcetracks, &QPushButton::clicked, this, [this] { forcetracks(); });
    connect(ui->pushButton_alltracks, &QPushButton::clicked, this, [this] { alltracks(); });
    connect(ui->pushButton_notracks, &QPushButton::clicked, this, [this] { notracks(); });
    connect(ui->pushButton_setmerge, &QPushButton::clicked, this, [this] { setmerge(); });
    connect(ui->pushButton_settimecode, &QPushButton::clicked, this, [this] { settimecode(); });
    connect(ui->radioButton_upper, &QRadioButton::clicked, this, [this] { setcase(); });
    connect(ui->radioButton_lower, &QRadioButton::clicked, this, [this] { setcase(); });
    // activated() comes only from the user's own choice, so setting the box from code does not
    // write the preference.
    connect(ui->comboBox_timecodeoperator, qOverload<int>(&QComboBox::activated), this,
            [this](int) { timecodeoperator(ui->comboBox_timecodeoperator->currentText()); });
    connect(ui->comboBox_digitamount, qOverload<int>(&QComboBox::activated), this,
            [this](int) { digitamount(ui->comboBox_digitamount->currentText()); });
    // textChanged() also fires when code sets the text, so a value put in by the program passes
    // the filter too.
    connect(ui->lineEdit_TC, &QLineEdit::textChanged, this,
            [this](const QString& text) { editTC(text); });
    for (const ControlBinding& b : controlBindings()) {
        const QString name = qs(b.objectName);
        if (b.role == ControlRole::TrackBox) {
            // The number is copied into the callback, since the loop variable is gone by the time
            // a box is clicked.
            const int n = static_cast<int>(*b.index);
            connect(findChild<QCheckBox*>(name), &QCheckBox::clicked, this,
                    [this, n] { pickTrack(n); });
        } else if (b.role == ControlRole::DigitField) {
            connect(findChild<QLineEdit*>(name), &QLineEdit::textChanged, this,
                    [this, name] { setval(name); });
        } else if (b.role == ControlRole::FlagBox &&
                   std::string_view(b.key) == pref::remove_extention) {
            // Only the flag box with this key is connected here; the loop passes over the others.
            connect(findChild<QCheckBox*>(name), &QCheckBox::clicked, this,
                    [this] { toggle_remove_extention(); });
        }
    }
    // The handlers take no argument, and Qt drops the checked state that triggered() carries.
    for (const RateEntry& e : rateEntries())
        connect(findChild<QAction*>(QString::fromLatin1(e.action)), &QAction::triggered, this,
                e.handler);
}

} // namespace rowmend
