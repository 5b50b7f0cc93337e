#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/ale.h"

namespace rowmend {

// What an undo operation did: ok is false with a reason when a snapshot could
// not be written or read back; changed says the document was replaced, so the
// window must redisplay it.
struct UndoResult {
    bool ok = true;
    bool changed = false;
    std::string error;
};

// Columns of a restored document still to be taken from the shown one: the
// restored document's column `restored` is the shown document's `shown`.
struct ShownColumn {
    std::size_t restored;
    std::size_t shown;
};
using ShownColumns = std::vector<ShownColumn>;

// The undo stack of the current document: whole-document snapshots in temporary
// ".und" files, in the process's undo folder. undoPos p runs from 0 to n (the number of snapshots);
// at p == n the shown document is newer than every snapshot, below n it is the one restored from
// snapshot p.
class UndoHistory {
public:
    // Snapshots go to `folder`; empty means the process's undo folder in the
    // system's temporary folder (processUndoFolder).
    explicit UndoHistory(std::filesystem::path folder = {}) : m_folder(std::move(folder)) {}
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    // The snapshot files belong to this history alone; none outlives it.
    ~UndoHistory();

    // Snapshot of the document before a command changes it. After one or more
    // Undos the snapshots from the current position on are discarded first, so
    // the stack is at its end again. On failure nothing changes and the command
    // must not run. `name` names the step for people ("Set Tracks"): what an
    // Undo back to this snapshot undoes.
    UndoResult setUndo(const Ale& ale, std::string name = {});
    // setUndo in two halves, for a command that may still refuse once its
    // snapshot is taken: beginStep writes the snapshot and changes nothing
    // else; commitStep then makes it the last step (leaving the history after
    // the position, as setUndo does), or cancelStep removes it again, the
    // stack as it was before.
    UndoResult beginStep(const Ale& ale, std::string name);
    void commitStep();
    void cancelStep();
    // Undo. At the end of the stack the shown document is saved first, so Redo
    // can bring it back; when it has not changed since the last snapshot was
    // taken of it, that snapshot's file serves again and nothing is written.
    // The document to show goes into `restored`, which may be `shown` itself;
    // on failure `restored` is untouched. With two documents the save and
    // the restore run side by side.
    //
    // Columns the shown document holds unchanged since the snapshot was taken
    // are not read again: with `fromShown` given they are left empty in
    // `restored` and listed there, for takeShownColumns to move across once
    // nothing else looks at `shown`; without it they are copied. With one
    // document they are moved at once.
    UndoResult stepBack(const Ale& shown, Ale& restored, ShownColumns* fromShown = nullptr);
    UndoResult stepBack(Ale& ale) { return stepBack(ale, ale); }
    // Redo, with the shown document's unchanged columns taken as for Undo.
    UndoResult stepForward(const Ale& shown, Ale& restored, ShownColumns* fromShown = nullptr);
    UndoResult stepForward(Ale& ale) { return stepForward(ale, ale); }
    // Fills the columns of `restored` that a step left to the shown document,
    // moving them out of `shown` (copying where one column serves twice).
    static void takeShownColumns(Ale& shown, Ale& restored, const ShownColumns& fromShown);
    // Deletes every snapshot file it can and empties the stack. ok is false
    // when some file stayed on disk.
    UndoResult resetUndo();

    const std::vector<std::filesystem::path>& undolist() const { return m_undolist; }
    std::size_t undoPos() const { return m_undoPos; }
    // Whether Undo and Redo have a step to take, and the names of those
    // steps (empty when there is none, or the step was given no name).
    bool canUndo() const { return m_undoPos > 0; }
    bool canRedo() const { return m_undoPos + 1 < m_undolist.size(); }
    std::string undoName() const;
    std::string redoName() const;

private:
    // Writes a new snapshot file of a document in the state `state` and
    // appends it with the name of the step it undoes; on failure no file is
    // left. When the last snapshot holds that very state, its file is linked
    // under the new name instead.
    UndoResult appendSnapshot(const Ale& ale, const Ale::State& state, std::string name);
    // Reads snapshot `file`, made from a document in `fileState`, into
    // `restored`: the columns `shown` holds with the same content are left
    // empty and listed in `fromShown`, and the others carry the stamps they
    // had when the snapshot was taken.
    static UndoResult restoreFile(const Ale& shown, Ale& restored,
                                  const std::filesystem::path& file, const Ale::State& fileState,
                                  ShownColumns& fromShown);
    // restoreFile for snapshot `index`, then the shown columns given to the
    // caller or filled in.
    UndoResult restoreAt(const Ale& shown, Ale& restored, std::size_t index,
                         ShownColumns* fromShown);
    // Fills what restoreFile left empty, as stepBack's callers asked.
    static void finishColumns(const Ale& shown, Ale& restored, ShownColumns& taken,
                              ShownColumns* fromShown);
    // Deletes the files from index on and drops them from the list.
    void discardFrom(std::size_t index);

    std::filesystem::path m_folder;
    std::vector<std::filesystem::path> m_undolist;
    // The state of the document each file of the list was made from.
    std::vector<Ale::State> m_states;
    // The name of the step each file of the list undoes: the command that
    // ran after it was taken (empty for the shown document saved by Undo).
    std::vector<std::string> m_names;
    std::size_t m_undoPos = 0;
};

} // namespace rowmend
