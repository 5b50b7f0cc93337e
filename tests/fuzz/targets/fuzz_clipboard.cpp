// Paste: a clipboard text read into records and pasted into a small table
// at a corner the input picks. Records read from any text must come back the
// same from the block the program writes for them.
#include "commands/clipboardblock.h"
#include "fuzztarget.h"

using namespace rowmend;

ROWMEND_FUZZ_TARGET(clipboard) {
    const auto records = readClipboardBlock(input);
    if (readClipboardBlock(writeClipboardBlock(records)) != records)
        fuzz::fault("a block does not read back from its own text");
    Ale ale;
    ale.initcontent({"Name", "Tape", "Start"});
    for (int r = 0; r < 4; ++r)
        ale.setcontent({"n", "t", "s"});
    const std::size_t corner = input.size() % 12;
    pasteBlock(ale, {{corner / 3, corner % 3}}, input);
    fuzz::checkLoad(ale, {true, {}});
    if (ale.rowCount() != 4 || ale.columnCount() != 3)
        fuzz::fault("a paste changed the size of the table");
}
