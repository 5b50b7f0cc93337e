#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace rowmend {

// The undo snapshots of one process live in a folder of their own, so that
// what a crash, a kill or a power cut leaves behind can be told from what a
// running program still needs, and removed by the next start.
//
// The folder is "rowmend-PID" in the system's temporary folder (TMPDIR
// respected, looked up anew at every call), made for the user alone. The
// process holds a lock on the file ".lock" in it for as long as it runs; a
// folder whose lock no one holds belongs to a process that has ended.

// This process's folder, made (or taken over from an ended process of the
// same number) when needed; empty with a reason in *error when it cannot be.
std::filesystem::path processUndoFolder(std::string* error = nullptr);

// Removes the folders of ended processes from the temporary folder (`temp`,
// or the system's when empty): only folders of this user, named as ours, whose
// lock no one holds. Returns how many went.
std::size_t removeEndedUndoFolders(const std::filesystem::path& temp = {});

// Gives up this process's folder once it holds no snapshot any more (the
// window's close); one that still does is left for its history to empty.
void releaseProcessUndoFolder();

} // namespace rowmend
