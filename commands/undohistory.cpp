#include "commands/undohistory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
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
    UndoResult result;
    fs::path file;
    if (!makeSnapshotFile(m_folder, file, result.error)) {
        result.ok = false;
        return result;
    }
    if (!ale.backup(file, &result.error)) {
        removeFile(file);
        result.ok = false;
        return result;
    }
    // The snapshot holds the user's whole log; keep it private in a shared folder.
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ec);
    m_undolist.push_back(file);
    return result;
}

void UndoHistory::discardFrom(std::size_t index) {
    for (std::size_t i = index; i < m_undolist.size(); ++i)
        removeFile(m_undolist[i]);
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
        m_undolist.pop_back();
        discardFrom(m_undoPos);
        m_undolist.push_back(std::move(fresh));
    }
    m_undoPos = m_undolist.size();
    return result;
}

UndoResult UndoHistory::restoreAt(Ale& ale, std::size_t index) {
    UndoResult result;
    if (!ale.restore(m_undolist[index], &result.error)) {
        result.ok = false;
        if (result.error.empty())
            result.error = "Could not read the undo snapshot " + m_undolist[index].string();
        return result;
    }
    result.changed = true;
    return result;
}

UndoResult UndoHistory::stepBack(const Ale& shown, Ale& restored) {
    if (m_undoPos == 0)
        return {};
    if (m_undoPos == m_undolist.size()) {
        UndoResult saved = appendSnapshot(shown);
        if (!saved.ok)
            return saved;
        UndoResult result = restoreAt(restored, m_undoPos - 1);
        if (result.ok)
            m_undoPos -= 1;
        else
            discardFrom(m_undolist.size() - 1); // back to exactly where we were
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
