/*
 * Fills and runs the merge options dialog, with the preferences as its only store. The constructor
 * builds the form, fills each list and match option from the preferences, and connects signals
 * only after that. From then on a user's choice is written at once, under the key that the list's
 * object name carries. Changing the columns to copy also rebuilds their list and the two summary
 * labels from what was just stored. OK stores the shown tab, calls the merge it was given and
 * closes; Cancel only closes.
 */
#include "merge/merge_file_gui.h"

#include "prefs/keys.h"
#include "prefs/prefs.h"

#include "ui_mergeiface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace rowmend {

namespace {

const QString kAll = QStringLiteral("All");
// Both an entry to show and a value to store: chosen in the targetend list, this text goes into
// the preference, where "None" means that new rows are points.
const QString kNone = QStringLiteral("None");
const QString kSeparator = QStringLiteral("-----");
// setcombo cuts off as many characters as this string has, so the mark can change without touching
// the code that removes it.
const QString kMark = QStringLiteral(" *");
const QString kNotSet = QStringLiteral("Not set");
// The columns-to-copy list: "All", "None", "-----", then the new names.
constexpr int kFirstName = 3;

// Reads the bytes as UTF-8, as toStdString writes them on the way back, so a name with accents
// survives the round trip into the preferences.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A list serves the preference named by its object name after the first "_".
QString roleOf(const QComboBox* box) {
    // Takes everything after the first underscore, later ones included: "comboBox_columnstocopy"
    // gives "columnstocopy". The result is used directly as a preference key, so renaming a list
    // in the form changes which preference it reads and writes.
    return box->objectName().section(QLatin1Char('_'), 1);
}

bool isCopyList(const QString& role) {
    return role == QLatin1String(pref::columnstocopy);
}

// `lead` and as many of `names` as the label shows whole, the rest counted.
QString copiedLine(QLabel* label, const QString& lead, const std::vector<std::string>& names) {
    if (names.empty())
        return lead + QStringLiteral("no column yet.");
    // Applies any style sheet to the label first, since the font measured below could otherwise
    // differ from the one it is drawn with.
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    const QRect room(QPoint(0, 0), label->contentsRect().size());
    // Wraps at the label's width and checks both directions: too many lines exceed the height, and
    // a single word that cannot break exceeds the width.
    auto fits = [&](const QString& text) {
        const QRect needed = metrics.boundingRect(room, Qt::TextWordWrap, text);
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    QString shown;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const QString more = shown + (k ? QStringLiteral(", ") : QString()) + qs(names[k]);
        const std::size_t rest = names.size() - k - 1;
        // The tail is measured along with the names. With five names, the second round tries two
        // names and " and 3 more.", the fifth all five and a full stop.
        const QString text =
            lead + more + (rest ? QStringLiteral(" and %1 more.").arg(rest) : QStringLiteral("."));
        // When the third of five names does not fit, k is 2 and the line ends in " and 3 more.".
        // That very text passed the test one round earlier, so it needs no new measuring.
        if (!fits(text)) {
            if (k == 0)
                return lead + QStringLiteral("%1 columns.").arg(names.size());
            return lead + shown + QStringLiteral(" and %1 more.").arg(names.size() - k);
        }
        shown = more;
    }
    return lead + shown + QStringLiteral(".");
}

} // namespace

// Only a reference to the preferences is kept, so they must outlive the dialog. The names and the
// callback are moved into members.
Merge_file_gui::Merge_file_gui(Prefs& prefs, std::vector<std::string> currentNames,
                               std::vector<std::string> newNames, std::function<void()> merge,
                               QWidget* parent)
    : QDialog(parent), m_prefs(prefs), m_currentNames(std::move(currentNames)),
      m_newNames(std::move(newNames)), m_merge(std::move(merge)),
      ui(std::make_unique<Ui_Dialog>()) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Merge options"));
    ui->tabWidget->setCurrentIndex(m_prefs.integer(pref::mergetype));
    // Filled and selected before anything is connected: only the user's
    // choices reach the preferences.
    const QList<QComboBox*> lists = findChildren<QComboBox*>();
    // Every combo box in the form is taken for a preference list, so one added for another purpose
    // would be filled and stored like the rest.
    for (QComboBox* box : lists)
        fillList(box);
    showMatchOptions();
    connect(ui->tabWidget, &QTabWidget::tabBarClicked, this, &Merge_file_gui::settab);
    connectMatchOptions();
    // activated comes only from the user, also when the entry already shown is picked again.
    // setCurrentIndex does not raise it, so refilling a list stores nothing.
    for (QComboBox* box : lists)
        connect(box, qOverload<int>(&QComboBox::activated), this,
                [this, box](int index) { choose(box, index); });
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &Merge_file_gui::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &Merge_file_gui::reject);
}

// Defined here because unique_ptr needs the complete Ui_Dialog to delete it, and the header only
// declares that class.
Merge_file_gui::~Merge_file_gui() = default;

void Merge_file_gui::fillList(QComboBox* box) {
    const QString role = roleOf(box);
    box->clear();
    if (isCopyList(role)) {
        const std::vector<std::string> copied = m_prefs.texts(pref::columnstocopy);
        box->addItems({kAll, kNone, kSeparator});
        for (const std::string& name : m_newNames) {
            // Compared by name, so columns of the new log that share a name are marked together.
            const bool chosen = std::find(copied.begin(), copied.end(), name) != copied.end();
            box->addItem(chosen ? qs(name) + kMark : qs(name));
        }
        // Standing on the separator, the list reports every name as a choice,
        // also the one just chosen, so choosing it again undoes it.
        box->setCurrentIndex(kFirstName - 1);
        showCopied();
        return;
    }
    // Tested before "end", because currentend contains both words and must offer the current log's
    // columns without "None".
    if (role.contains(QLatin1String("current"))) {
        for (const std::string& name : m_currentNames)
            box->addItem(qs(name));
    } else {
        if (role.contains(QLatin1String("end")))
            box->addItem(kNone);
        for (const std::string& name : m_newNames)
            box->addItem(qs(name));
    }
    // A stored column this log lacks stays stored until the user chooses;
    // the list only says it cannot show it.
    int index = box->findText(qs(m_prefs.text(role.toStdString())),
                              Qt::MatchExactly | Qt::MatchCaseSensitive);
    // With two columns and neither of them stored, "Not set" becomes the third entry and index 2
    // is selected.
    if (index < 0) {
        box->addItem(kNotSet);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

// Each label is measured on its own, since the longer lead on the other tab may leave room for
// fewer names.
void Merge_file_gui::showCopied() {
    const std::vector<std::string> copied = m_prefs.texts(pref::columnstocopy);
    ui->label_copiedtc->setText(copiedLine(ui->label_copiedtc, QStringLiteral("Chosen: "), copied));
    ui->label_copiedtext->setText(copiedLine(
        ui->label_copiedtext,
        QStringLiteral("Columns to add / replace from new file (chosen on the On TC tab): "),
        copied));
}

void Merge_file_gui::showMatchOptions() {
    ui->checkBox_mergeIgnoreCase->setChecked(m_prefs.flag(pref::mergeIgnoreCase));
    ui->checkBox_mergeIgnoreExtension->setChecked(m_prefs.flag(pref::mergeIgnoreExtension));
    // Digits only; six of them reach past any cell a log holds.
    ui->lineEdit_mergeFirstChars->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,6}")), ui->lineEdit_mergeFirstChars));
    const int first = m_prefs.integer(pref::mergeFirstChars);
    // Zero or a negative number shows as an unticked box with an empty field.
    ui->checkBox_mergeFirstChars->setChecked(first > 0);
    ui->lineEdit_mergeFirstChars->setText(first > 0 ? QString::number(first) : QString());
}

void Merge_file_gui::connectMatchOptions() {
    connect(ui->checkBox_mergeIgnoreCase, &QCheckBox::clicked, this,
            [this](bool on) { m_prefs.set(pref::mergeIgnoreCase, on); });
    connect(ui->checkBox_mergeIgnoreExtension, &QCheckBox::clicked, this,
            [this](bool on) { m_prefs.set(pref::mergeIgnoreExtension, on); });
    // Unticking stores 0 but leaves the number in the field, so ticking again brings it back.
    connect(ui->checkBox_mergeFirstChars, &QCheckBox::clicked, this, [this](bool on) {
        if (on && ui->lineEdit_mergeFirstChars->text().isEmpty())
            ui->lineEdit_mergeFirstChars->setFocus();
        storeFirstChars();
    });
    // A number typed is a number asked for: the box ticks itself.
    connect(ui->lineEdit_mergeFirstChars, &QLineEdit::textEdited, this,
            [this](const QString& text) {
                // Emptying the field leaves the box ticked; storeFirstChars then stores 0.
                // setChecked raises no clicked signal, so the number is stored once per edit.
                if (!text.isEmpty())
                    ui->checkBox_mergeFirstChars->setChecked(true);
                storeFirstChars();
            });
}

void Merge_file_gui::storeFirstChars() {
    // Empty (or 0) compares every character.
    const int first = ui->checkBox_mergeFirstChars->isChecked()
                          ? ui->lineEdit_mergeFirstChars->text().toInt()
                          : 0;
    m_prefs.set(pref::mergeFirstChars, first);
}

void Merge_file_gui::settab(int index) {
    // A click beside the tabs reports no tab.
    if (index >= 0)
        m_prefs.set(pref::mergetype, index);
}

void Merge_file_gui::choose(QComboBox* box, int index) {
    const QString role = roleOf(box);
    const auto name = static_cast<std::size_t>(index - kFirstName);
    // Index 4 is the second new column, since three fixed entries stand before the names. Below 3
    // the subtraction wraps to a huge number, and the test on index keeps such entries out; they
    // go to setcombo by their text.
    if (isCopyList(role) && index >= kFirstName && name < m_newNames.size()) {
        const std::vector<std::string> copied = m_prefs.texts(pref::columnstocopy);
        const bool chosen =
            std::find(copied.begin(), copied.end(), m_newNames[name]) != copied.end();
        setcopied(m_newNames[name], !chosen);
        // Rebuilds the list so that the mark follows the stored choice.
        fillList(box);
        return;
    }
    setcombo(box->itemText(index), role);
}

void Merge_file_gui::setcombo(const QString& text, const QString& role) {
    if (!isCopyList(role)) {
        m_prefs.set(role.toStdString(), text.toStdString());
        return;
    }
    if (text.contains(kSeparator))
        return;
    // "All" replaces earlier choices with the new log's own column order. A marked text such as
    // "Tape *" loses its last two characters and is removed as "Tape".
    if (text == kAll)
        m_prefs.set(pref::columnstocopy, m_newNames);
    else if (text == kNone)
        m_prefs.set(pref::columnstocopy, std::vector<std::string>());
    else if (text.endsWith(kMark))
        setcopied(text.chopped(kMark.size()).toStdString(), false);
    else
        setcopied(text.toStdString(), true);
    fillList(ui->comboBox_columnstocopy);
}

// Reads the stored list, changes it and writes it back whole. After A, B and C, removing B leaves
// A, C; choosing B again gives A, C, B.
void Merge_file_gui::setcopied(const std::string& name, bool chosen) {
    std::vector<std::string> copied = m_prefs.texts(pref::columnstocopy);
    // The order of choosing is the order in which the merge adds the columns
    // the current log lacks.
    if (chosen)
        copied.push_back(name);
    else if (const auto it = std::find(copied.begin(), copied.end(), name); it != copied.end())
        copied.erase(it);
    m_prefs.set(pref::columnstocopy, copied);
}

void Merge_file_gui::accept() {
    // Stored again here because a tab can also be changed without a click, by keyboard, and settab
    // hears only clicks. It must come before the callback, which may read the preference.
    m_prefs.set(pref::mergetype, ui->tabWidget->currentIndex());
    // An empty function would throw when called, so without a callback OK only stores the tab and
    // closes.
    if (m_merge)
        m_merge();
    QDialog::accept();
}

void Merge_file_gui::reject() {
    // The choices made stay in the preferences; nothing is merged.
    QDialog::reject();
}

} // namespace rowmend
