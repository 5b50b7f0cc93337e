#pragma once

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QString>

#include <filesystem>
#include <memory>

#include "app/appcontext.h"
#include "app/dialogprovider.h"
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

class QCloseEvent;
class QContextMenuEvent;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QResizeEvent;
class QTableView;
class Ui_MainWindow;

namespace rowmend {

class AleModel;

// The one main window: the tool panel above the table. It owns the
// preferences for its whole life, fills the form from them at start-up,
// stores the geometry and writes the preferences when it closes, and is the
// single place through which the program talks to the user (warnuser, the
// preview line).
class Mywindow : public QMainWindow {
    Q_OBJECT

public:
    explicit Mywindow(AppContext context, QWidget* parent = nullptr);
    ~Mywindow() override;

    // The per-user data folder of the preferences and view presets.
    static std::filesystem::path dataFolder();

    Prefs& preferences() { return prefs; }
    const AppContext& context() const { return m_context; }
    DialogProvider& dialogs() { return *m_dialogs; }
    // Tests hand in scripted dialogs; the window owns them from then on.
    void setDialogs(std::unique_ptr<DialogProvider> dialogs);

    // The modal message box over the window; every warning goes through it.
    void warnuser(const QString& thetext, const QString& thekind = QStringLiteral("Warning"));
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

    // Undo and redo. setUndo is false when the command must not run.
    bool setUndo();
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
    // The given document columns, or with none the column chosen in the
    // delete list.
    void deletecolumn(const std::vector<std::size_t>& columns = {});
    void renamecolumn();
    void addcolumn();
    void copySelection();
    void pasteSelection();

    // Column operations. getSelection gives the target rows of a column: the
    // selected rows in it, else every row.
    std::vector<std::size_t> getSelection(int column) const;
    void forcetext();
    void forcecase();
    void replace();
    void removepath();
    void limitedchars();
    void forcetracks();
    void alltracks();
    void notracks();
    void displaytracks();
    void pickTrack(int n);
    void setcase();
    void toggle_remove_extention();
    void setval(const QString& objectName);
    void setmerge();
    void timecodeoperator(const QString& text);
    void showFrameStuff();
    void digitamount(const QString& text);
    void editTC(const QString& text);
    void settimecode();
    void set_23976();
    void set_24();
    void set_25();
    void set_2997df();
    void set_2997ndf();
    void set_30();
    void set_47952();
    void set_48();
    void set_50();
    void set_5994df();
    void set_5994ndf();
    void set_60();
    void set_autoswitch();
    void cleanFPSmenu();
    void setcolorsys();

    // Saving and the output settings.
    void saveale();
    void setheaderformat(const QString& text);
    void setheaderfps(const QString& text);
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
    using RowList = const std::vector<std::size_t>&;
    struct RateEntry {
        const char* action;
        const char* value;
        void (Mywindow::*handler)();
    };
    // The Setup menu's frame-rate entries, the setting and handler of each.
    static const std::vector<RateEntry>& rateEntries();

    void restorePos();
    void connectColumnCommands();
    void connectEditing();
    // The selected cells in the order the view lists them, hidden ones left out.
    Selection selectedCells() const;
    // The shape of every column command: an undo step, the command on the
    // target rows of `column`, the table shown again, and what it had to say.
    // False when the command did not run or refused.
    bool runColumnCommand(const std::string& column,
                          const std::function<CommandResult(Ale&, RowList)>& command);
    void setAllTracks(bool on);
    void setFrameRate(const char* value);
    void connectMenus();
    void setStartupState();
    void setupTable();
    void connectControls();
    void connectLineEdits();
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
    // "Saved <file>" in the preview line, or why not in a message.
    void reportSaved(const QString& what, const QString& file, const WriteResult& result);

    AppContext m_context;
    Prefs prefs;
    std::unique_ptr<Ui_MainWindow> ui;
    std::unique_ptr<DialogProvider> m_dialogs;
    LogDocument doc;
    AleModel* model = nullptr;
    // Work runs away from the event loop (runBusy); a close asked for
    // meanwhile comes once it is done.
    bool m_busy = false;
    bool m_closeWhenDone = false;
    // While layoutColumns sets the header up from the view.
    bool m_laying = false;
    // While the window is built, warnings wait here for the event loop.
    bool m_starting = true;
    QList<QPair<QString, QString>> m_startNotes;
};

} // namespace rowmend
