/*
 * Rewrites the cells of one column with a fixed text, another case, a replacement, a path removed,
 * a character range or a track list. The text functions take a view and return a new string
 * without touching the document. The commands wrap them in a callback for changeCells, which
 * checks the column name and has rewriteColumn apply the callback to the target rows. Character
 * ranges are read once from the typed fields, then applied to each cell in code points rather than
 * bytes.
 */
#include "commands/transforms.h"

#include "commands/celltext.h"
#include "commands/rewrite.h"
#include "document/casemap.h"
#include "document/filenames.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace rowmend {
namespace {

// Byte offset of code point `index`, or text.size() when the text is shorter.
std::size_t byteOffsetOf(std::string_view text, std::size_t index) {
    // Counts only bytes that start a code point: in "aéb", index 2 is byte 3, because "é" takes
    // two bytes.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (startsCodePoint(text[i]) && seen++ == index)
            return i;
    return text.size();
}

// A whole decimal number with blanks around it and an optional sign, as the
// range fields have always been read; beyond 64 bits it saturates, since any
// such position lies past the end of every cell.
std::optional<std::int64_t> readWhole(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    // The sign is taken off by hand because std::from_chars accepts no "+". A second sign, as in
    // "+-5", then fails the digit test.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // std::from_chars would stop at the first other character and read "12a" as 12; this test
    // refuses such text whole.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow std::from_chars leaves the value as it was, here 0, so the limit is set
    // explicitly. Its negative fits 64 bits as well.
    if (read.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<std::int64_t>::max();
    return negative ? -value : value;
}

// Runs `change` on the cell of every target row in the first column named
// `column`; "none" or a name no column has is refused quietly. `command`
// names the command where it is refused.
template <typename Change>
CommandResult changeCells(Ale& ale, std::string_view command, std::string_view column,
                          const std::vector<std::size_t>& rows, Change change) {
    if (CommandResult check = checkColumnChoice(ale, column); !check.ok)
        return check;
    const auto col = static_cast<std::size_t>(chosenColumn(ale, column));
    // The callback returns a filled optional for every row, so these commands never ask for a cell
    // to be left out.
    return rewriteColumn(ale, command, col, rows, [&](std::size_t row) {
        return std::optional(change(ale.cell(col, row)));
    });
}

} // namespace

std::string changeCase(std::string_view text, bool upper) {
    return mappedCase(text, upper ? CaseMapping::Upper : CaseMapping::Lower);
}

std::string replaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
    std::string out;
    if (find.empty()) {
        // The replacement goes before each character and once at the end: "ab" with "-" gives
        // "-a-b-", which is 2 + 3 * 1 = 5 bytes.
        out.reserve(text.size() + (codePointCount(text) + 1) * replacement.size());
        out.append(replacement);
        for (std::size_t i = 0; i < text.size();) {
            // Takes the continuation bytes along with the first byte, so nothing is put inside a
            // character.
            std::size_t next = i + 1;
            while (next < text.size() && !startsCodePoint(text[next]))
                ++next;
            out.append(text.substr(i, next - i));
            out.append(replacement);
            i = next;
        }
        return out;
    }
    // Valid UTF-8 only matches at code point starts, so a byte search never
    // splits a character.
    std::size_t from = 0;
    // The search goes on behind the match in the old text and never looks at what was put in:
    // "aaa" with "aa" replaced by "b" gives "ba", and replacing "a" by "aa" still ends.
    for (std::size_t at; (at = text.find(find, from)) != std::string_view::npos;) {
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + find.size();
    }
    out.append(text.substr(from));
    return out;
}

std::string removePath(std::string_view text, bool removeExtension, bool windowsRules) {
    std::string_view name = text;
    if (windowsRules) {
        // The drive goes first because "C:clip.mov" holds no separator and would otherwise keep
        // its "C:".
        const bool drive =
            name.size() >= 2 && name[1] == ':' &&
            ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
        if (drive)
            name.remove_prefix(2);
    }
    // Without the Windows rules a backslash is an ordinary character of the name. A text that ends
    // in a separator, such as "clips/", leaves an empty name.
    const std::size_t separator = name.find_last_of(windowsRules ? "/\\" : "/");
    if (separator != std::string_view::npos)
        name.remove_prefix(separator + 1);
    // The name holds no "/" any more, so the extension rule sees it whole.
    return removeExtension ? stemOf(name) : std::string(name);
}

CharRange readCharRange(std::string_view firstchar, std::string_view lastchar) {
    CharRange range;
    const std::optional<std::int64_t> first = readWhole(firstchar);
    // Positions are typed from 1 and kept from 0: "3" gives start 2. Unreadable text and numbers
    // below 2 leave the default start.
    if (first && *first > 1)
        range.start = static_cast<std::size_t>(*first - 1);
    // Needs no shift, since a last position counted from 1 equals an exclusive end counted from 0:
    // first 3 and last 5 keep "cde" of "abcdef".
    range.end = readWhole(lastchar);
    return range;
}

std::string firstcharText(const CharRange& range) {
    return std::to_string(range.start + 1);
}

std::string keepChars(std::string_view text, const CharRange& range) {
    if (!range.end) {
        const std::size_t from = range.start == 0 ? 0 : byteOffsetOf(text, range.start);
        return std::string(text.substr(from));
    }
    std::int64_t end = *range.end;
    // In "abcdef" an end of -2 becomes 6 - 2 = 4; an end of -9 stops at 0, so nothing is kept.
    if (end < 0) // counted from the end of the cell
        end = std::max<std::int64_t>(0, static_cast<std::int64_t>(codePointCount(text)) + end);
    // Must come before the subtraction below: with the end ahead of the start, to - from would
    // wrap and keep the rest of the cell. The end is not negative here, so the cast keeps its
    // value.
    if (static_cast<std::uint64_t>(end) <= range.start)
        return {};
    // For a cell shorter than the start, both offsets are its size, and the result is empty.
    const std::size_t from = byteOffsetOf(text, range.start);
    const std::size_t to = byteOffsetOf(text, static_cast<std::size_t>(end));
    return std::string(text.substr(from, to - from));
}

std::string trackText(const std::vector<bool>& tracklist) {
    std::string text;
    // Entry 0 is "V" and entry n is "A" with its number, so entries 0, 1 and 3 set give "VA1A3".
    // Entries past 24 are ignored.
    for (std::size_t n = 0; n < tracklist.size() && n <= 24; ++n) {
        if (!tracklist[n])
            continue;
        if (n == 0)
            text += 'V';
        else
            text += 'A' + std::to_string(n);
    }
    return text;
}

// Digits from separate groups run together: "A1-07" gives "107".
std::string digitsOnly(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

CommandResult setText(Ale& ale, std::string_view column, const std::vector<std::size_t>& rows,
                      std::string_view text) {
    return changeCells(ale, "Set text", column, rows, [&](std::string_view) { return text; });
}

CommandResult setCase(Ale& ale, std::string_view column, const std::vector<std::size_t>& rows,
                      bool upper) {
    return changeCells(ale, upper ? "Upper case" : "Lower case", column, rows,
                       [&](std::string_view cell) { return changeCase(cell, upper); });
}

CommandResult replaceText(Ale& ale, std::string_view column, const std::vector<std::size_t>& rows,
                          std::string_view find, std::string_view replacement) {
    return changeCells(ale, "Replace", column, rows,
                       [&](std::string_view cell) { return replaceAll(cell, find, replacement); });
}

CommandResult removePaths(Ale& ale, std::string_view column, const std::vector<std::size_t>& rows,
                          bool removeExtension, bool windowsRules) {
    return changeCells(ale, "Remove path", column, rows, [&](std::string_view cell) {
        return removePath(cell, removeExtension, windowsRules);
    });
}

CharRangeResult keepCharRange(Ale& ale, std::string_view column,
                              const std::vector<std::size_t>& rows, std::string_view firstchar,
                              std::string_view lastchar) {
    const CharRange range = readCharRange(firstchar, lastchar);
    CharRangeResult result;
    static_cast<CommandResult&>(result) =
        changeCells(ale, "Character range", column, rows,
                    [&](std::string_view cell) { return keepChars(cell, range); });
    // After success the field gets the start as it was understood, so "+3" comes back as "3";
    // after a refusal it keeps what was typed.
    result.firstchar = result.ok ? firstcharText(range) : std::string(firstchar);
    return result;
}

CommandResult checkTracks(const Ale& ale) {
    if (chosenColumn(ale, kTracksColumn) < 0)
        return CommandResult::refused(std::string(kNoTracksMessage), true);
    return {};
}

CommandResult writeTracks(Ale& ale, const std::vector<std::size_t>& rows,
                          const std::vector<bool>& tracklist) {
    // Asked before changeCells so that a missing tracks column is refused with kNoTracksMessage
    // instead of the general column refusal.
    if (CommandResult check = checkTracks(ale); !check.ok)
        return check;
    const std::string text = trackText(tracklist);
    return changeCells(ale, "Tracks", kTracksColumn, rows, [&](std::string_view) { return text; });
}

} // namespace rowmend
