#pragma once

#include "commands/commandresult.h"
#include "document/ale.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// The single-column commands of the "Change Columns:" group and the pieces
// they are made of. Each command changes the cells of `rows` (see targetRows)
// in the first column named exactly `column`. "none" (no column chosen) and a
// column name no column has are refused quietly: the window has always
// stopped there without a word, and the message is for batch use.

// --- Cell transforms --------------------------------------------------------

// Full Unicode case mapping without language rules (root locale): one
// character may become several ("straße" gives "STRASSE").
std::string changeCase(std::string_view text, bool upper);

// Every occurrence of `find`, left to right without overlaps, replaced; the
// inserted text is not searched again. An empty `find` inserts the
// replacement before every character and after the last ("ab", "-" gives
// "-a-b-"; an empty cell becomes the replacement).
std::string replaceAll(std::string_view text, std::string_view find, std::string_view replacement);

#ifdef _WIN32
inline constexpr bool kWindowsPaths = true;
#else
inline constexpr bool kWindowsPaths = false;
#endif

// The last path component: what follows the last "/" (with `windowsRules`
// also "\" and a leading drive such as "C:"); a text ending in a separator
// gives the empty text. With `removeExtension` the extension of that name
// goes too, by the program's one extension rule (".cshrc" keeps its name, a
// name ending in "." loses the dot).
std::string removePath(std::string_view text, bool removeExtension,
                       bool windowsRules = kWindowsPaths);

// The characters a character range keeps, read from the "First char" and
// "Last char" texts.
struct CharRange {
    // First code point kept, 0-based: "First char" read as a whole number
    // minus 1; unreadable (empty) or below 1 gives 0.
    std::size_t start = 0;
    // One past the last code point kept: "Last char" read as a whole number
    // (a negative one counts from the end of each cell). Unreadable (empty)
    // means to the end of each cell.
    std::optional<std::int64_t> end;
};
CharRange readCharRange(std::string_view firstchar, std::string_view lastchar);

// What "First char" is rewritten to once the range is read: start + 1.
std::string firstcharText(const CharRange& range);

// The code points of `text` from range.start up to, not including, range.end,
// clipped to the text; an end at or before the start gives the empty text.
std::string keepChars(std::string_view text, const CharRange& range);

// The track text: "V" when entry 0 is set, then "A" and n for each set entry
// n from 1 to 24, no separator ("VA1A2"); nothing set gives the empty text.
// Missing entries count as not set.
std::string trackText(const std::vector<bool>& tracklist);

// The digits of a text in their order, everything else dropped (the filter of
// the "First char" and "Last char" fields: "1a2" gives "12").
std::string digitsOnly(std::string_view text);

// --- Column commands --------------------------------------------------------

// Each target cell becomes `text`, also when it is empty.
CommandResult setText(Ale& ale, std::string_view column, const std::vector<std::size_t>& rows,
                      std::string_view text);

// Each target cell in upper case (`upper`) or lower case.
CommandResult setCase(Ale& ale, std::string_view column, const std::vector<std::size_t>& rows,
                      bool upper);

// replaceAll on each target cell.
CommandResult replaceText(Ale& ale, std::string_view column, const std::vector<std::size_t>& rows,
                          std::string_view find, std::string_view replacement);

// removePath on each target cell.
CommandResult removePaths(Ale& ale, std::string_view column, const std::vector<std::size_t>& rows,
                          bool removeExtension, bool windowsRules = kWindowsPaths);

// keepChars on each target cell. `firstchar` is what "First char" should hold
// afterwards: rewritten as start + 1 when the command ran, as given when it
// was refused.
struct CharRangeResult : CommandResult {
    std::string firstchar;
};
CharRangeResult keepCharRange(Ale& ale, std::string_view column,
                              const std::vector<std::size_t>& rows, std::string_view firstchar,
                              std::string_view lastchar);

inline constexpr std::string_view kTracksColumn = "Tracks";
inline constexpr std::string_view kNoTracksMessage = "No Tracks header found!";

// Writes trackText(tracklist) into each target cell of the column "Tracks"
// (rows taken in that column). Without such a column the window has always
// redisplayed without a word or an undo step: refused quietly, with
// kNoTracksMessage for batch use.
CommandResult writeTracks(Ale& ale, const std::vector<std::size_t>& rows,
                          const std::vector<bool>& tracklist);
// What writeTracks refuses, asked without changing anything.
CommandResult checkTracks(const Ale& ale);

} // namespace rowmend
