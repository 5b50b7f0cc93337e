#pragma once

namespace rowmend {

// Keeps the memory a document frees in the process for the next one instead
// of handing it back to the system at once. Each Undo, Redo and open builds a
// whole new document of a hundred megabytes or more while the old one is let
// go; on the virtual machines users run, fresh memory costs about 3 ms per MB
// the first time it is touched, so reusing the old pages is most of the speed
// of the next step. Called once at the start of a program; the process's
// size stays what its largest moment needed.
void reuseFreedMemory();

} // namespace rowmend
