// Reading a column view preset; one that reads must read back the same from
// the text the program would save for it.
#include "commands/columnview.h"
#include "fuzztarget.h"

using namespace rowmend;

ROWMEND_FUZZ_TARGET(preset) {
    const std::optional<ColumnView> view = parsePreset(std::string(input));
    if (!view)
        return;
    const std::optional<ColumnView> again = parsePreset(presetText(*view));
    if (!again || !(*again == *view))
        fuzz::fault("a preset does not read back from its own text");
    fits(*view, {"Name", "Tape", "Start"});
}
