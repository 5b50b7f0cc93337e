#pragma once

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QString>

#include <filesystem>
#include <memory>

#include "app/appcontext.h"
#include "app/dialogprovider.h"
#include "app/panel/panelhost.h"
#include "commands/check.h"
#include "commands/columnview.h"
#include "commands/commandresult.h"
#include "commands/logdocument.h"
#include "commands/openfiles.h"
#include "commands/selection.h"
#include "commands/undohistory.h"
#include "document/ale.h"
#include "prefs/prefs.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCloseEvent;
class QContextMenuEvent;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLineEdit;
class QResizeEvent;
class QTableView;
class Ui_MainWindow;

namespace rowmend {

class AleModel;
class CheckDialog;
class ColumnCommandsPanel;
class ColumnEditPanel;
class HeadingPanel;
class JoinPanel;
class TimecodePanel;
class ViewPanel;

// The one main window: the tool panel above the table. It owns the
// preferences for its whole life, fills the form from them at start-up,
// stores the geometry and writes the preferences when it closes, and is the
// single place through which the program talks to the user (warnuser, the
// preview line) and runs an operation on the open log. The groups of the
// panel are widgets of their own (app/panel/), each building its operations
// from its controls.
class Mywindow : public QMainWindow, public PanelHost {
    Q_OBJECT

public:
    explicit Mywindow(AppContext context, QWidget* parent = nullptr);
    ~Mywindow() override;

    // The per-user data folder of the preferences and view presets.
    static std::filesystem::path dataFolder();

    Prefs& preferences() override { return prefs; }
    const AppContext& context() const { return m_context; }
    DialogProvider& dialogs() { return *m_dialogs; }
    // Tests hand in scripted dialogs; the window owns them from then on.
    void setDialogs(std::unique_ptr<DialogProvider> dialogs);

    // The modal message box over the window; every warning goes through it.
    void warnuser(const QString& thetext,
                  const QString& thekind = QStringLiteral("Warning")) override;
    // Replaces the text of the preview line.
    void info_status(const QString& theText);
    void show_about();
    void open_the_manual();
    void open_file(const QString& thefile);
    // mainPos becomes [x, y, height, width]; columnwidth takes the table's
    // current column widths and never loses entries.
    void savePos();

    // The open log: the current document (none before the first open), the
    // second document of the last merge or append, the base name, the column
    // view and the undo history.
    LogDocument& document() { return doc; }
    Ale* currentDocument() { return doc.curAle(); }
    const Ale& secondDocument() const { return doc.newAle(); }
    const std::string& documentBasename() const { return doc.basename(); }
    QTableView* table() const;
    AleModel* tableModel() const { return model; }
    const std::optional<ColumnView>& columnView() const { return doc.viewdict(); }
    const UndoHistory& undoHistory() const { return doc.undo(); }

    // ---- the panel's host ----------------------------------------------
    bool hasDocument() const override { return doc.curAle() != nullptr; }
    RowSet rowsIn(std::string_view column) const override;
    // Runs an operation on the open log through LogDocument::apply: the
    // table follows what it changed (through the document's listener), and
    // a refusal or a note it has is shown.
    OperationResult run(const Operation& op) override;

    // What leaves the current document behind.
    enum class Leaving { Closing, OpeningAnother };
    // Whether the current document may go. Yes at once when it holds no
    // change since it was opened or last saved (changes that were all
    // undone count as none); otherwise the user is asked "Save changes to
    // <name> before closing?" (or "... before opening another log?"): it
    // may go after "Don't Save", or once Save ALE wrote it. "Cancel", or a
    // save that did not happen, keeps everything as it was. Every way of
    // closing the window or replacing its log asks here first.
    bool mayDocumentGo(Leaving why);

    // Opening (file dialog when path is empty).
    void picksource(const QString& path = QString(), OpenMode mode = OpenMode::Open);
    // The same for a path as the system names it: its bytes need not be
    // UTF-8. A log that a cut-off save left a recovery copy beside is only
    // read once the user chose it or that copy.
    void openPath(const std::filesystem::path& file, OpenMode mode = OpenMode::Open);
    // Opens one of the files found among paths; false when none was found.
    bool getfiles(const QStringList& paths, const QStringList& extensions);
    bool getfiles(const std::vector<std::filesystem::path>& paths,
                  const std::vector<std::string>& extensions);
    // What a drop of these local paths does (the command line's files too).
    bool openDropped(const QStringList& paths);
    bool openDropped(const std::vector<std::filesystem::path>& paths);

    // Combining logs: the second document below the current one, or merged
    // into it as the merge preferences say; the merge options dialog, whose
    // OK runs mergeFiles.
    void appendfile();
    void mergeFiles();
    void showMergeOptions();

    // Display and column views.
    void displayAle();
    void setIface();
    void newview();
    bool loadbinview(const QString& nameOrPath);
    void savebinview(const QString& name = QString());
    void setnewheaderpos();
    void setnewheadersize();
    std::vector<int> getorder() const;
    void setpref(const QString& name, const QString& text);
    void makepreviewcolumn();

    // Recipes (app/recipes.cpp): the recipe so far written to the recipes
    // folder, and a recipe run on the open log as one undo step.
    void saverecipe();
    void applyrecipe();

    // Undo and redo.
    void step_back();
    void step_forward();
    // Deletes every undo snapshot file and empties the stack.
    void resetUndo();

    // Editing the table.
    // A cell edited by hand: one undo step, that cell written into the
    // document. False when the edit was not taken.
    bool tablechanged(int row, int column, const QString& text);
    void contextmenu(const QPoint& globalPos);
    void sort();
    void delete_selected_rows();
    void delete_selected_columns();
    void copySelection();
    void pasteSelection();

    // The target rows of a column (document index, -1 for none): the
    // selected rows in it, else every row.
    std::vector<std::size_t> getSelection(int column) const;

    // The Setup menu's frame rate: the setting stored and its entry checked.
    void setFrameRate(const QString& value);
    void cleanFPSmenu();
    void setcolorsys();

    // Checking the log: "Check log" lists what the check finds (the frame
    // rate of the Setup menu, the ALE output encoding) in the check dialog,
    // whose findings show their cells; none before the first check.
    void checklog();
    CheckDialog* checkDialog() const { return m_checkDialog; }

    // Saving and the output settings. saveale says whether the file was written.
    bool saveale();
    void savecsv();
    void saveSearchtext();
    void setSearchOptions();
    void clipboard();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RateEntry {
        const char* action;
        const char* value;
    };
    // The Setup menu's frame-rate entries and the setting of each.
    static const std::vector<RateEntry>& rateEntries();

    void restorePos();
    // Start-up: the preference named by the field's object name after
    // "lineEdit_", when there is one, becomes its text.
    void showNamedPreference(QLineEdit* edit);
    void connectMenus();
    void connectPanel();
    void setStartupState();
    void setupTable();
    void connectControls();
    void connectEditing();
    // The selected cells in the order the view lists them, hidden ones left out.
    Selection selectedCells() const;
    // Makes these rows (document rows, ascending) the table's selection and
    // brings the first into view; none clears the selection.
    void selectRows(const std::vector<std::size_t>& rows);
    // What the document's listener does with a change: the table model's
    // signals, then the display of everything that follows the document.
    void documentChanged(const DocumentChange& change);
    // The display without rebuilding the table model: the view laid out,
    // the heading check, the column lists and the preview.
    void showDocument();
    // Undo and Redo say which step they take, and are enabled only with one;
    // the title carries the modified mark.
    void updateUndoActions();
    void updateTitle();
    // Runs work away from the event loop while the window shows a busy cursor,
    // and a progress dialog when it takes longer than half a second.
    void runBusy(const QString& label, const std::function<void()>& work);
    // Runs an Undo or Redo step through runBusy and shows what it brought.
    void restoreBusy(const QString& label, const QString& failure,
                     UndoResult (LogDocument::*step)(Ale&));
    // The preset list, the column-visibility list and the lists bound by name
    // to preferences.
    void refreshViewLists();
    // Lays the table's columns out by the view: order, widths, hidden ones.
    void layoutColumns();
    void refillColumnLists();
    void applyHeadingCheck();
    // Says so when a preset file could not be written.
    void reportPresetError(const std::string& error);
    // Asks for a file to save in a format, offering the base name with the
    // format's extension; the empty text when cancelled.
    QString askSaveName(const QString& caption, const char* folderKey, const QString& filter,
                        const QString& extension);
    // The check of the current document as Save ALE would write it.
    std::vector<Finding> checkCurrentLog();
    void showFindings(std::vector<Finding> findings);
    // Selects the cell of a finding of the check dialog, showing its column
    // when the view hides it.
    void goToFinding(int index);
    // Before Save ALE: true when the check finds no error, or when the user
    // saves anyway.
    bool saveDespiteErrors();
    // The recipe file the user picks for Apply recipe…; empty when cancelled.
    QString pickRecipe();
    // Asks for and reads the second log of each append and merge of a
    // recipe, in order; false (having said why) when one is not given.
    bool readSecondLogs(const Recipe& recipe, std::vector<LogDocument::SecondLog>& seconds);
    // "Saved <file>" in the preview line, or why not in a message.
    void reportSaved(const QString& what, const QString& file, const WriteResult& result);

    AppContext m_context;
    Prefs prefs;
    std::unique_ptr<Ui_MainWindow> ui;
    std::unique_ptr<DialogProvider> m_dialogs;
    LogDocument doc;
    AleModel* model = nullptr;
    // The groups of the panel, owned by the form.
    ColumnCommandsPanel* columnCommands = nullptr;
    ColumnEditPanel* columnEdit = nullptr;
    HeadingPanel* heading = nullptr;
    JoinPanel* join = nullptr;
    TimecodePanel* timecode = nullptr;
    ViewPanel* view = nullptr;
    // The table menu's entries.
    QAction* sortAction = nullptr;
    QAction* deleteRowsAction = nullptr;
    QAction* deleteColumnsAction = nullptr;
    // Work runs away from the event loop (runBusy); a close asked for
    // meanwhile comes once it is done.
    bool m_busy = false;
    bool m_closeWhenDone = false;
    // While layoutColumns sets the header up from the view.
    bool m_laying = false;
    // While the window is built, warnings wait here for the event loop.
    bool m_starting = true;
    QList<QPair<QString, QString>> m_startNotes;
    CheckDialog* m_checkDialog = nullptr;
};

} // namespace rowmend
