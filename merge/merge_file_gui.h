#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class Ui_Dialog;

namespace rowmend {

class Prefs;

// The merge options dialog: the two kinds of merge as tabs, the match and
// range columns of both logs and the columns to copy from the new one. It
// keeps nothing of its own: every choice goes into the preferences the moment
// it is made, so a cancelled dialog still leaves them for the next merge. OK
// runs the merge it is given; the dialog knows no window.
class Merge_file_gui : public QDialog {
    Q_OBJECT

public:
    // currentNames and newNames: the column names of the two logs, in their
    // order. `merge` runs on OK, after the shown tab became `mergetype`.
    Merge_file_gui(Prefs& prefs, std::vector<std::string> currentNames,
                   std::vector<std::string> newNames, std::function<void()> merge,
                   QWidget* parent = nullptr);
    ~Merge_file_gui() override;

    // A click on a tab: its index becomes `mergetype`.
    void settab(int index);
    // A choice in the list of `role` (its object name after the first "_"):
    // the preference of that name becomes the text, except in the
    // columns-to-copy list, where "All", "None" or a name (marked " *" when
    // chosen) change the list of columns to copy.
    void setcombo(const QString& text, const QString& role);

public slots:
    void accept() override;
    void reject() override;

private:
    void fillList(QComboBox* box);
    // A choice in a list by its position, so that a column named like one of
    // the columns-to-copy list's own entries ("All", "None", a name ending in
    // " *") is taken for the column.
    void choose(QComboBox* box, int index);
    // Adds a name to the columns to copy, or removes its first occurrence.
    void setcopied(const std::string& name, bool chosen);
    // The columns to copy, as a line of text under the list and on the
    // "On Text" tab, so they show without opening the list.
    void showCopied();
    // The match options of the "On Text" tab: shown from the preferences,
    // and each change stored at once. mergeFirstChars holds the number of
    // the field while its box is ticked, 0 (all characters) otherwise.
    void showMatchOptions();
    void connectMatchOptions();
    void storeFirstChars();

    Prefs& m_prefs;
    std::vector<std::string> m_currentNames;
    std::vector<std::string> m_newNames;
    std::function<void()> m_merge;
    std::unique_ptr<Ui_Dialog> ui;
};

} // namespace rowmend
