#include "app/mywindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>

#include <algorithm>
#include <string>
#include <vector>

#include "app/alemodel.h"
#include "app/qtconvert.h"
#include "document/encoding.h"
#include "ui_rowmend.h"

namespace rowmend {

namespace {

constexpr const char* programVersion = "1.1.8";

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

// The view lists act on every choice, and after each one they stand on
// "-----" again: a turn of the mouse wheel over them would hide every column
// or switch presets without the user meaning to choose anything.
class WheelBlocker : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Wheel; }
};

} // namespace

Mywindow::Mywindow(AppContext context, QWidget* parent)
    : QMainWindow(parent), m_context(std::move(context)), prefs(programVersion, dataFolder()),
      ui(std::make_unique<Ui_MainWindow>()), m_dialogs(std::make_unique<DialogProvider>()) {
    setAcceptDrops(true);
    // The preferences exist before the form so that the form can be filled.
    prefs.loadprefs();
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Rowmend"));
    restorePos();
    connectMenus();
    setIface();
    fillEncodingBox(ui->comboBox_aleinputencoding, QStringLiteral("aleinputencoding"));
    fillEncodingBox(ui->comboBox_aleoutputencoding, QStringLiteral("aleoutputencoding"));
    setStartupState();
    connectControls();
    setupTable();
    lock = true;
    // The last preset used comes back; without a document it only becomes
    // the view, to be laid out at the first display.
    const QString preset = qs(prefs.text("binview"));
    if (std::filesystem::is_regular_file(presetFile(preset)))
        loadbinview(QString::fromStdString(presetFile(preset).string()));
    else
        newview();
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
    const std::vector<int> pos = prefs.ints("mainPos");
    if (pos.size() != 4)
        return;
    move(pos[0], pos[1]);
    resize(pos[3], pos[2]);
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
    connect(ui->pushButton_savebinview, &QPushButton::clicked, this, [this] { savebinview(); });

    connect(ui->action_quit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionUndo, &QAction::triggered, this, &Mywindow::step_back);
    connect(ui->actionRedo, &QAction::triggered, this, &Mywindow::step_forward);
    connect(ui->actionOpen_the_manual, &QAction::triggered, this, &Mywindow::open_the_manual);
    connect(ui->actionAbout, &QAction::triggered, this, &Mywindow::show_about);
}

void Mywindow::connectControls() {
    // Lists react only to the user's choice (activated), never to the program
    // filling or selecting them.
    for (QComboBox* box : findChildren<QComboBox*>()) {
        const QString name = box->objectName();
        auto onChoice = [box, this](auto handler) {
            connect(box, qOverload<int>(&QComboBox::activated), this,
                    [box, handler](int) { handler(box->currentText()); });
        };
        if (name.contains(QLatin1String("column_"))) {
            onChoice([this](const QString&) { makepreviewcolumn(); });
        } else if (name.contains(QLatin1String("format"))) {
            onChoice([this](const QString& text) { setheaderformat(text); });
        } else if (name.contains(QLatin1String("FPS"))) {
            onChoice([this](const QString& text) { setheaderfps(text); });
        } else if (name.contains(QLatin1String("encoding"))) {
            const QString key = name.section(QLatin1Char('_'), 1);
            onChoice([this, key](const QString& text) { setpref(key, text); });
        } else if (name.contains(QLatin1String("timecodeoperator")) ||
                   name.contains(QLatin1String("digitamount"))) {
            // Wired with the timecode commands.
        } else if (name.split(QLatin1Char('_')).size() == 2) {
            const QString key = name.section(QLatin1Char('_'), 1);
            onChoice([this, key](const QString& text) { setpref(key, text); });
        }
    }
    auto* wheelBlocker = new WheelBlocker(this);
    ui->comboBox_allheaders->installEventFilter(wheelBlocker);
    ui->comboBox_binview->installEventFilter(wheelBlocker);
    connect(ui->checkBox_clipboard, &QCheckBox::clicked, this, [this] { clipboard(); });
    for (int k = 1; k <= 9; ++k)
        connect(findChild<QLineEdit*>(QStringLiteral("lineEdit_plus_%1").arg(k)),
                &QLineEdit::textChanged, this, [this] { makepreviewcolumn(); });
    for (QLineEdit* edit : {ui->lineEdit_plus_10, ui->lineEdit_plus_11, ui->lineEdit_searchdelim})
        connect(edit, &QLineEdit::textChanged, this, [this] { setSearchOptions(); });
}

void Mywindow::fillEncodingBox(QComboBox* box, const QString& key) {
    // The form's "cp1255" and "utf-8" stay first; the platform's names for
    // the same encodings stand again further down.
    box->addItems(encodingNames());
    if (!selectExact(box, qs(prefs.text(key.toStdString()))))
        box->setCurrentIndex(0);
}

void Mywindow::setStartupState() {
    // Everything here only sets what the controls show; nothing is connected
    // yet, so no handler runs and no preference changes.
    selectExact(ui->comboBox_timecodeoperator, qs(prefs.text("timecodeoperator")));
    ui->lineEdit_TC->setText(qs(prefs.text("timecodevalue")));
    selectExact(ui->comboBox_digitamount, qs(prefs.text("digitamount")));

    const std::vector<bool> tracks = prefs.flags("tracklist");
    for (std::size_t n = 0; n < tracks.size(); ++n)
        if (auto* box = findChild<QCheckBox*>(QStringLiteral("checkBox_ch_%1").arg(n)))
            box->setChecked(tracks[n]);

    ui->checkBox_clipboard->setChecked(prefs.flag("clipboard"));
    ui->checkBox_remove_extention->setChecked(prefs.flag("remove_extention"));
    if (prefs.flag("uppercase"))
        ui->radioButton_upper->setChecked(true);
    else
        ui->radioButton_lower->setChecked(true);

    struct ListField {
        QLineEdit* edit;
        const char* key;
        std::size_t index;
    };
    const ListField listFields[] = {
        {ui->lineEdit_plus_1, "seperatorlist", 0}, {ui->lineEdit_plus_2, "seperatorlist", 1},
        {ui->lineEdit_plus_3, "seperatorlist", 2}, {ui->lineEdit_plus_4, "seperatorlist", 3},
        {ui->lineEdit_plus_5, "seperatorlist", 4}, {ui->lineEdit_plus_6, "seperatorlist", 5},
        {ui->lineEdit_plus_7, "seperatorlist", 6}, {ui->lineEdit_plus_8, "seperatorlist", 7},
        {ui->lineEdit_plus_9, "seperatorlist", 8}, {ui->lineEdit_plus_10, "searchlist", 0},
        {ui->lineEdit_plus_11, "searchlist", 1},   {ui->lineEdit_searchdelim, "searchlist", 2},
    };
    for (const ListField& field : listFields) {
        const std::vector<std::string> values = prefs.texts(field.key);
        if (field.index < values.size())
            field.edit->setText(qs(values[field.index]));
    }

    // A line edit named lineEdit_KEY shows the preference KEY when there is one
    // (firstchar and lastchar in this form).
    const QString prefix = QStringLiteral("lineEdit_");
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        if (!edit->objectName().startsWith(prefix))
            continue;
        const std::string key = edit->objectName().mid(prefix.size()).toStdString();
        if (prefs.has(key))
            edit->setText(qs(prefs.text(key)));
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
    ui->tableWidget->setModel(model);
    QHeaderView* header = ui->tableWidget->horizontalHeader();
    header->setFixedHeight(28);
    header->setSectionsMovable(true);
    // Rows keep one height, so the view never measures a hundred thousand of them.
    ui->tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(header, &QHeaderView::sectionMoved, this, [this] { setnewheaderpos(); });
    connect(header, &QHeaderView::sectionResized, this, [this] { setnewheadersize(); });
}

void Mywindow::warnuser(const QString& thetext, const QString& thekind) {
    m_dialogs->message(this, thekind, thetext);
}

void Mywindow::info_status(const QString& theText) {
    ui->info->setText(theText);
}

void Mywindow::show_about() {
    warnuser(QStringLiteral("this is version ") + qs(prefs.text("version")) +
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
        warnuser(QStringLiteral("could not open ") + thefile);
}

void Mywindow::savePos() {
    prefs.set("mainPos", nlohmann::ordered_json::array({x(), y(), height(), width()}));

    std::vector<int> widths = prefs.ints("columnwidth");
    const QHeaderView* header = ui->tableWidget->horizontalHeader();
    const int count = header->count();
    if (widths.size() < static_cast<std::size_t>(count))
        widths.resize(count);
    for (int i = 0; i < count; ++i)
        widths[i] = header->sectionSize(i);
    prefs.set("columnwidth", widths);
}

void Mywindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A window smaller than the panel leaves no room for the table; Qt refuses
    // negative sizes.
    ui->tableWidget->setFixedSize(std::max(0, width() - tableWidthMargin),
                                  std::max(0, height() - tableHeightMargin));
}

void Mywindow::closeEvent(QCloseEvent* event) {
    savePos();
    resetUndo();
    std::string error;
    if (!prefs.saveprefs(&error))
        warnuser(QStringLiteral("could not save the preferences:\n") + qs(error));
    event->accept();
}

} // namespace rowmend
