#pragma once

#include "commands/columnview.h"
#include "commands/documentchange.h"
#include "commands/openfiles.h"
#include "commands/operation.h"
#include "commands/recipe.h"
#include "commands/runoperation.h"
#include "commands/undohistory.h"
#include "document/ale.h"
#include "document/encoding.h"
#include "document/loadresult.h"
#include "prefs/prefs.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace rowmend {

// The open log and everything that belongs to it rather than to a window: the
// current document `curAle`, the second document `newAle` of the last merge
// or append, the base name that titles it, the column view in force, the undo
// history and `lock`. A front end (the window, a script, a test) opens,
// changes, undoes and saves through it; it shows nothing and asks nothing.
//
// The slow steps (reading a file, an undo step) come in two halves where a
// front end wants to run them away from its event loop: the first half only
// reads the current document, so a view may keep showing it meanwhile; the
// second, quick half replaces it.
class LogDocument {
public:
    // The preferences live as long as the document; undoFolder is where the
    // undo snapshots go (empty: the process's undo folder, processUndoFolder); the readers'
    // console lines go to `console`.
    explicit LogDocument(Prefs& prefs, std::filesystem::path undoFolder = {},
                         std::ostream& console = std::cout);
    LogDocument(const LogDocument&) = delete;
    LogDocument& operator=(const LogDocument&) = delete;

    Prefs& prefs() { return m_prefs; }
    const Prefs& prefs() const { return m_prefs; }

    // Told of every change of the current document: an open, an operation,
    // an Undo or Redo. The window's table model and display hang here.
    using Listener = std::function<void(const DocumentChange&)>;
    void setListener(Listener listener) { m_listener = std::move(listener); }
    // How slow work that only reads the document runs (an undo snapshot):
    // given a label for people and the work. By default at once, in place;
    // the window runs it away from its event loop.
    using SlowWork = std::function<void(const std::string& label, const std::function<void()>&)>;
    void setSlowWork(SlowWork run) { m_slowWork = std::move(run); }
    // Batch use keeps no undo history: an operation then takes no snapshot.
    void setKeepsUndo(bool keeps) { m_keepsUndo = keeps; }

    // The current document; nullptr before the first successful open.
    Ale* curAle() { return m_cur.get(); }
    const Ale* curAle() const { return m_cur.get(); }
    // True with a current document that has columns: what the save commands need.
    bool hasColumns() const { return m_cur && !m_cur->keys.empty(); }
    const Ale& newAle() const { return m_new; }
    // The file the second document was read from.
    const std::string& secondFile() const { return m_newFile; }
    const std::string& basename() const { return m_basename; }

    // True while the program itself fills the table, so that its changes are
    // not taken for edits by hand.
    bool lock() const { return m_lock; }
    void setLock(bool locked) { m_lock = locked; }

    // ---- opening -------------------------------------------------------
    // Reads a log into `into` with the reader its extension picks and the
    // "Input:" encoding. Touches nothing of this document.
    LoadResult read(Ale& into, const std::filesystem::path& file) const;
    // Takes a document that was read well: as the new current document (a
    // fresh undo history, column choices it lacks dropped), or as the second
    // document of a merge or append (without a current document, a merge or
    // append opens instead). The base name and the remembered folder follow.
    // Returns the mode that was used.
    OpenMode adopt(Ale&& doc, OpenMode mode, const std::filesystem::path& file);
    // Both halves. A read that fails leaves everything as it was.
    LoadResult open(const std::filesystem::path& file, OpenMode mode = OpenMode::Open);

    // ---- operations ------------------------------------------------------
    // Checks the operation against the current document; when it will run,
    // takes the undo step named after it, runs it and tells the listener what
    // changed. When it added, removed or renamed columns, the column view
    // follows them first (followColumns): every other column keeps its
    // place, width and visibility, and the preset in force stays the
    // current one. A refused operation (no document, a column it names is
    // missing, the log would pass its budget, the snapshot could not be
    // written, ...) leaves everything as it was, the undo history included.
    // Appends and merges take the second document (newAle).
    OperationResult apply(const Operation& op);

    // Whether the current document differs from what was last opened or
    // saved (an Undo back to it counts as no difference).
    bool modified() const;
    // The current document differs from its file whatever it holds (one
    // read from a recovery copy of it, say).
    void markUnsaved() { m_savedState.reset(); }

    // ---- recipes (logdocument_recipe.cpp) --------------------------------
    // The recipe so far: every operation applied since the log was opened,
    // in order, as recordedSteps records it, and kept in step with the undo
    // history: an Undo takes out what its step applied, a Redo puts it back,
    // and a command after Undos drops what could have been redone. Appends
    // and merges carry the file they took; column commands their rows.
    std::vector<Operation> recipeSoFar() const;
    // The second log of an append or a merge of a recipe, as a front end
    // read it (read() above) and the file it came from.
    struct SecondLog {
        Ale log;
        std::filesystem::path file;
    };
    // Runs the steps as ONE undo step named `stepName` (an Undo takes them
    // all back): checked first as checkRecipe checks them, so a recipe none
    // of whose steps can run is refused and leaves no undo step; then each
    // step that can run runs in turn, each append or merge on the next of
    // `seconds` (which becomes the second document, as an open for a merge
    // or an append makes it). A step refused after all is left out and
    // noted. The listener hears of one change: the document replaced.
    RecipeRunResult applyRecipe(const std::string& stepName, std::vector<Operation> steps,
                                std::vector<SecondLog> seconds);

    // ---- column view and presets --------------------------------------
    std::optional<ColumnView>& viewdict() { return m_view; }
    const std::optional<ColumnView>& viewdict() const { return m_view; }
    // The preset file of a name: the views folder, the name and ".json".
    std::filesystem::path presetFile(const std::string& name) const;
    // Makes a preset the column view and its name `binview`: an absolute
    // path, else a name, only ever looked up in the views folder (".json"
    // added when missing). False, changing nothing, when it is missing or no
    // preset. A preset file there that cannot be read (damaged, unreadable,
    // larger than kMaxPresetBytes) is put aside, so that the default view
    // written next loses nothing of it; *damage then says so.
    bool readPreset(const std::string& nameOrPath, std::string* damage = nullptr);
    // The largest preset that is read, and written: the preset of a view of
    // 16,384 columns with names of up to some 190 bytes.
    static constexpr std::size_t kMaxPresetBytes = std::size_t{4} << 20;
    // The default view of the current document for a table this wide, saved
    // as the preset "all_headings", which becomes `binview`. Empty on
    // success, else why the preset file could not be written (the view is
    // in force all the same). Nothing happens without columns.
    std::string newview(int tableWidth);
    // Writes the view to a preset file whose name becomes `binview`; a name
    // without ".json" gets it. Empty on success, else why not.
    std::string savePreset(std::filesystem::path file);
    // True when the view has an entry for every column of the document.
    bool viewNamesEveryColumn() const;
    // The width of the table the view is shown in, which gives a new column
    // past the ninth its default width.
    void setTableWidth(int width) { m_tableWidth = width; }

    // ---- undo and redo -------------------------------------------------
    const UndoHistory& undo() const { return m_undo; }
    // A snapshot before a command; when it fails the command must not run.
    // Without a current document it fails with an empty error.
    UndoResult setUndo();
    // Undo and redo, first half: the document to show goes into `restored`,
    // but for the current document's columns it shares, which stay where they
    // are while the table may still show them.
    UndoResult stepBack(Ale& restored);
    UndoResult stepForward(Ale& restored);
    // Second half: those columns move across, and `restored` becomes the
    // current document; the column view follows its columns by name
    // (columnsByName). Called after every first half that changed it.
    void finishRestore(Ale&& restored);
    // Both halves at once.
    UndoResult step_back();
    UndoResult step_forward();
    UndoResult resetUndo();

    // ---- saving --------------------------------------------------------
    // Writes the current document as ALE with the stored output heading and
    // encoding; after a good write its name becomes the base name.
    WriteResult saveAle(const std::filesystem::path& file);
    WriteResult saveCsv(const std::filesystem::path& file);

private:
    UndoResult bothHalves(UndoResult (LogDocument::*step)(Ale&));
    // The view carried over from the columns `before` to the current ones.
    void followColumns(const std::vector<std::string>& before,
                       const std::vector<std::optional<std::size_t>>& from);
    void notify(const DocumentChange& change) const;
    // The operations of an undo step, put where it stands: at `position`,
    // the steps applied when it began.
    void record(std::size_t position, std::vector<Operation> operations);

    Prefs& m_prefs;
    std::ostream& m_console;
    std::unique_ptr<Ale> m_cur;
    Ale m_new;
    std::string m_newFile;
    std::string m_basename;
    std::optional<ColumnView> m_view;
    UndoHistory m_undo;
    // What the last first half of Undo or Redo left to the current document.
    ShownColumns m_fromShown;
    int m_tableWidth = 1535;
    bool m_lock = true;
    bool m_keepsUndo = true;
    // The current document as it was last opened or saved.
    std::optional<Ale::State> m_savedState;
    Listener m_listener;
    SlowWork m_slowWork;
    // The operations of each undo step, oldest first (one entry a step, an
    // empty one for a step that applied none), and how many of the steps are
    // applied: Undo counts one down, Redo one up. Those applied are the
    // recipe so far.
    std::vector<std::vector<Operation>> m_recorded;
    std::size_t m_applied = 0;
};

} // namespace rowmend
