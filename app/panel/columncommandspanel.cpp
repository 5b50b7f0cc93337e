/*
 * Carries the clicks of the column group to the open log by way of the preferences. Handlers for
 * boxes, radio buttons and digit fields write preferences as the user changes them, and a command
 * button later has operation() read them back, so the widgets themselves are not consulted when a
 * command runs. runCommand() is the common path to the host and does nothing without a document.
 * attach() has to come first, because the handlers use the host pointer it stores.
 */
#include "app/panel/columncommandspanel.h"

#include "app/panel/panelhost.h"
#include "app/qtconvert.h"
#include "commands/panel.h"
#include "commands/transforms.h"
#include "prefs/keys.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui_columncommandspanel.h"

namespace rowmend {

namespace {

// A position past the end of the list gives an empty text, so a stored list that is too short
// still yields an operation instead of an out-of-range read.
std::string entry(const std::vector<std::string>& list, std::size_t i) {
    return i < list.size() ? list[i] : std::string();
}

} // namespace

ColumnCommandsPanel::ColumnCommandsPanel(QWidget* parent)
    : QGroupBox(parent), ui(std::make_unique<Ui_ColumnCommandsPanel>()) {
    ui->setupUi(this);
}

// Defined here, where the generated form class is complete; unique_ptr could not delete it from
// the header, which only forward-declares it.
ColumnCommandsPanel::~ColumnCommandsPanel() = default;

void ColumnCommandsPanel::attach(PanelHost& panelHost) {
    host = &panelHost;
    connect(ui->pushButton_forcetext, &QPushButton::clicked, this, [this] { forcetext(); });
    connect(ui->pushButton_forcecase, &QPushButton::clicked, this, [this] { forcecase(); });
    connect(ui->pushButton_replace, &QPushButton::clicked, this, [this] { replace(); });
    connect(ui->pushButton_removepath, &QPushButton::clicked, this, [this] { removepath(); });
    connect(ui->pushButton_limitedchars, &QPushButton::clicked, this, [this] { limitedchars(); });
    connect(ui->pushButton_forcetracks, &QPushButton::clicked, this, [this] { forcetracks(); });
    connect(ui->pushButton_alltracks, &QPushButton::clicked, this, [this] { alltracks(); });
    connect(ui->pushButton_notracks, &QPushButton::clicked, this, [this] { notracks(); });
    connect(ui->radioButton_upper, &QRadioButton::clicked, this, [this] { setcase(); });
    connect(ui->radioButton_lower, &QRadioButton::clicked, this, [this] { setcase(); });
    connect(ui->checkBox_remove_extention, &QCheckBox::clicked, this,
            [this] { toggle_remove_extention(); });
    // Track boxes and digit fields are wired by object name from the binding table, so a control's
    // role there decides which handler it gets.
    for (const ControlBinding& b : controlBindings()) {
        const QString name = qs(b.objectName);
        if (b.role == ControlRole::TrackBox) {
            const int n = static_cast<int>(*b.index);
            // The signal is clicked, which setChecked() does not emit. With toggled,
            // displaytracks() would set off pickTrack() and flip the flags it is showing.
            connect(findChild<QCheckBox*>(name), &QCheckBox::clicked, this,
                    [this, n] { pickTrack(n); });
        } else if (b.role == ControlRole::DigitField) {
            connect(findChild<QLineEdit*>(name), &QLineEdit::textChanged, this,
                    [this, name] { setval(name); });
        }
    }
}

// The two lists are indexed independently: Replace takes its texts from entries 7 and 8 of the
// text list, while entries 7 and 8 of the header list are the columns of Case and Chars. Replace
// and RemovePath keep their column in a preference of their own. The rows are asked for per
// column, so each operation gets the rows of the column it changes.
Operation ColumnCommandsPanel::operation(Command command) const {
    const Prefs& prefs = host->preferences();
    const std::vector<std::string> headers = prefs.texts(pref::headerlist);
    const std::vector<std::string> texts = prefs.texts(pref::seperatorlist);
    switch (command) {
    case Command::SetText: {
        const std::string column = entry(headers, 6);
        return SetTextOp{column, entry(texts, 6), host->rowsIn(column)};
    }
    case Command::Case: {
        const std::string column = entry(headers, 7);
        return CaseOp{column, prefs.flag(pref::uppercase), host->rowsIn(column)};
    }
    case Command::Replace: {
        const std::string column = prefs.text(pref::replace);
        return ReplaceOp{column, entry(texts, 7), entry(texts, 8), host->rowsIn(column)};
    }
    case Command::RemovePath: {
        const std::string column = prefs.text(pref::remove_path);
        return RemovePathOp{column, prefs.flag(pref::remove_extention), host->rowsIn(column)};
    }
    case Command::Chars: {
        const std::string column = entry(headers, 8);
        return CharsOp{column, prefs.text(pref::firstchar), prefs.text(pref::lastchar),
                       host->rowsIn(column)};
    }
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case Command::Tracks:
        break;
    }
    return TracksOp{prefs.flags(pref::tracklist), host->rowsIn(kTracksColumn)};
}

void ColumnCommandsPanel::runCommand(Command command) {
    if (!host->hasDocument())
        return;
    // The stored start can differ from the text in its field after this, until the next edit of
    // that field runs setval() and replaces it.
    const OperationResult result = host->run(operation(command));
    // The start is stored as read; the field keeps what the user typed.
    if (command == Command::Chars && result.ok && !result.firstchar.empty())
        host->preferences().set(pref::firstchar, result.firstchar);
}

void ColumnCommandsPanel::forcetext() {
    runCommand(Command::SetText);
}

void ColumnCommandsPanel::forcecase() {
    runCommand(Command::Case);
}

void ColumnCommandsPanel::replace() {
    runCommand(Command::Replace);
}

void ColumnCommandsPanel::removepath() {
    runCommand(Command::RemovePath);
}

void ColumnCommandsPanel::limitedchars() {
    runCommand(Command::Chars);
}

void ColumnCommandsPanel::forcetracks() {
    // Checked here as well because runCommand() would return without a word, and this command is
    // to tell the user.
    if (!host->hasDocument()) {
        host->warnuser(qs(kNoTracksMessage));
        return;
    }
    runCommand(Command::Tracks);
}

void ColumnCommandsPanel::setAllTracks(bool on) {
    // Replaces the whole list, so it has 25 flags afterwards whatever its length was before.
    host->preferences().set(pref::tracklist, std::vector<bool>(25, on));
    displaytracks();
}

void ColumnCommandsPanel::alltracks() {
    setAllTracks(true);
}

void ColumnCommandsPanel::notracks() {
    setAllTracks(false);
}

void ColumnCommandsPanel::displaytracks() {
    const std::vector<bool> tracks = host->preferences().flags(pref::tracklist);
    // A box whose index lies beyond the stored list keeps its state: with 3 flags, indexes 0 to 2
    // are set and index 3 is left alone.
    for (const ControlBinding& b : controlBindings())
        if (b.role == ControlRole::TrackBox && *b.index < tracks.size())
            findChild<QCheckBox*>(qs(b.objectName))->setChecked(tracks[*b.index]);
}

void ColumnCommandsPanel::pickTrack(int n) {
    // The stored flag is flipped without looking at the box, so both must agree before the click.
    // An index outside the list changes nothing; with 25 flags, 0 to 24 are accepted.
    std::vector<bool> tracks = host->preferences().flags(pref::tracklist);
    if (n < 0 || static_cast<std::size_t>(n) >= tracks.size())
        return;
    tracks[static_cast<std::size_t>(n)] = !tracks[static_cast<std::size_t>(n)];
    host->preferences().set(pref::tracklist, tracks);
}

void ColumnCommandsPanel::setcase() {
    // Both radio buttons end here, and the upper one alone decides: choosing the other stores
    // false.
    host->preferences().set(pref::uppercase, ui->radioButton_upper->isChecked());
}

void ColumnCommandsPanel::toggle_remove_extention() {
    Prefs& prefs = host->preferences();
    // Like pickTrack(), this inverts the stored value and relies on the box having shown it.
    prefs.set(pref::remove_extention, !prefs.flag(pref::remove_extention));
}

void ColumnCommandsPanel::setval(const QString& objectName) {
    const auto* field = findChild<QLineEdit*>(objectName);
    // The object name finds both the field and its binding, whose key names the preference to
    // write. If any of them is missing, nothing is stored.
    const ControlBinding* binding = controlBinding(str(objectName));
    if (!field || !binding || !binding->key)
        return;
    // The field keeps what was typed; the preference holds its digits.
    host->preferences().set(binding->key, digitsOnly(str(field->text())));
}

} // namespace rowmend
