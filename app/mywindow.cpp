#include "app/mywindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/alemodel.h"
#include "app/panel/columncommandspanel.h"
#include "app/panel/columneditpanel.h"
#include "app/panel/headingpanel.h"
#include "app/panel/joinpanel.h"
#include "app/panel/timecodepanel.h"
#include "app/panel/viewpanel.h"
#include "app/qtconvert.h"
#include "commands/panel.h"
#include "commands/undofolder.h"
#include "document/encoding.h"
#include "prefs/keys.h"
#include "ui_rowmend.h"

namespace rowmend {

namespace {

// The table keeps 20 px to the left and right of the window and starts below
// the tool panel; these are the window's size minus the table's.
constexpr int tableWidthMargin = 40;
constexpr int tableHeightMargin = 432;

// The encoding names are the same for every window; ICU is asked once.
const QStringList& encodingNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const std::string& name : encodingList())
            list.append(qs(name));
        return list;
    }();
    return names;
}

// Swallows the mouse wheel over a list, or over a list that the user has
// not clicked into: turning the wheel to scroll past the panel must not
// change a setting on the way.
class WheelBlocker : public QObject {
public:
    WheelBlocker(QObject* parent, bool always) : QObject(parent), always_(always) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        return always_ || !widget || !widget->hasFocus();
    }

private:
    bool always_;
};

} // namespace

Mywindow::Mywindow(AppContext context, QWidget* parent)
    : QMainWindow(parent), m_context(std::move(context)), prefs(kProgramVersion, dataFolder()),
      ui(std::make_unique<Ui_MainWindow>()), m_dialogs(std::make_unique<DialogProvider>()),
      doc(prefs) {
    // What crashed or killed runs left in the temporary folder goes first.
    removeEndedUndoFolders();
    setAcceptDrops(true);
    // The preferences exist before the form so that the form can be filled.
    prefs.loadprefs();
    for (const std::string& note : prefs.notes())
        warnuser(qs(note));
    ui->setupUi(this);
    columnCommands = ui->groupBox_5;
    columnEdit = ui->groupBox;
    heading = ui->groupBox_8;
    join = ui->groupBox_4;
    timecode = ui->groupBox_7;
    view = ui->groupBox_10;
    setWindowTitle(QStringLiteral("Rowmend"));
    restorePos();
    connectMenus();
    // Nothing to undo or redo yet.
    updateUndoActions();
    setIface();
    setStartupState();
    connectControls();
    connectPanel();
    connectEditing();
    timecode->showFrameStuff();
    setupTable();
    doc.setLock(true);
    setcolorsys();
    // The last preset used comes back; without a document it only becomes
    // the view, to be laid out at the first display.
    const std::filesystem::path preset = doc.presetFile(prefs.text(pref::binview));
    if (!std::filesystem::is_regular_file(preset) || !loadbinview(fromPath(preset)))
        newview();
    m_starting = false;
}

Mywindow::~Mywindow() {
    // The document goes with the members, before QWidget's destructor hides a
    // still visible table, whose header then asks the model for its labels.
    if (model)
        model->setDocument(nullptr);
}

std::filesystem::path Mywindow::dataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/KLP/Rowmend");
    return toPath(folder);
}

void Mywindow::setDialogs(std::unique_ptr<DialogProvider> dialogs) {
    if (dialogs)
        m_dialogs = std::move(dialogs);
}

void Mywindow::restorePos() {
    // Anything but a full [x, y, height, width] leaves the form's size and the
    // platform's placement.
    const std::vector<int> pos = prefs.ints(pref::mainPos);
    if (pos.size() != 4)
        return;
    move(pos[0], pos[1]);
    resize(pos[3], pos[2]);
    // A place on a screen that is no longer there (a monitor unplugged, a
    // smaller one) would leave the window out of reach: it comes onto the
    // primary screen instead.
    const QRect placed(QPoint(pos[0], pos[1]), size());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(placed))
            return;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        move(primary->availableGeometry().topLeft());
}

void Mywindow::connectMenus() {
    // Push buttons first; a click's checked flag never reaches a handler.
    connect(ui->picksource, &QPushButton::clicked, this, [this] { picksource(); });
    connect(ui->picksource_merge, &QPushButton::clicked, this,
            [this] { picksource(QString(), OpenMode::Merge); });
    connect(ui->picksource_append, &QPushButton::clicked, this,
            [this] { picksource(QString(), OpenMode::Append); });
    connect(ui->pushButton_saveale, &QPushButton::clicked, this, [this] { saveale(); });
    connect(ui->pushButton_savecsv, &QPushButton::clicked, this, [this] { savecsv(); });
    connect(ui->pushButton_savesearchtxt, &QPushButton::clicked, this,
            [this] { saveSearchtext(); });

    // Quit is a close like the close box's, with its question.
    connect(ui->action_quit, &QAction::triggered, this, &QWidget::close);
    ui->menuEdit->setToolTipsVisible(true);
    connect(ui->actionUndo, &QAction::triggered, this, &Mywindow::step_back);
    connect(ui->actionRedo, &QAction::triggered, this, &Mywindow::step_forward);
    connect(ui->actionCheck_log, &QAction::triggered, this, &Mywindow::checklog);
    connect(ui->actionSave_recipe, &QAction::triggered, this, &Mywindow::saverecipe);
    connect(ui->actionApply_recipe, &QAction::triggered, this, &Mywindow::applyrecipe);
    connect(ui->actionOpen_the_manual, &QAction::triggered, this, &Mywindow::open_the_manual);
    connect(ui->actionAbout, &QAction::triggered, this, &Mywindow::show_about);
}

void Mywindow::connectControls() {
    // Lists react only to the user's choice (activated), never to the program
    // filling or selecting them; fields and boxes were filled before this.
    auto* wheelBlocker = new WheelBlocker(this, true);
    auto* unfocusedWheelBlocker = new WheelBlocker(this, false);
    for (const ControlBinding& b : controlBindings()) {
        const QString name = qs(b.objectName);
        auto* box = findChild<QComboBox*>(name);
        if (box) {
            // A list changes only by the user's choice: with the mouse, or
            // with the keys once it was clicked. The keys of the table never
            // reach it.
            if (box->focusPolicy() != Qt::NoFocus)
                box->setFocusPolicy(Qt::ClickFocus);
            box->installEventFilter(unfocusedWheelBlocker);
        }
        auto onChoice = [box, this](auto handler) {
            connect(box, qOverload<int>(&QComboBox::activated), this,
                    [box, handler](int) { handler(box->currentText()); });
        };
        const QString role = name.section(QLatin1Char('_'), 1);
        switch (b.role) {
        case ControlRole::ColumnList:
            onChoice([this](const QString&) { makepreviewcolumn(); });
            break;
        case ControlRole::PresetList:
        case ControlRole::ViewList:
            // These lists act on every choice and stand on "-----" again after
            // it: a turn of the mouse wheel over them would hide every column
            // or switch presets without the user meaning to choose anything.
            // The view group says what was chosen (connectPanel).
            box->installEventFilter(wheelBlocker);
            break;
        case ControlRole::EncodingList:
            onChoice([this, role](const QString& text) { setpref(role, text); });
            break;
        case ControlRole::PanelField:
            connect(findChild<QLineEdit*>(name), &QLineEdit::textChanged, this,
                    [this] { makepreviewcolumn(); });
            break;
        case ControlRole::SearchField:
            connect(findChild<QLineEdit*>(name), &QLineEdit::textChanged, this,
                    [this] { setSearchOptions(); });
            break;
        case ControlRole::FlagBox:
            if (std::string_view(b.key) == pref::clipboard)
                connect(findChild<QCheckBox*>(name), &QCheckBox::clicked, this,
                        [this] { clipboard(); });
            break;
        default:
            // The heading, timecode and column-command controls are wired
            // by their groups.
            break;
        }
    }
}

void Mywindow::connectPanel() {
    columnCommands->attach(*this);
    columnEdit->attach(*this);
    heading->attach(*this);
    join->attach(*this);
    timecode->attach(*this);
    connect(view, &ViewPanel::presetChosen, this,
            [this](const QString& name) { setpref(QStringLiteral("binview"), name); });
    connect(view, &ViewPanel::columnChosen, this,
            [this](const QString& entry) { setpref(QStringLiteral("allheaders"), entry); });
    connect(view, &ViewPanel::saveRequested, this, [this] { savebinview(); });
    for (const RateEntry& e : rateEntries()) {
        const QString value = QString::fromLatin1(e.value);
        connect(findChild<QAction*>(QString::fromLatin1(e.action)), &QAction::triggered, this,
                [this, value] { setFrameRate(value); });
    }
    // The document says what each change did; the table and everything that
    // follows the document are shown once per change.
    doc.setListener([this](const DocumentChange& change) { documentChanged(change); });
    doc.setSlowWork([this](const std::string& label, const std::function<void()>& work) {
        runBusy(qs(label), work);
    });
}

void Mywindow::connectEditing() {
    sortAction = new QAction(QStringLiteral("Sort"), this);
    deleteRowsAction = new QAction(QStringLiteral("Delete selected rows"), this);
    deleteColumnsAction = new QAction(QStringLiteral("Delete selected columns"), this);
    connect(sortAction, &QAction::triggered, this, [this] { sort(); });
    connect(deleteRowsAction, &QAction::triggered, this, [this] { delete_selected_rows(); });
    connect(deleteColumnsAction, &QAction::triggered, this, [this] { delete_selected_columns(); });
    connect(ui->actionCopy, &QAction::triggered, this, &Mywindow::copySelection);
    connect(ui->actionPaste, &QAction::triggered, this, &Mywindow::pasteSelection);
    // Copy, Paste, Undo and Redo typed in a text field act on the table.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        edit->installEventFilter(this);
        showNamedPreference(edit);
    }
}

void Mywindow::showNamedPreference(QLineEdit* edit) {
    // A field named "lineEdit_" and a preference's key shows that preference
    // (a key written into the preferences file by hand, such as "newcolumn"
    // or "TC", included). The fields' handlers are connected by now and take
    // the text as if it were typed. A text or a number is shown; a value of
    // another kind leaves the field as it is.
    static const QString prefix = QStringLiteral("lineEdit_");
    const QString name = edit->objectName();
    if (!name.startsWith(prefix))
        return;
    const std::string key = str(name.mid(prefix.size()));
    if (!prefs.has(key))
        return;
    const nlohmann::ordered_json& value = prefs.record().at(key);
    if (value.is_string())
        edit->setText(qs(value.get<std::string>()));
    else if (value.is_number())
        edit->setText(qs(value.dump()));
}

void Mywindow::setStartupState() {
    // Everything here only sets what the controls show; nothing is connected
    // yet, so no handler runs and no preference changes.
    for (const ControlBinding& b : controlBindings()) {
        const QString name = qs(b.objectName);
        switch (b.role) {
        case ControlRole::EncodingList: {
            // The form's "cp1255" and "utf-8" stay first; the platform's names
            // for the same encodings stand again further down.
            auto* box = findChild<QComboBox*>(name);
            box->addItems(encodingNames());
            if (!selectExact(box, qs(prefs.text(b.key))))
                box->setCurrentIndex(0);
            break;
        }
        case ControlRole::ChoiceList:
            selectExact(findChild<QComboBox*>(name), qs(prefs.text(b.key)));
            break;
        case ControlRole::HeadingList:
            // The stored heading shows in the list that holds it: what the
            // lists show is what Save ALE writes.
            selectExact(findChild<QComboBox*>(name), qs(prefs.text(b.key)));
            break;
        case ControlRole::PanelField:
        case ControlRole::SearchField: {
            const std::vector<std::string> values = prefs.texts(b.key);
            if (*b.index < values.size())
                findChild<QLineEdit*>(name)->setText(qs(values[*b.index]));
            break;
        }
        case ControlRole::DigitField:
        case ControlRole::AmountField:
            findChild<QLineEdit*>(name)->setText(qs(prefs.text(b.key)));
            break;
        case ControlRole::TrackBox: {
            const std::vector<bool> tracks = prefs.flags(b.key);
            if (*b.index < tracks.size())
                findChild<QCheckBox*>(name)->setChecked(tracks[*b.index]);
            break;
        }
        case ControlRole::FlagBox:
            findChild<QCheckBox*>(name)->setChecked(prefs.flag(b.key));
            break;
        case ControlRole::CaseChoice:
            // The upper-case button is checked when the flag is set, the
            // lower-case one otherwise.
            if (prefs.flag(b.key) == (b.objectName == "radioButton_upper"))
                findChild<QRadioButton*>(name)->setChecked(true);
            break;
        default:
            break;
        }
    }
}

void Mywindow::setupTable() {
    // The table's height (see resizeEvent) counts on a 22 px menu bar, the
    // form's, and on nothing below the table: a taller menu bar or a shown
    // status bar, which nothing writes to, would cover its last row and its
    // horizontal scroll bar.
    menuBar()->setFixedHeight(22);
    statusBar()->hide();
    model = new AleModel(this);
    model->setDocument(&doc);
    model->setEditHandler([this](int row, int column, const QString& text) {
        return tablechanged(row, column, text);
    });
    ui->tableWidget->setModel(model);
    // The table takes the keys once clicked (arrows, Page keys, Home / End),
    // so they move its current cell rather than a list of the panel.
    ui->tableWidget->setFocusPolicy(Qt::StrongFocus);
    QHeaderView* header = ui->tableWidget->horizontalHeader();
    header->setFixedHeight(28);
    header->setSectionsMovable(true);
    // Rows keep one height, so the view never measures a hundred thousand of them.
    ui->tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(header, &QHeaderView::sectionMoved, this, [this] { setnewheaderpos(); });
    connect(header, &QHeaderView::sectionResized, this, [this] { setnewheadersize(); });
}

const std::vector<Mywindow::RateEntry>& Mywindow::rateEntries() {
    static const std::vector<RateEntry> entries{
        {"action23_976", "23.976"},
        {"action24", "24"},
        {"action25", "25"},
        {"action29_97_drop", "29.97d"},
        {"action29_97_non_drop", "29.97"},
        {"action30", "30"},
        {"action47_952", "47.952"},
        {"action48", "48"},
        {"action50", "50"},
        {"action59_94drop", "59.94d"},
        {"action59_94_non_drop", "59.94"},
        {"action60", "60"},
        {"actionSame_as_ale", "0"},
    };
    return entries;
}

void Mywindow::cleanFPSmenu() {
    for (const RateEntry& e : rateEntries())
        findChild<QAction*>(QString::fromLatin1(e.action))->setChecked(false);
}

void Mywindow::setcolorsys() {
    cleanFPSmenu();
    const std::string setting = prefs.text(pref::colorsystem);
    for (const RateEntry& e : rateEntries())
        if (setting == e.value)
            findChild<QAction*>(QString::fromLatin1(e.action))->setChecked(true);
    timecode->showRate(doc.curAle());
}

void Mywindow::setFrameRate(const QString& value) {
    prefs.set(pref::colorsystem, str(value));
    setcolorsys();
}

void Mywindow::warnuser(const QString& thetext, const QString& thekind) {
    // What start-up has to say waits for the event loop: the window is on
    // screen then, and a test has put its dialogs in place.
    if (m_starting) {
        if (m_startNotes.isEmpty())
            QTimer::singleShot(0, this, [this] {
                const QList<QPair<QString, QString>> notes = std::exchange(m_startNotes, {});
                for (const auto& [text, kind] : notes)
                    m_dialogs->message(this, kind, text);
            });
        m_startNotes.append({thetext, thekind});
        return;
    }
    m_dialogs->message(this, thekind, thetext);
}

void Mywindow::info_status(const QString& theText) {
    ui->info->setText(theText);
}

void Mywindow::show_about() {
    warnuser(QStringLiteral("this is version ") + qs(prefs.text(pref::version)) +
                 QStringLiteral("\r\n"
                                "Rowmend mends clip logs for film and video post-production.\n"
                                "Written and kept by Kelpforge."),
             QStringLiteral("About"));
}

void Mywindow::open_the_manual() {
    open_file(m_context.resource(QStringLiteral("manual.pdf")));
}

void Mywindow::open_file(const QString& thefile) {
    if (!m_dialogs->openExternally(thefile))
        warnuser(QStringLiteral("could not open ") + thefile +
                 QStringLiteral("\nA program that shows PDF files is needed to open it (on Debian, "
                                "for example: sudo apt-get install evince); or open the file "
                                "yourself from that place."));
}

void Mywindow::savePos() {
    prefs.set(pref::mainPos, nlohmann::ordered_json::array({x(), y(), height(), width()}));

    std::vector<int> widths = prefs.ints(pref::columnwidth);
    const QHeaderView* header = ui->tableWidget->horizontalHeader();
    const int count = header->count();
    if (widths.size() < static_cast<std::size_t>(count))
        widths.resize(count);
    for (int i = 0; i < count; ++i)
        widths[i] = header->sectionSize(i);
    prefs.set(pref::columnwidth, widths);
}

void Mywindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A window smaller than the panel leaves no room for the table; Qt refuses
    // negative sizes.
    ui->tableWidget->setFixedSize(std::max(0, width() - tableWidthMargin),
                                  std::max(0, height() - tableHeightMargin));
    // A column added later gets its default width from the table's.
    doc.setTableWidth(ui->tableWidget->width());
}

bool Mywindow::mayDocumentGo(Leaving why) {
    if (!doc.modified())
        return true;
    const QString question =
        QStringLiteral("Save changes to %1 before %2?")
            .arg(qs(doc.basename()), why == Leaving::Closing
                                         ? QStringLiteral("closing")
                                         : QStringLiteral("opening another log"));
    switch (m_dialogs->askToSave(this, question)) {
    case DialogProvider::SaveAnswer::Save:
        // Its own dialog, encoding and messages; cancelled or failed, the
        // log stays.
        return saveale();
    case DialogProvider::SaveAnswer::DontSave:
        return true;
    case DialogProvider::SaveAnswer::Cancel:
        break;
    }
    return false;
}

void Mywindow::closeEvent(QCloseEvent* event) {
    // A close that comes while work runs away from the event loop (a
    // termination signal, say) waits until it is done.
    if (m_busy) {
        m_closeWhenDone = true;
        event->ignore();
        return;
    }
    // The one close that is refused: the user keeps a log with unsaved
    // changes, and everything stays as it was.
    if (!mayDocumentGo(Leaving::Closing)) {
        event->ignore();
        return;
    }
    savePos();
    resetUndo();
    releaseProcessUndoFolder();
    std::string error;
    if (!prefs.saveprefs(&error))
        warnuser(QStringLiteral("could not save the preferences:\n") + qs(error));
    event->accept();
}

} // namespace rowmend
