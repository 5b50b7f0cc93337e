#include "commands/undohistory.h"

#include "commands/undofolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace rowmend {
namespace fs = std::filesystem;

namespace {

// A new, uniquely named empty file in `folder` (empty: the process's undo
// folder in the system's temporary folder, TMPDIR respected) whose name ends
// in ".und", readable and writable by the user alone.
bool makeSnapshotFile(const fs::path& folder, fs::path& out, std::string& error) {
    const fs::path dir = folder.empty() ? processUndoFolder(&error) : folder;
    if (dir.empty())
        return false;
    std::string name = (dir / "rowmend-XXXXXX.und").string();
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) {
        error =
            "Could not create an undo snapshot in " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    out = name;
    return true;
}

bool removeFile(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    return !ec;
}

} // namespace

UndoHistory::~UndoHistory() {
    resetUndo();
}

UndoResult UndoHistory::appendSnapshot(const Ale& ale, const Ale::State& state, std::string name) {
    UndoResult result;
    fs::path file;
    if (!makeSnapshotFile(m_folder, file, result.error)) {
        result.ok = false;
        return result;
    }
    // Snapshot files are never rewritten, so one file may stand under two
    // names: an unchanged document costs a link, not a write of its whole text.
    bool linked = false;
    if (!m_states.empty() && m_states.back() == state) {
        const fs::path link = file.string() + ".link";
        linked = ::link(m_undolist.back().c_str(), link.c_str()) == 0;
        if (linked && ::rename(link.c_str(), file.c_str()) != 0) {
            removeFile(link);
            linked = false;
        }
    }
    // The file mkstemps made is private to the user, as a snapshot of the
    // user's whole log in a shared folder must be; a link names an earlier one.
    if (!linked && !ale.backup(file, &result.error)) {
        removeFile(file);
        result.ok = false;
        return result;
    }
    m_undolist.push_back(file);
    m_states.push_back(state);
    m_names.push_back(std::move(name));
    return result;
}

void UndoHistory::discardFrom(std::size_t index) {
    for (std::size_t i = index; i < m_undolist.size(); ++i)
        removeFile(m_undolist[i]);
    m_undolist.resize(std::min(index, m_undolist.size()));
    m_states.resize(m_undolist.size());
    m_names.resize(m_undolist.size());
}

UndoResult UndoHistory::setUndo(const Ale& ale, std::string name) {
    UndoResult result = beginStep(ale, std::move(name));
    if (result.ok)
        commitStep();
    return result;
}

UndoResult UndoHistory::beginStep(const Ale& ale, std::string name) {
    // Written at the end of the list, whatever the position: a failed
    // snapshot, or a step taken back, leaves the stack as it was.
    return appendSnapshot(ale, ale.state(), std::move(name));
}

void UndoHistory::cancelStep() {
    if (m_undolist.empty())
        return;
    removeFile(m_undolist.back());
    m_undolist.pop_back();
    m_states.pop_back();
    m_names.pop_back();
}

void UndoHistory::commitStep() {
    if (m_undoPos + 1 < m_undolist.size()) {
        // Inside the stack: snapshot p holds the very document just saved again,
        // and the later ones belong to a history the command is about to leave.
        fs::path fresh = m_undolist.back();
        Ale::State state = std::move(m_states.back());
        std::string step = std::move(m_names.back());
        m_undolist.pop_back();
        m_states.pop_back();
        m_names.pop_back();
        discardFrom(m_undoPos);
        m_undolist.push_back(std::move(fresh));
        m_states.push_back(std::move(state));
        m_names.push_back(std::move(step));
    }
    m_undoPos = m_undolist.size();
}

UndoResult UndoHistory::restoreFile(const Ale& shown, Ale& restored, const fs::path& file,
                                    const Ale::State& fileState, ShownColumns& fromShown) {
    // A column of the snapshot with the stamp of one the shown document holds
    // has that column's very cells: it is not read again.
    std::unordered_map<std::uint64_t, std::size_t> held;
    for (std::size_t k = 0; k < shown.body.size(); ++k)
        if (!shown.body[k].empty())
            held.emplace(shown.body[k].stamp(), k);
    std::vector<std::size_t> knownRows(fileState.columns.size(), Ale::knownAbsent);
    fromShown.clear();
    for (std::size_t c = 0; c < fileState.columns.size(); ++c) {
        const auto at = held.find(fileState.columns[c]);
        if (at == held.end())
            continue;
        knownRows[c] = shown.body[at->second].size();
        fromShown.push_back({c, at->second});
    }
    UndoResult result;
    if (!restored.restore(file, &result.error, knownRows)) {
        fromShown.clear();
        result.ok = false;
        if (result.error.empty())
            result.error = "Could not read the undo snapshot " + file.string();
        return result;
    }
    if (restored.body.size() != fileState.columns.size()) {
        fromShown.clear();
        return {false, false,
                "Could not read the undo snapshot " + file.string() +
                    ": it does not hold the document it was made from"};
    }
    // The columns read afresh hold what the snapshot's document held, so they
    // carry its stamps on: a later step finds them as it would the originals.
    for (std::size_t c = 0; c < restored.body.size(); ++c)
        if (knownRows[c] == Ale::knownAbsent && !restored.body[c].empty())
            restored.body[c].adoptStamp(fileState.columns[c]);
    result.changed = true;
    return result;
}

void UndoHistory::takeShownColumns(Ale& shown, Ale& restored, const ShownColumns& fromShown) {
    // The last use of a shown column takes it; any use before that copies.
    std::vector<std::size_t> uses(shown.body.size());
    for (const ShownColumn& pair : fromShown)
        ++uses[pair.shown];
    for (const ShownColumn& pair : fromShown) {
        Column& from = shown.body[pair.shown];
        if (--uses[pair.shown] == 0)
            restored.body[pair.restored] = std::move(from);
        else
            restored.body[pair.restored] = from;
    }
}

void UndoHistory::finishColumns(const Ale& shown, Ale& restored, ShownColumns& taken,
                                ShownColumns* fromShown) {
    if (fromShown) {
        *fromShown = std::move(taken);
        return;
    }
    for (const ShownColumn& pair : taken)
        restored.body[pair.restored] = shown.body[pair.shown];
}

UndoResult UndoHistory::restoreAt(const Ale& shown, Ale& restored, std::size_t index,
                                  ShownColumns* fromShown) {
    ShownColumns taken;
    Ale back;
    UndoResult result = restoreFile(shown, back, m_undolist[index], m_states[index], taken);
    if (!result.ok)
        return result;
    if (&shown == &restored) {
        takeShownColumns(restored, back, taken);
    } else {
        finishColumns(shown, back, taken, fromShown);
    }
    restored = std::move(back);
    return result;
}

UndoResult UndoHistory::stepBack(const Ale& shown, Ale& restored, ShownColumns* fromShown) {
    if (m_undoPos == 0)
        return {};
    if (m_undoPos != m_undolist.size()) {
        UndoResult result = restoreAt(shown, restored, m_undoPos - 1, fromShown);
        if (result.ok)
            m_undoPos -= 1;
        return result;
    }
    // At the end of the stack the shown document is saved first, so Redo can
    // bring it back.
    const std::size_t previous = m_undoPos - 1;
    if (&shown == &restored) {
        const UndoResult saved = appendSnapshot(shown, shown.state(), {});
        if (!saved.ok)
            return saved;
        const UndoResult result = restoreAt(shown, restored, previous, fromShown);
        if (!result.ok) {
            discardFrom(m_undolist.size() - 1); // back to exactly where we were
            return result;
        }
        m_undoPos -= 1;
        return result;
    }
    // With two documents the save and the restore run side by side. The
    // saver appends to the lists, so the restore works on copies of what it
    // reads from them.
    const Ale::State shownState = shown.state();
    const fs::path previousFile = m_undolist[previous];
    const Ale::State previousState = m_states[previous];
    UndoResult saved;
    ShownColumns taken;
    Ale back;
    std::thread save([&] { saved = appendSnapshot(shown, shownState, {}); });
    UndoResult result = restoreFile(shown, back, previousFile, previousState, taken);
    save.join();
    if (!saved.ok)
        return saved;
    if (!result.ok) {
        discardFrom(m_undolist.size() - 1); // back to exactly where we were
        return result;
    }
    finishColumns(shown, back, taken, fromShown);
    restored = std::move(back);
    m_undoPos -= 1;
    return result;
}

std::string UndoHistory::undoName() const {
    return canUndo() ? m_names[m_undoPos - 1] : std::string();
}

std::string UndoHistory::redoName() const {
    return canRedo() ? m_names[m_undoPos] : std::string();
}

UndoResult UndoHistory::stepForward(const Ale& shown, Ale& restored, ShownColumns* fromShown) {
    if (m_undoPos + 1 >= m_undolist.size())
        return {};
    UndoResult result = restoreAt(shown, restored, m_undoPos + 1, fromShown);
    if (result.ok)
        m_undoPos += 1;
    return result;
}

UndoResult UndoHistory::resetUndo() {
    UndoResult result;
    // One file that cannot be deleted must not keep the others on disk.
    for (const auto& file : m_undolist) {
        if (!removeFile(file)) {
            result.ok = false;
            if (!result.error.empty())
                result.error += "\n";
            result.error += "Could not delete the undo snapshot " + file.string();
        }
    }
    m_undolist.clear();
    m_states.clear();
    m_names.clear();
    m_undoPos = 0;
    return result;
}

} // namespace rowmend
