/*
 * Builds the three recipe dialogs and reports what the user picked; no recipe is read or written
 * here. The save dialog refreshes its note and its Save button through update(), once at the end
 * of the constructor and then on every edit or tick. Its getters read the controls themselves, so
 * they answer correctly after the dialog closes, as long as the object lives. The run dialog is
 * given the verdict on each step and only words it.
 */
#include "app/recipedialogs.h"

#include "app/qtconvert.h"
#include "commands/recipe.h"

#include <QCheckBox>
#include <QColor>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace rowmend {

namespace {

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The caller places the returned box in its layout and may add buttons. A new text leaves the
// standard button what it was, so button(QDialogButtonBox::Ok) still finds it, whether it reads
// "Save", "Apply" or "Run".
QDialogButtonBox* buttons(QDialog* dialog, const QString& okText) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->setObjectName(QStringLiteral("buttonBox"));
    box->button(QDialogButtonBox::Ok)->setText(okText);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

} // namespace

// ---- Save recipe… ------------------------------------------------------------

RecipeSaveDialog::RecipeSaveDialog(const QStringList& steps, const std::vector<bool>& onRows,
                                   const QStringList& existing, const QString& folder,
                                   QWidget* parent)
    : QDialog(parent), m_existing(existing), m_folder(folder) {
    setWindowTitle(QStringLiteral("Save recipe"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name:"), this));
    // The controls have the dialog as parent, which deletes them; the member pointers own nothing.
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("recipeName"));
    m_name->setPlaceholderText(QStringLiteral("day fixes"));
    layout->addWidget(m_name);
    m_note = wrappedLabel(QString(), this);
    m_note->setObjectName(QStringLiteral("recipeNote"));
    layout->addWidget(m_note);

    layout->addWidget(new QLabel(QStringLiteral("Steps (untick those to leave out):"), this));
    m_steps = new QListWidget(this);
    m_steps->setObjectName(QStringLiteral("recipeSteps"));
    bool anyOnRows = false;
    for (int k = 0; k < steps.size(); ++k) {
        // Giving the list as parent appends the item, so row k is step k. chosenSteps() depends on
        // that order.
        auto* item =
            new QListWidgetItem(QStringLiteral("%1. %2").arg(k + 1).arg(steps[k]), m_steps);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // `onRows` may be shorter than `steps`: a step without an entry counts as not run on a
        // selection.
        anyOnRows = anyOnRows || (static_cast<std::size_t>(k) < onRows.size() && onRows[k]);
    }
    layout->addWidget(m_steps);
    layout->addWidget(wrappedLabel(
        QStringLiteral("A recipe names no file: each append or merge asks for its second log when "
                       "the recipe runs."),
        this));

    m_keepRows = new QCheckBox(
        QStringLiteral("Keep the selected rows of the commands run on a selection"), this);
    m_keepRows->setObjectName(QStringLiteral("recipeKeepRows"));
    m_keepRows->setEnabled(anyOnRows);
    layout->addWidget(m_keepRows);
    layout->addWidget(wrappedLabel(
        QStringLiteral("Without it, every command of the recipe runs on every row: the rows "
                       "selected today mean nothing in another day's log."),
        this));

    m_buttons = buttons(this, QStringLiteral("Save"));
    layout->addWidget(m_buttons);
    // Connected only now because update() uses m_buttons, and ticking the items above changes
    // them: an earlier connection would call update() before the button box exists.
    connect(m_name, &QLineEdit::textChanged, this, [this] { update(); });
    connect(m_steps, &QListWidget::itemChanged, this, [this] { update(); });
    resize(640, 480);
    update();
}

QString RecipeSaveDialog::name() const {
    // ".json" is added to the name; one typed is not added twice.
    QString typed = m_name->text().trimmed();
    // "day.json" loses its last 5 characters and gives "day", and so does "day.JSON". The trim
    // afterwards takes the blank that "day .json" leaves behind. Only one extension goes:
    // "day.json.json" gives "day.json".
    if (typed.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        typed.chop(5);
    return typed.trimmed();
}

// One entry for each step given to the constructor, in the same order, so the caller can match
// them by index.
std::vector<bool> RecipeSaveDialog::chosenSteps() const {
    std::vector<bool> chosen;
    for (int k = 0; k < m_steps->count(); ++k)
        chosen.push_back(m_steps->item(k)->checkState() == Qt::Checked);
    return chosen;
}

bool RecipeSaveDialog::keepsRows() const {
    // A disabled box counts as not ticked, so the answer can be true only when some step ran on a
    // selection.
    return m_keepRows->isEnabled() && m_keepRows->isChecked();
}

// This hides QWidget::update(): inside this class a plain update() refreshes the note and the Save
// button and requests no repaint.
void RecipeSaveDialog::update() {
    const QString typed = name();
    const bool good = isRecipeName(str(typed));
    // The order matters: an empty name gets the prompt rather than the rule about dots and
    // slashes, and a name is looked up among the existing recipes only once it is a good one.
    // Replacing a recipe is announced here but does not disable Save.
    if (typed.isEmpty())
        m_note->setText(QStringLiteral("Type a name for the recipe."));
    else if (!good)
        m_note->setText(QStringLiteral("A recipe's name cannot start with a dot or hold / or \\."));
    else if (m_existing.contains(typed))
        m_note->setText(QStringLiteral("Replaces the recipe \"%1\".").arg(typed));
    else
        m_note->setText(QStringLiteral("File: %1")
                            .arg(QDir::toNativeSeparators(
                                QDir(m_folder).filePath(typed + QStringLiteral(".json")))));
    const std::vector<bool> chosen = chosenSteps();
    const bool anyStep = std::find(chosen.begin(), chosen.end(), true) != chosen.end();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(good && anyStep);
}

// ---- Apply recipe…: the choice -------------------------------------------------

RecipePickDialog::RecipePickDialog(const QStringList& names, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Apply recipe"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Recipe to run on the open log:"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("recipeList"));
    m_list->addItems(names);
    // With a current row from the start, Apply has an answer without a click. An empty list has no
    // current item, and chosen() then gives the empty text.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    auto* box = buttons(this, QStringLiteral("Apply"));
    // A button with the action role neither accepts nor rejects the dialog by itself, so it needs
    // its own connection.
    auto* other = box->addButton(QStringLiteral("Other file…"), QDialogButtonBox::ActionRole);
    other->setObjectName(QStringLiteral("recipeOtherFile"));
    connect(other, &QPushButton::clicked, this, [this] {
        // The dialog ends as accepted, just as with Apply; this flag is all that tells the two
        // apart.
        m_otherFile = true;
        accept();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(box);
    resize(420, 360);
}

QString RecipePickDialog::chosen() const {
    const QListWidgetItem* item = m_list->currentItem();
    // The flag comes before the list, where a row usually stays selected after "Other file…" is
    // clicked.
    return m_otherFile || !item ? QString() : item->text();
}

// ---- before a recipe runs ----------------------------------------------------------

RecipeRunDialog::RecipeRunDialog(const QString& recipeName, const QStringList& steps,
                                 const QStringList& whyNot, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Apply recipe \"%1\"").arg(recipeName));
    // The number of steps with a reason against them, compared with `count`, settles the summary,
    // the text of the OK button and whether it is enabled. With 2 of 5 the button reads "Run the
    // rest"; with 5 of 5 it is disabled.
    int cannot = 0;
    for (const QString& why : whyNot)
        cannot += why.isEmpty() ? 0 : 1;
    const int count = static_cast<int>(steps.size());
    QString summary;
    if (cannot == 0 && count == 1)
        summary = QStringLiteral("The recipe's one step runs on this log; Undo takes it back.");
    else if (cannot == 0)
        summary = QStringLiteral("The recipe's %1 steps run on this log as one step, which Undo "
                                 "takes back.")
                      .arg(count);
    else if (cannot < count)
        summary = QStringLiteral("%1 of the recipe's %2 steps cannot run on this log. Run the rest "
                                 "as one step, which Undo takes back, or cancel.")
                      .arg(cannot)
                      .arg(count);
    else
        summary = QStringLiteral("No step of this recipe can run on this log.");
    auto* layout = new QVBoxLayout(this);
    auto* label = wrappedLabel(summary, this);
    label->setObjectName(QStringLiteral("recipeSummary"));
    layout->addWidget(label);

    auto* tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("recipeSteps"));
    tree->setColumnCount(2);
    tree->setHeaderLabels({QStringLiteral("Step"), QStringLiteral("On this log")});
    tree->setRootIsDecorated(false);
    for (int k = 0; k < count; ++k) {
        // A step beyond the end of `whyNot` is shown as one that runs.
        const QString why = k < whyNot.size() ? whyNot[k] : QString();
        auto* item = new QTreeWidgetItem(
            tree, {QStringLiteral("%1. %2").arg(k + 1).arg(steps[k]),
                   why.isEmpty() ? QStringLiteral("runs") : QStringLiteral("cannot run: ") + why});
        if (!why.isEmpty())
            item->setForeground(1, QColor(0xe0, 0x60, 0x60));
    }
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(tree);

    auto* box = buttons(this, cannot == 0 ? QStringLiteral("Run") : QStringLiteral("Run the rest"));
    // With no steps at all this is 0 < 0, so the button is disabled then too.
    box->button(QDialogButtonBox::Ok)->setEnabled(cannot < count);
    layout->addWidget(box);
    resize(760, 420);
}

} // namespace rowmend
