// Combining logs: a second log appended below the current one, or merged into
// it by text or by overlapping timecode, and the merge options dialog.
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "merge/merge.h"
#include "merge/merge_file_gui.h"
#include "prefs/keys.h"

#include <algorithm>

namespace rowmend {

namespace {

// The merge as the dialog left it in the preferences.
MergeOptions mergeOptions(const Prefs& prefs) {
    MergeOptions options;
    options.mergetype = prefs.integer(pref::mergetype);
    options.columnstocopy = prefs.texts(pref::columnstocopy);
    options.currentmergecolumn = prefs.text(pref::currentmergecolumn);
    options.targetmergecolumn = prefs.text(pref::targetmergecolumn);
    options.currentstart = prefs.text(pref::currentstart);
    options.currentend = prefs.text(pref::currentend);
    options.targetstart = prefs.text(pref::targetstart);
    options.targetend = prefs.text(pref::targetend);
    options.mergeIgnoreCase = prefs.flag(pref::mergeIgnoreCase);
    options.mergeIgnoreExtension = prefs.flag(pref::mergeIgnoreExtension);
    // A hand-edited negative count compares every character, as 0 does.
    options.mergeFirstChars =
        static_cast<std::size_t>(std::max(0, prefs.integer(pref::mergeFirstChars)));
    return options;
}

} // namespace

void Mywindow::appendfile() {
    if (doc.curAle())
        run(AppendOp{doc.secondFile()});
}

void Mywindow::mergeFiles() {
    // A merge that cannot run (a column it names is missing) says so and
    // changes nothing, not even the columns it would have added.
    if (!doc.curAle())
        return;
    // The rows that found no partner are what the user looks at next.
    const OperationResult result = run(MergeOp{doc.secondFile(), mergeOptions(prefs)});
    if (result.ok)
        selectRows(result.merge.unmatched);
}

void Mywindow::showMergeOptions() {
    if (!doc.curAle())
        return;
    Merge_file_gui dialog(
        prefs, doc.curAle()->keys, doc.newAle().keys, [this] { mergeFiles(); }, this);
    m_dialogs->runMergeDialog(dialog);
}

} // namespace rowmend
