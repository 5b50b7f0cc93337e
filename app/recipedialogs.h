#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace rowmend {

// The dialogs of the Edit menu's recipes. Each only shows and collects; the
// window reads what the user chose and does the work. Their controls have
// object names, so tests drive them as the user does.

// "Save recipe…": the name (".json" is added), the steps of the recipe so
// far with a check box each (all ticked), and whether the commands run on a
// selection keep their rows.
//
// Controls: "recipeName" (QLineEdit), "recipeNote" (QLabel: where it is
// saved, or why the name cannot be one), "recipeSteps" (QListWidget of
// checkable items), "recipeKeepRows" (QCheckBox, enabled only when a step ran
// on a selection), "buttonBox" (Save, Cancel; Save is enabled with a good
// name and a step ticked).
class RecipeSaveDialog : public QDialog {
    Q_OBJECT

public:
    // `steps`: each step in words; `onRows`: which of them ran on a
    // selection; `existing`: the recipes already in `folder`.
    RecipeSaveDialog(const QStringList& steps, const std::vector<bool>& onRows,
                     const QStringList& existing, const QString& folder, QWidget* parent = nullptr);

    QString name() const;
    std::vector<bool> chosenSteps() const;
    bool keepsRows() const;

private:
    void update();

    QStringList m_existing;
    QString m_folder;
    QLineEdit* m_name;
    QLabel* m_note;
    QListWidget* m_steps;
    QCheckBox* m_keepRows;
    QDialogButtonBox* m_buttons;
};

// "Apply recipe…", the choice: a recipe of the recipes folder, or another
// file. Controls: "recipeList" (QListWidget, the first one chosen),
// "recipeOtherFile" (QPushButton "Other file…", which closes the dialog
// asking for a file), "buttonBox" (Apply, Cancel).
class RecipePickDialog : public QDialog {
    Q_OBJECT

public:
    explicit RecipePickDialog(const QStringList& names, QWidget* parent = nullptr);

    // The recipe chosen; empty when another file is wanted.
    QString chosen() const;
    bool wantsOtherFile() const { return m_otherFile; }

private:
    QListWidget* m_list;
    bool m_otherFile = false;
};

// Before a recipe runs: its steps and, for each, whether it can run on this
// log and why not. Controls: "recipeSummary" (QLabel), "recipeSteps"
// (QTreeWidget with the columns "Step" and "On this log"), "buttonBox" (OK
// reads "Run", or "Run the rest" when some step cannot run, and is disabled
// when none can; Cancel).
class RecipeRunDialog : public QDialog {
    Q_OBJECT

public:
    // `whyNot`: for each step, the empty text when it can run, else why not.
    RecipeRunDialog(const QString& recipeName, const QStringList& steps, const QStringList& whyNot,
                    QWidget* parent = nullptr);
};

} // namespace rowmend
