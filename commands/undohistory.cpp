#include "commands/undohistory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace rowmend {
namespace fs = std::filesystem;

namespace {

// A new, uniquely named empty file in `folder` (empty: the system temporary
// folder, TMPDIR respected) whose name ends in ".und".
bool makeSnapshotFile(const fs::path& folder, fs::path& out, std::string& error) {
    std::error_code ec;
    const fs::path dir = folder.empty() ? fs::temp_directory_path(ec) : folder;
    if (ec) {
        error = "Could not find the temporary folder: " + ec.message();
        return false;
    }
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

UndoResult UndoHistory::appendSnapshot(const Ale& ale) {
    return appendSnapshot(ale, ale.state());
}

UndoResult UndoHistory::appendSnapshot(const Ale& ale, const Ale::State& state) {
    UndoResult result;
    fs::path file;
    if (!makeSnapshotFile(m_folder, file, result.error)) {
        result.ok = false;
        return result;
    }
    // Snapshot files are never rewritten, so one file may stand under two
    // names: an unchanged document costs a link, not a write of its whole text.
    bool linked = false;
    if (m_lastState && *m_lastState == state && !m_undolist.empty()) {
        const fs::path link = file.string() + ".link";
        linked = ::link(m_undolist.back().c_str(), link.c_str()) == 0;
        if (linked && ::rename(link.c_str(), file.c_str()) != 0) {
            removeFile(link);
            linked = false;
        }
    }
    if (!linked && !ale.backup(file, &result.error)) {
        removeFile(file);
        result.ok = false;
        return result;
    }
    // The snapshot holds the user's whole log; keep it private in a shared folder.
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ec);
    m_undolist.push_back(file);
    m_lastState = state;
    return result;
}

void UndoHistory::discardFrom(std::size_t index) {
    for (std::size_t i = index; i < m_undolist.size(); ++i)
        removeFile(m_undolist[i]);
    if (index < m_undolist.size())
        m_lastState.reset();
    m_undolist.resize(std::min(index, m_undolist.size()));
}

UndoResult UndoHistory::setUndo(const Ale& ale) {
    // Write first, so a failed snapshot leaves the stack as it was.
    UndoResult result = appendSnapshot(ale);
    if (!result.ok)
        return result;
    if (m_undoPos + 1 < m_undolist.size()) {
        // Inside the stack: snapshot p holds the very document just saved again,
        // and the later ones belong to a history the command is about to leave.
        fs::path fresh = m_undolist.back();
        std::optional<Ale::State> state = std::move(m_lastState);
        m_undolist.pop_back();
        discardFrom(m_undoPos);
        m_undolist.push_back(std::move(fresh));
        m_lastState = std::move(state);
    }
    m_undoPos = m_undolist.size();
    return result;
}

UndoResult UndoHistory::restoreAt(Ale& ale, std::size_t index) {
    return restoreFile(ale, m_undolist[index]);
}

UndoResult UndoHistory::restoreFile(Ale& ale, const fs::path& file) {
    UndoResult result;
    if (!ale.restore(file, &result.error)) {
        result.ok = false;
        if (result.error.empty())
            result.error = "Could not read the undo snapshot " + file.string();
        return result;
    }
    result.changed = true;
    return result;
}

UndoResult UndoHistory::stepBack(const Ale& shown, Ale& restored) {
    if (m_undoPos == 0)
        return {};
    if (m_undoPos == m_undolist.size()) {
        const std::size_t previous = m_undoPos - 1;
        const Ale::State state = shown.state();
        UndoResult saved;
        UndoResult result;
        Ale back;
        if (&shown != &restored) {
            // Two cores: the shown document is written while the one before
            // it is read; neither touches the other. The writer adds its file
            // to the list, which may move the list's names, so the reader
            // works from its own copy of the name it reads.
            const fs::path previousFile = m_undolist[previous];
            std::thread save([&] { saved = appendSnapshot(shown, state); });
            result = restoreFile(back, previousFile);
            save.join();
        } else {
            saved = appendSnapshot(shown, state);
            if (saved.ok)
                result = restoreAt(back, previous);
        }
        if (!saved.ok)
            return saved;
        if (!result.ok) {
            discardFrom(m_undolist.size() - 1); // back to exactly where we were
            return result;
        }
        restored = std::move(back);
        m_undoPos -= 1;
        return result;
    }
    UndoResult result = restoreAt(restored, m_undoPos - 1);
    if (result.ok)
        m_undoPos -= 1;
    return result;
}

UndoResult UndoHistory::stepForward(Ale& restored) {
    if (m_undoPos + 1 >= m_undolist.size())
        return {};
    UndoResult result = restoreAt(restored, m_undoPos + 1);
    if (result.ok)
        m_undoPos += 1;
    return result;
}

UndoResult UndoHistory::resetUndo() {
    UndoResult result;
    m_lastState.reset();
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
    m_undoPos = 0;
    return result;
}

} // namespace rowmend
