// Restoring an undo snapshot. A damaged one must leave the document as it
// was; one that restores must come back the same from its own snapshot, as
// Undo after Undo would take it. The program writes snapshots of UTF-8 text
// only, and only those must come back byte for byte: the writer turns bytes
// that are no UTF-8 into U+FFFD.
#include "document/snapshot.h"
#include "document/utf8.h"
#include "fuzztarget.h"

using namespace rowmend;

namespace {

bool same(const Ale& a, const Ale& b) {
    return a.header == b.header && a.report == b.report && a.keys == b.keys && a.body == b.body;
}

} // namespace

ROWMEND_FUZZ_TARGET(snapshot) {
    Ale before;
    before.header = {"Heading"};
    before.initcontent({"Name", "Tape"});
    before.setcontent({"a", "b"});
    Ale ale = before;
    std::string error;
    if (!fromSnapshotText(ale, input, &error)) {
        if (!same(ale, before))
            fuzz::fault("a damaged snapshot changed the document");
        if (error.empty())
            fuzz::fault("a damaged snapshot without a reason");
        return;
    }
    fuzz::checkLoad(ale, {true, {}});
    if (!isValidUtf8(input))
        return;
    Ale again;
    if (!fromSnapshotText(again, snapshotText(ale), &error))
        fuzz::fault("the snapshot of a restored document does not restore: " + error);
    if (!same(again, ale))
        fuzz::fault("the snapshot of a restored document restores differently");
}
