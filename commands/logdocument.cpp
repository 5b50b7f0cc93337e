/*
 * Carries the current log through opening, operations, undo, redo and saving, and keeps the state
 * around it in step. An operation is checked, snapshotted, run, recorded for the recipe and
 * followed by the column view before the listener hears of it. Undo and redo first fill a separate
 * log and move the count of applied steps, then a second half swaps that log in. The saved state
 * is compared with the log's present state to tell whether there are unsaved changes.
 */
#include "commands/logdocument.h"

#include "commands/panel.h"
#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/filenames.h"
#include "document/fileread.h"
#include "document/limits.h"
#include "document/openlog.h"
#include "document/savefile.h"
#include "prefs/keys.h"

#include <algorithm>
#include <system_error>

namespace rowmend {

namespace {

constexpr const char* kDefaultPreset = "all_headings";
constexpr std::string_view kPresetEnding = ".json";

} // namespace

LogDocument::LogDocument(Prefs& prefs, std::filesystem::path undoFolder, std::ostream& console)
    : m_prefs(prefs), m_console(console), m_undo(std::move(undoFolder)) {}

// ---- opening -------------------------------------------------------------

LoadResult LogDocument::read(Ale& into, const std::filesystem::path& file) const {
    return readLogFile(into, file, m_prefs.text(pref::aleinputencoding), m_console);
}

OpenMode LogDocument::adopt(Ale&& doc, OpenMode mode, const std::filesystem::path& file) {
    // The fallback comes first because the base name and the branch below both depend on the final
    // mode. Callers must use the returned mode, which can differ from the one they passed.
    if (mode != OpenMode::Open && !m_cur)
        mode = OpenMode::Open;
    m_prefs.set(pref::lastinputloc, file.parent_path().string());
    m_basename = nextBasename(mode, m_basename, file.filename().string());
    if (mode == OpenMode::Open) {
        m_cur = std::make_unique<Ale>(std::move(doc));
        m_savedState = m_cur->state();
        // A new current document starts with an empty recipe as well, since resetUndo clears both;
        // taking a second document leaves both alone.
        resetUndo();
        m_prefs.set(pref::headerlist,
                    dropMissingColumns(m_prefs.texts(pref::headerlist), m_cur->keys));
    } else {
        m_new = std::move(doc);
        m_newFile = file.string();
    }
    return mode;
}

LoadResult LogDocument::open(const std::filesystem::path& file, OpenMode mode) {
    // The file is read into a log of its own, so a failed read never reaches m_cur or m_new.
    Ale fresh;
    LoadResult result = read(fresh, file);
    if (result.goesOn)
        adopt(std::move(fresh), mode, file);
    return result;
}

// ---- operations ------------------------------------------------------------

void LogDocument::notify(const DocumentChange& change) const {
    // Calling an empty std::function throws, so a document without a listener has to skip the
    // call.
    if (m_listener)
        m_listener(change);
}

OperationResult LogDocument::apply(const Operation& op) {
    if (!m_cur)
        return OperationResult::from(CommandResult::refused("Nothing is loaded.", true));
    if (CommandResult check = checkOperation(*m_cur, m_new, op); !check.ok)
        return OperationResult::from(std::move(check));
    // The number of applied steps is the slot this operation will take in m_recorded. It is kept
    // now and used by record only once the operation has succeeded.
    const std::size_t position = m_applied;
    if (m_keepsUndo) {
        UndoResult snapshot;
        // The work fills a local through a reference, and its result is read straight after. A
        // SlowWork function must therefore have finished the work before it returns, even if it
        // runs it on another thread.
        const auto take = [&] { snapshot = m_undo.beginStep(*m_cur, operationName(op)); };
        if (m_slowWork)
            m_slowWork("Saving an undo step ...", take);
        else
            take();
        if (!snapshot.ok)
            return OperationResult::from(CommandResult::refused(
                "Could not save an undo step, so nothing was changed:\n" + snapshot.error));
    }
    // Both the recorded steps and the old column names have to be taken before runOperation, which
    // changes the log they are read from.
    std::vector<Operation> recorded = recordedSteps(*m_cur, op);
    const std::vector<std::string> before = m_cur->keys;
    OperationResult result = runOperation(*m_cur, m_new, op);
    if (!result.ok) {
        // Refused only once it ran (past the log's budget, out of memory):
        // the log is as it was, and so is its history.
        if (m_keepsUndo)
            m_undo.cancelStep();
        return result;
    }
    if (m_keepsUndo)
        m_undo.commitStep();
    record(position, std::move(recorded));
    const DocumentChange& change = result.change;
    // Changes to cells or rows alone leave the view as it is. For a rename in a log of three
    // columns, from becomes 0, 1, 2, so each view entry can follow its column by position although
    // the name differs.
    if (!change.replaced && (!change.columnsFrom.empty() || !change.renamed.empty())) {
        std::vector<std::optional<std::size_t>> from = change.columnsFrom;
        if (from.empty()) // renamed only: every column is where it was
            for (std::size_t c = 0; c < m_cur->columnCount(); ++c)
                from.emplace_back(c);
        followColumns(before, from);
    }
    notify(result.change);
    return result;
}

bool LogDocument::modified() const {
    // With no saved state to compare with, as after markUnsaved, a loaded log counts as modified.
    return m_cur && (!m_savedState || m_cur->state() != *m_savedState);
}

// ---- column view and presets ----------------------------------------------

std::filesystem::path LogDocument::presetFile(const std::string& name) const {
    return m_prefs.viewsFolder() / (name + std::string(kPresetEnding));
}

bool LogDocument::readPreset(const std::string& nameOrPath, std::string* damage) {
    std::string name = nameOrPath;
    if (!name.ends_with(kPresetEnding))
        name += kPresetEnding;
    // A name is a file name in the views folder, wherever the program runs;
    // only an absolute path names a file elsewhere.
    std::filesystem::path file = name;
    if (!file.is_absolute()) {
        // A relative name with a folder in it, such as "sub/wide", is refused, so a lookup by name
        // stays directly in the views folder.
        if (file.has_parent_path())
            return false;
        file = m_prefs.viewsFolder() / name;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    std::string text;
    std::string why;
    std::optional<ColumnView> view;
    if (readWholeFile(file, text, &why, kMaxPresetBytes)) {
        view = parsePreset(text);
        if (!view)
            why = "it is no view preset";
    } else {
        why = why.substr(why.rfind(": ") + 2);
    }
    if (!view) {
        // Only a file of the views folder is the program's to put aside.
        if (file.parent_path() == m_prefs.viewsFolder() && damage) {
            // Without a damage pointer the file stays where it is, because the caller could not be
            // told of the move. An empty path from keepAside selects the wording that it was left
            // in place.
            std::string error;
            const std::filesystem::path aside = keepAside(file, &error);
            *damage = "The view preset " + file.string() + " could not be read (" + why + "); " +
                      (aside.empty() ? "it is left as it is: " + error
                                     : "it was kept as " + aside.string() + ".");
        }
        return false;
    }
    m_view = std::move(*view);
    const std::string fileName = file.filename().string();
    // The ending was made sure of above, so cutting its five characters is in range: "wide.json"
    // is stored as "wide".
    m_prefs.set(pref::binview, fileName.substr(0, fileName.size() - kPresetEnding.size()));
    return true;
}

std::string LogDocument::newview(int tableWidth) {
    // The width is remembered even when there is no log yet, because followColumns uses it later
    // for new columns.
    m_tableWidth = tableWidth;
    if (!m_cur || m_cur->keys.empty())
        return {};
    m_view = defaultView(m_cur->keys, tableWidth);
    return savePreset(presetFile(kDefaultPreset));
}

std::string LogDocument::savePreset(std::filesystem::path file) {
    if (!m_view)
        return {};
    // The preset's name is the file name without ".json"; a file saved
    // under any other ending would never be listed.
    std::string fileName = file.filename().string();
    if (!fileName.ends_with(kPresetEnding)) {
        // The ending is added, not swapped: "wide.txt" becomes "wide.txt.json".
        fileName += kPresetEnding;
        file.replace_filename(fileName);
    }
    m_prefs.set(pref::binview, fileName.substr(0, fileName.size() - kPresetEnding.size()));
    const std::string text = presetText(*m_view);
    // What could not be read back is not written.
    if (text.size() > kMaxPresetBytes)
        return "Could not write " + file.string() + ": a preset of " +
               std::to_string(m_view->labels.size()) +
               " columns with names this long is larger than " + bytesText(kMaxPresetBytes) +
               ", the most a preset may be.";
    std::string error;
    saveFileAtomic(file, text, &error);
    return error;
}

// Inside this member the free function of the same name is hidden, so the call below needs its
// rowmend:: qualifier.
void LogDocument::followColumns(const std::vector<std::string>& before,
                                const std::vector<std::optional<std::size_t>>& from) {
    // A view that did not fit the columns before has nothing to carry over;
    // the display makes the default view then, as it always has.
    if (m_view && m_cur && fits(*m_view, before))
        m_view = rowmend::followColumns(*m_view, before, m_cur->keys, from, m_tableWidth);
}

bool LogDocument::viewNamesEveryColumn() const {
    if (!m_view || !m_cur)
        return false;
    const LabelIndex index(*m_view);
    for (const std::string& name : m_cur->keys)
        if (!index.shown(name))
            return false;
    return true;
}

// ---- undo and redo ----------------------------------------------------------

UndoResult LogDocument::setUndo() {
    // Before the first open there is nothing to take a snapshot of, and the
    // command that asked must not run.
    if (!m_cur)
        return {false, false, {}};
    const std::size_t position = m_applied;
    UndoResult result = m_undo.setUndo(*m_cur);
    // The caller's command is not known here, so the step gets an empty entry. Without it,
    // m_recorded would have fewer entries than there are undo steps, and a later Undo would take
    // the wrong operations out of the recipe.
    if (result.ok)
        record(position, {});
    return result;
}

UndoResult LogDocument::stepBack(Ale& restored) {
    if (!m_cur)
        return {};
    UndoResult result = m_undo.stepBack(*m_cur, restored, &m_fromShown);
    // A call that changed nothing must not move the count. The test against zero matters because
    // m_applied is unsigned and would wrap.
    if (result.ok && result.changed && m_applied > 0)
        --m_applied;
    return result;
}

UndoResult LogDocument::stepForward(Ale& restored) {
    if (!m_cur)
        return {};
    UndoResult result = m_undo.stepForward(*m_cur, restored, &m_fromShown);
    // The count stops at the number of recorded steps, so recipeSoFar and record find it within
    // m_recorded.
    if (result.ok && result.changed)
        m_applied = std::min(m_applied + 1, m_recorded.size());
    return result;
}

void LogDocument::finishRestore(Ale&& restored) {
    // The columns the step left to the current document move across now that
    // nothing shows it any more.
    if (m_cur) {
        // The shared columns still live in the current log, so they must move into restored before
        // the assignment below overwrites that log. The old names are moved out for the same
        // reason, as the view needs them to match columns.
        UndoHistory::takeShownColumns(*m_cur, restored, m_fromShown);
        const std::vector<std::string> before = std::move(m_cur->keys);
        *m_cur = std::move(restored);
        if (before != m_cur->keys)
            followColumns(before, columnsByName(before, m_cur->keys));
    }
    m_fromShown.clear();
    notify(DocumentChange::whole());
}

UndoResult LogDocument::bothHalves(UndoResult (LogDocument::*step)(Ale&)) {
    Ale restored;
    const UndoResult result = (this->*step)(restored);
    // The second half runs only when the step produced another log; otherwise restored is still
    // empty and would wipe the current one.
    if (result.changed)
        finishRestore(std::move(restored));
    return result;
}

UndoResult LogDocument::step_back() {
    return bothHalves(&LogDocument::stepBack);
}

UndoResult LogDocument::step_forward() {
    return bothHalves(&LogDocument::stepForward);
}

UndoResult LogDocument::resetUndo() {
    // The recorded operations go together with the snapshots, since positions in m_recorded stand
    // for steps of that history.
    m_recorded.clear();
    m_applied = 0;
    return m_undo.resetUndo();
}

// ---- saving -------------------------------------------------------------------

WriteResult LogDocument::saveAle(const std::filesystem::path& file) {
    if (!m_cur)
        return {false, 0, "nothing loaded!"};
    WriteResult result =
        writeAle(file, *m_cur, m_prefs.text(pref::headingFormat), m_prefs.text(pref::headingFPS),
                 m_prefs.text(pref::aleoutputencoding));
    if (result.ok) {
        // The saved file gives the log its new base name; saveCsv leaves the name alone and only
        // marks the log as saved.
        m_basename = stemOf(file.filename().string());
        m_savedState = m_cur->state();
    }
    return result;
}

WriteResult LogDocument::saveCsv(const std::filesystem::path& file) {
    if (!m_cur)
        return {false, 0, "nothing loaded!"};
    WriteResult result = writeCsv(file, *m_cur);
    if (result.ok)
        m_savedState = m_cur->state();
    return result;
}

} // namespace rowmend
