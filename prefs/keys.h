/*
 * Gives each stored setting one compile-time name and lists those that have a default value. The
 * merge dialog passes these constants to the preferences to read and write, and its lists reach
 * the same keys through their object names in the form, which the compiler cannot check. The
 * constants are plain character pointers, so comparing two of them with == compares addresses;
 * wrap one in a string view or a Qt string to compare the text.
 */
#pragma once

#include <array>
#include <string_view>

namespace rowmend::pref {

// The names of the preferences, as they stand in preferences.json. Code names
// a preference through these, so a misspelt key is a compile error rather
// than a setting that silently never changes.
inline constexpr const char* version = "version";
inline constexpr const char* colorsystem = "colorsystem";
inline constexpr const char* lastloc = "lastloc";
inline constexpr const char* lastinputloc = "lastinputloc";
inline constexpr const char* mainPos = "mainPos";
inline constexpr const char* columnwidth = "columnwidth";
inline constexpr const char* sourceSub = "sourceSub";
inline constexpr const char* headerlist = "headerlist";
// The spelling belongs to the key, here and in remove_extention below. Changing the string would
// look for another entry, and a value stored under this one would no longer be found.
inline constexpr const char* seperatorlist = "seperatorlist";
inline constexpr const char* searchlist = "searchlist";
inline constexpr const char* extract = "extract";
inline constexpr const char* replace = "replace";
// The constant cannot carry the key's own name, because delete is a reserved word in C++. The
// stored key remains "delete".
inline constexpr const char* deleteColumn = "delete";
inline constexpr const char* remove_path = "remove_path";
inline constexpr const char* remove_extention = "remove_extention";
inline constexpr const char* firstchar = "firstchar";
inline constexpr const char* lastchar = "lastchar";
inline constexpr const char* timecodesource = "timecodesource";
// The capital T counts: names in JSON are case-sensitive, and timecodesource above has no capital.
inline constexpr const char* timecodeTarget = "timecodeTarget";
inline constexpr const char* timecodeoperator = "timecodeoperator";
inline constexpr const char* timecodevalue = "timecodevalue";
inline constexpr const char* digitamount = "digitamount";
inline constexpr const char* headingFPS = "headingFPS";
inline constexpr const char* headingFormat = "headingFormat";
// This key and the five after it each hold one column name. The merge dialog picks a list's
// entries by the words inside the key: "current" offers the current log's columns, anything else
// the new log's. A renamed key must keep that word.
inline constexpr const char* currentmergecolumn = "currentmergecolumn";
inline constexpr const char* targetmergecolumn = "targetmergecolumn";
inline constexpr const char* currentstart = "currentstart";
inline constexpr const char* currentend = "currentend";
inline constexpr const char* targetstart = "targetstart";
// Its "end" without "current" makes the dialog offer "None" as well, which stands for a new log
// with start times only.
inline constexpr const char* targetend = "targetend";
// Holds a list of names, not a single text. Its order is the order of choosing, and the merge adds
// missing columns in that order.
inline constexpr const char* columnstocopy = "columnstocopy";
// A number that is also the index of the dialog's tab: 0 merges on text, 1 on overlapping
// timecode. Reordering the tabs would change what a stored value means.
inline constexpr const char* mergetype = "mergetype";
inline constexpr const char* mergeIgnoreCase = "mergeIgnoreCase";
inline constexpr const char* mergeIgnoreExtension = "mergeIgnoreExtension";
// A number, where the two keys above are flags. 0 compares whole cells; with 8, only the first
// eight characters of each key count, after the extension is cut and the case folded if those are
// on.
inline constexpr const char* mergeFirstChars = "mergeFirstChars";
inline constexpr const char* binview = "binview";
inline constexpr const char* aleinputencoding = "aleinputencoding";
inline constexpr const char* aleoutputencoding = "aleoutputencoding";
inline constexpr const char* clipboard = "clipboard";
inline constexpr const char* tracklist = "tracklist";
// The last entry of withDefaults below, whose size is written out. A new key with a default needs
// its constant, its place in that array and a size one higher: an entry too many does not compile,
// while a size too large compiles and leaves a null pointer at the end.
inline constexpr const char* uppercase = "uppercase";
// Not in the defaults: recomputed at every load from the data folder.
inline constexpr const char* viewpath = "viewpath";

// Every key with a default, in the order a fresh file lists them.
inline constexpr std::array<const char*, 41> withDefaults{version,
                                                          colorsystem,
                                                          lastloc,
                                                          lastinputloc,
                                                          mainPos,
                                                          columnwidth,
                                                          sourceSub,
                                                          headerlist,
                                                          seperatorlist,
                                                          searchlist,
                                                          extract,
                                                          replace,
                                                          deleteColumn,
                                                          remove_path,
                                                          remove_extention,
                                                          firstchar,
                                                          lastchar,
                                                          timecodesource,
                                                          timecodeTarget,
                                                          timecodeoperator,
                                                          timecodevalue,
                                                          digitamount,
                                                          headingFPS,
                                                          headingFormat,
                                                          currentmergecolumn,
                                                          targetmergecolumn,
                                                          currentstart,
                                                          currentend,
                                                          targetstart,
                                                          targetend,
                                                          columnstocopy,
                                                          mergetype,
                                                          mergeIgnoreCase,
                                                          mergeIgnoreExtension,
                                                          mergeFirstChars,
                                                          binview,
                                                          aleinputencoding,
                                                          aleoutputencoding,
                                                          clipboard,
                                                          tracklist,
                                                          uppercase};

} // namespace rowmend::pref
