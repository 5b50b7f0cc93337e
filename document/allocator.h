#pragma once

namespace rowmend {

// The process's memory, as the two programs want it: linked into rowmend and
// rowmend-cli alone (and the benchmark that measures the window's open), so a
// library user or a test keeps the system's own allocator and settings.

enum class LargePages { Use, DoNotUse };

// Keeps the memory a document frees in the process for the next one instead
// of handing it back to the system at once. Each Undo, Redo and open builds a
// whole new document of a hundred megabytes or more while the old one is let
// go; on the virtual machines users run, fresh memory costs about 3 ms per MB
// the first time it is touched, so reusing the old pages is most of the speed
// of the next step. Called once at the start of a program; the process's
// size stays what its largest moment needed.
//
// With LargePages::Use, blocks of a quarter megabyte or more are also asked
// to be backed by 2 MB pages: one page fault where there were 512, and where
// each fault goes through a hypervisor a 2 MB page costs hardly more than a
// small one. A big log then reads a third faster into fresh memory, but the
// process holds some 20 MB more, since a large page is all there once any
// of it is touched.
// Every thread then takes its blocks from the one heap whose room is
// advised, as the reader threads of the window's worker must for their
// columns to get large pages.
void reuseFreedMemory(LargePages large);

} // namespace rowmend
