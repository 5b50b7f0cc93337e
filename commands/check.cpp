/*
 * Checks a camera log against what an editing system needs to import it and what Save ALE would
 * change while writing it, and returns the faults as a list of findings. checkLog builds a
 * Checker, which looks up the columns once and then runs one method per group of rules over the
 * same read-only log. Each method appends to a shared list through add(), and run() sorts that
 * list at the end, so rules can run in any order. Timecode rules first settle one frame rate for
 * the whole log and then compare cells as frame counts. The rules about the heading and about
 * written text run only when the options name an encoding.
 */
#include "commands/check.h"

#include "document/alefile.h"
#include "document/aleheading.h"
#include "document/encoding.h"
#include "document/excerpt.h"
#include "document/lines.h"
#include "document/utf8.h"
#include "timemath/timecode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

namespace rowmend {
namespace {

// ruleInfo() indexes this table with the enumerator's value, so the entries must stand in the
// order in which CheckRule declares them. An entry out of place would give findings the wrong name
// and severity without any error from the compiler.
constexpr std::array<RuleInfo, kCheckRuleCount> kRules = {{
    {CheckRule::MissingColumn, "missing-column", Severity::Error},
    {CheckRule::DuplicateColumn, "duplicate-column", Severity::Error},
    {CheckRule::BadTimecode, "bad-timecode", Severity::Error},
    {CheckRule::DropFrameMark, "drop-frame-mark", Severity::Warning},
    {CheckRule::EndBeforeStart, "end-before-start", Severity::Error},
    {CheckRule::DurationMismatch, "duration-mismatch", Severity::Error},
    {CheckRule::EmptyName, "empty-name", Severity::Error},
    {CheckRule::DuplicateClip, "duplicate-clip", Severity::Warning},
    {CheckRule::BadTracks, "bad-tracks", Severity::Warning},
    {CheckRule::TapeCharacters, "tape-characters", Severity::Warning},
    {CheckRule::Heading, "heading", Severity::Warning},
    {CheckRule::CellCut, "cell-cut", Severity::Warning},
    {CheckRule::LineBreak, "line-break", Severity::Warning},
    {CheckRule::NotEncodable, "not-encodable", Severity::Warning},
}};

// The columns the rules read, named exactly as editing systems match them.
constexpr std::string_view kName = "Name";
constexpr std::string_view kTracks = "Tracks";
constexpr std::string_view kStart = "Start";
constexpr std::string_view kEnd = "End";
constexpr std::string_view kDuration = "Duration";
constexpr std::string_view kTape = "Tape";
constexpr std::string_view kSourceFile = "Source File";

// ---- timecodes ----------------------------------------------------------

// The frame rate the timecodes are read at, with what the rules need of it.
struct TimecodeRate {
    FrameRate rate;
    std::string name;         // "25 fps", "29.97 drop-frame"
    std::int64_t nominal = 0; // frames of one timecode second
    std::int64_t dropped = 0; // labels skipped at the start of most minutes
    std::int64_t halfDay = 0; // frames of twelve hours
    // Counts the labels: one value read again and again, as a fresh one
    // for every cell would copy the rate each time.
    Timecode counter;

    // The counter is built from the member `rate`, which works because `rate` is declared before
    // it and members are set in the order of declaration. The other fields stay at their defaults
    // until resolveRate fills them, so readLabel must only be given a rate that came from there.
    explicit TimecodeRate(const std::string& setting) : rate(setting), counter(rate) {}
    std::int64_t framesOf(std::string_view label) { return counter.tc_to_frames(label); }
};

// The rate a setting stands for, or why there is none.
std::optional<TimecodeRate> resolveRate(const std::vector<std::string>& header, const Column* start,
                                        const std::string& setting, std::string& why) {
    // The setting may stand for a rate that has to be worked out from the heading and the Start
    // column, so both go along. `start` is null when the log has no Start column.
    const RateResult resolved = timecodeRate(header, start, setting);
    if (!resolved.ok) {
        // The heading is read again only to word the reason, the most specific first: an FPS entry
        // that is not known, then no heading at all, then a heading without an FPS entry.
        const OutputHeading own = outputHeadingOf(header);
        why = own.unknownFps ? "the heading's " + quotedExcerpt(own.unknownFps->text()) +
                                   " is no frame rate Rowmend knows"
              : header.empty() ? "the log has no ALE heading to take the frame rate from"
                               : "the heading names no frame rate (no FPS entry)";
        return std::nullopt;
    }
    // A rate name the timecode classes refuse and a rate refused by the test below both leave
    // through the same handler, which is why the test throws instead of returning. The caller then
    // gets one message for either.
    try {
        std::optional<TimecodeRate> r(std::in_place, resolved.rate);
        r->nominal = r->rate.int_framerate();
        // A label has two digits for its frames, so the nominal rate must lie between 1 and 99.
        // Rates that count milliseconds in place of frames do not fit that shape either.
        if (r->nominal < 1 || r->nominal > 99 || r->rate.ms_frame())
            throw TimecodeFormatError("no rate of two-digit frames");
        r->name = r->rate.framerate() + (r->rate.drop_frame() ? " drop-frame" : " fps");
        // Counted from the label rather than multiplied out, so that at a drop-frame rate the
        // skipped labels are already allowed for.
        r->halfDay = r->framesOf("12:00:00:00");
        // A full minute of labels less the count that the label one minute in really has. At a
        // nominal 30, a count of 1798 gives 60 * 30 - 1798 = 2 skipped labels. At other rates
        // `dropped` stays 0, which turns off the test for skipped labels in readLabel.
        if (r->rate.drop_frame())
            r->dropped = 60 * r->nominal - r->framesOf("00:01:00:00");
        return r;
    } catch (const TimecodeFormatError&) {
        why = quotedExcerpt(resolved.rate) + " is no frame rate of timecodes";
        return std::nullopt;
    }
}

// A Start, End or Duration cell that holds a timecode at the rate.
struct Label {
    std::int64_t frames = 0;
    bool semicolon = false; // a ";" among its separators
};

// The trimmed cell as a timecode label at the rate: four fields of one or
// two digits (a duration may leave out leading ones, as editing systems
// write "10:00:00"), each in its range, and at a drop-frame rate no label
// the count skips. Nothing, with the reason, for anything else.
std::optional<Label> readLabel(std::string_view text, bool duration, TimecodeRate& r,
                               std::string& problem) {
    // Works in three steps: split the text into up to four numbers, line them up from the right as
    // hours to frames, then test the ranges before any frames are counted. Only upper limits need
    // testing, as a field is made of digits alone and cannot be negative.
    std::array<std::int64_t, 4> fields{};
    std::size_t count = 0;
    Label label;
    std::size_t digits = 0;
    std::int64_t value = 0;
    bool shapeOk = !text.empty();
    for (std::size_t i = 0; shapeOk && i <= text.size(); ++i) {
        // The loop goes one step past the end and sees a colon there, so the last field is closed
        // by the same code as the others. A text that really ends in a separator, such as
        // "01:02:", then meets an empty field and is refused.
        const char c = i < text.size() ? text[i] : ':';
        if (isAsciiDigit(c)) {
            value = value * 10 + (c - '0');
            // The limit of two digits also keeps `value` at 99 or less, so a long run of digits
            // cannot overflow it.
            shapeOk = ++digits <= 2;
        } else if (c == ':' || c == ';') {
            // Refuses an empty field, as in "01::02", and a fifth one. The test on `count` must
            // come before the store below, which would otherwise write past the array.
            shapeOk = digits > 0 && count < 4;
            if (shapeOk)
                fields[count++] = value;
            label.semicolon = label.semicolon || (c == ';' && i < text.size());
            digits = 0;
            value = 0;
        } else {
            shapeOk = false;
        }
    }
    // A duration needs at least seconds and frames, so "10:00" passes and "10" does not. Start and
    // End need all four fields, since a shortened position would be ambiguous.
    if (!shapeOk || (duration ? count < 2 : count != 4)) {
        problem = "is not a timecode (HH:MM:SS:FF)";
        return std::nullopt;
    }
    // Fields counted from the right: frames, seconds, minutes, hours.
    std::array<std::int64_t, 4> hmsf{};
    // Copies the fields to the right-hand end and leaves zeros in front. The duration "1:10:00"
    // has the fields 1, 10, 0 and becomes 0, 1, 10, 0: no hours, one minute, ten seconds, no
    // frames.
    std::copy(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count),
              hmsf.end() - static_cast<std::ptrdiff_t>(count));
    const auto [h, m, s, f] = hmsf;
    // The first range that fails gives the reason. The last case is for drop-frame: with two
    // labels skipped, "00:01:00;01" is refused because minute 1 starts at ;02, while "00:10:00;01"
    // is accepted because each tenth minute keeps its labels.
    if (h > 23)
        problem = "is not a timecode: hours go to 23";
    else if (m > 59)
        problem = "is not a timecode: minutes go to 59";
    else if (s > 59)
        problem = "is not a timecode: seconds go to 59";
    else if (f >= r.nominal)
        problem =
            "is not a timecode at " + r.name + ": frames go to " + std::to_string(r.nominal - 1);
    else if (r.dropped > 0 && s == 0 && m % 10 != 0 && f < r.dropped)
        problem = "is not a timecode at " + r.name + ": the labels ;00 to ;" +
                  (r.dropped <= 10 ? "0" : "") + std::to_string(r.dropped - 1) +
                  " of every minute but each tenth are skipped";
    // The reason doubles as the sign of failure here, so the caller must pass in an empty string.
    // Text left over from an earlier cell would refuse a good label.
    if (!problem.empty())
        return std::nullopt;
    if (count == 4) {
        label.frames = r.framesOf(text);
    } else {
        // A short duration is written out with all its fields before it is counted. Each field is
        // below 100 by now, so the text takes eleven characters and the ending zero and fits the
        // buffer. The colons do not hide a semicolon, which was noted from the cell's own text.
        char full[16];
        std::snprintf(full, sizeof full, "%02d:%02d:%02d:%02d", static_cast<int>(h),
                      static_cast<int>(m), static_cast<int>(s), static_cast<int>(f));
        label.frames = r.framesOf(full);
    }
    return label;
}

// ---- text of cells ---------------------------------------------------------

// Whether any byte of the text is a control character (below U+0020), and
// whether any is beyond ASCII: eight bytes at a time, as the writer's columns
// are scanned whole.
struct ByteCensus {
    bool control = false;
    bool nonAscii = false;
};

ByteCensus censusOf(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    constexpr std::size_t block = 256;
    ByteCensus census;
    std::size_t i = 0;
    // Whole blocks without a branch inside, which the compiler widens; a
    // byte below 0x20 borrows from its high bit in `word - 0x20...` where
    // the word's own high bit is clear.
    for (; i + block <= text.size() && !(census.control && census.nonAscii); i += block) {
        std::uint64_t high = 0, low = 0;
        for (std::size_t k = 0; k < block; k += 8) {
            std::uint64_t word;
            // Copying the eight bytes lets a word be read from any position in the text, whatever
            // its alignment.
            std::memcpy(&word, text.data() + i + k, 8);
            high |= word;
            // The high bit of a byte is set here when that byte is below 0x20. A tab, 0x09, less
            // 0x20 wraps to 0xE9, which has the bit; "A", 0x41, gives 0x21, which has not; bytes
            // from 0x80 up are masked out by `~word`. A borrow may mark the byte next to a control
            // character as well, but it needs a real control character to start, so the answer for
            // the whole block stays exact.
            low |= (word - 0x20 * ones) & ~word;
        }
        census.nonAscii = census.nonAscii || (high & highs) != 0;
        census.control = census.control || (low & highs) != 0;
    }
    for (; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        census.control = census.control || b < 0x20;
        census.nonAscii = census.nonAscii || b >= 0x80;
    }
    return census;
}

// Whether the text holds one of the line boundaries beyond ASCII: U+0085,
// U+2028 or U+2029.
bool holdsLineSeparator(std::string_view text) {
    // The complete byte sequences are looked for, because 0xC2 and 0xE2 also begin many ordinary
    // characters.
    return text.find("\xC2\x85") != std::string_view::npos ||
           text.find("\xE2\x80\xA8") != std::string_view::npos ||
           text.find("\xE2\x80\xA9") != std::string_view::npos;
}

// What Save ALE writes of a cell before its line ends are mended: its first
// maxCellCodePoints code points.
std::string_view writtenPart(std::string_view cell) {
    // A text never has more code points than bytes, so one that is short enough in bytes is
    // returned without counting.
    return cell.size() > maxCellCodePoints ? cutAfterCodePoints(cell, maxCellCodePoints) : cell;
}

// A track list: V, D and A1 to A24, each at most once, run together (VA1A2).
bool isTrackList(std::string_view text) {
    if (text.empty())
        return false;
    // One flag per track: 0 for V, 1 to 24 for the A tracks and 25 for D. The order of the tracks
    // in the text does not matter, so "A1V" is as good as "VA1".
    std::array<bool, 26> seen{};
    for (std::size_t i = 0; i < text.size();) {
        std::size_t track;
        if (text[i] == 'V' || text[i] == 'D') {
            track = text[i] == 'V' ? 0 : 25;
            ++i;
        } else if (text[i] == 'A' && i + 1 < text.size() && text[i + 1] >= '1' &&
                   text[i + 1] <= '9') {
            track = static_cast<std::size_t>(text[i + 1] - '0');
            i += 2;
            // A second digit is taken only while the number stays within 24. "A12" is track 12,
            // whereas "A25" is read as track 2 followed by a stray "5", which the next round
            // refuses. "A0" never gets here, as the first digit must be 1 to 9.
            if (i < text.size() && isAsciiDigit(text[i]) &&
                track * 10 + static_cast<std::size_t>(text[i] - '0') <= 24) {
                track = track * 10 + static_cast<std::size_t>(text[i] - '0');
                ++i;
            }
        } else {
            return false;
        }
        if (seen[track])
            return false;
        seen[track] = true;
    }
    return true;
}

bool isTapeCharacter(char c) {
    return isAsciiAlpha(c) || isAsciiDigit(c) || c == '_' || c == '-';
}

// The code point that starts at byte i, as a message names it.
std::string characterAt(std::string_view text, std::size_t i) {
    if (text[i] == ' ')
        return "a blank";
    std::size_t end = i;
    nextCodePoint(text, end);
    return quotedExcerpt(text.substr(i, end - i));
}

// Parts "a", "b" and "c" become "a, b and c"; a single part stands alone and an empty list gives
// an empty text.
std::string joinedWithAnd(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

// ---- the check -------------------------------------------------------------

class Checker {
public:
    // The log, the options and the heading are held by reference, so all of them must outlive the
    // Checker. A heading given in the options takes the place of the log's own for every rule that
    // reads one. A column the log lacks is kept as a negative index, which each rule tests before
    // it reads cells.
    Checker(const Ale& ale, const CheckOptions& options)
        : ale_(ale), options_(options), header_(options.heading ? *options.heading : ale.header) {
        name_ = ale.columnIndex(kName);
        tracks_ = ale.columnIndex(kTracks);
        start_ = ale.columnIndex(kStart);
        end_ = ale.columnIndex(kEnd);
        duration_ = ale.columnIndex(kDuration);
        tape_ = ale.columnIndex(kTape);
        sourceFile_ = ale.columnIndex(kSourceFile);
    }

    std::vector<Finding> run() {
        missingColumns();
        duplicateColumns();
        timecodes();
        emptyNames();
        duplicateClips();
        tracks();
        tapes();
        if (options_.encoding) {
            heading();
            writtenCells();
        }
        // Findings about the whole log come first, then those about a column alone, then the rows
        // in order, each row by column and rule. Whether a row is there is a part of the key of
        // its own, because value_or(0) alone would mix findings without a row with those of the
        // first row. The sort is stable, so equal keys, such as two findings on the heading, keep
        // the order in which they were added.
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) {
                             const auto key = [](const Finding& f) {
                                 return std::make_tuple(f.row.has_value(), f.row.value_or(0),
                                                        f.column.has_value(), f.column.value_or(0),
                                                        static_cast<int>(f.rule));
                             };
                             return key(a) < key(b);
                         });
        // A member is not moved out by a plain return, so it is asked for here. The list is given
        // away by this, and a Checker is therefore good for one run.
        return std::move(findings_);
    }

private:
    void add(CheckRule rule, std::optional<std::size_t> row, std::optional<std::size_t> column,
             std::string message) {
        findings_.push_back({rule, row, column, std::move(message)});
    }
    static std::optional<std::size_t> at(int column) {
        return column < 0 ? std::nullopt : std::optional<std::size_t>(column);
    }
    // The column must not be negative: the cast would turn it into a huge index.
    std::string_view cell(int column, std::size_t row) const {
        return ale_.cell(static_cast<std::size_t>(column), row);
    }
    std::size_t rows() const { return ale_.rowCount(); }

    // A column of about the name, differing in case or blanks at its ends.
    std::string nearMiss(std::string_view name) const {
        // Gives the hint for the first such column, or an empty text, so callers can join the
        // result into a message without a test. A column "start " is hinted at when "Start" is
        // missing.
        for (const std::string& key : ale_.keys)
            if (key != name && equalsIgnoreAsciiCase(trimWhiteSpace(key), name))
                return " (the column " + quotedExcerpt(key) + " differs in case or blanks)";
        return {};
    }

    void missingColumns() {
        struct Need {
            bool missing;
            std::string_view name;
            const char* what;
        };
        const Need needs[] = {
            {name_ < 0, kName, "an editing system names each clip by it"},
            {tracks_ < 0, kTracks, "an editing system takes each clip's tracks from it"},
            {start_ < 0, kStart, "an editing system needs each clip's start timecode"},
        };
        for (const Need& need : needs)
            if (need.missing)
                add(CheckRule::MissingColumn, {}, {},
                    "No column " + quotedExcerpt(need.name) + nearMiss(need.name) + ": " +
                        need.what + ".");
        // Either column is enough to tell where a clip ends, so only the lack of both is a
        // finding, and near misses of both names are offered.
        if (end_ < 0 && duration_ < 0)
            add(CheckRule::MissingColumn, {}, {},
                "No column " + quotedExcerpt(kEnd) + " or " + quotedExcerpt(kDuration) +
                    nearMiss(kEnd) + nearMiss(kDuration) +
                    ": an editing system needs where each clip ends.");
    }

    void duplicateColumns() {
        for (std::size_t c = 0; c < ale_.keys.size(); ++c) {
            // The column that the lookup by name finds is the one the other rules read; each
            // further column of that name is reported at its own place. Three columns of one name
            // give two findings.
            const int first = ale_.columnIndex(ale_.keys[c]);
            if (first >= 0 && static_cast<std::size_t>(first) != c)
                add(CheckRule::DuplicateColumn, {}, c,
                    "A second column named " + quotedExcerpt(ale_.keys[c]) +
                        ": an editing system takes only one of them.");
        }
    }

    // A timecode cell: its label, or nothing with the finding added. An
    // empty cell gives nothing and no finding; `empty` says so.
    std::optional<Label> timecodeCell(int column, std::size_t row, bool duration, TimecodeRate& r,
                                      bool& empty) {
        // Stays false for a column the log does not have. The caller relies on this to keep an
        // empty cell, which is a finding of its row, apart from a missing column, which
        // missingColumns reports once.
        empty = false;
        if (column < 0)
            return std::nullopt;
        const std::string_view text = trimWhiteSpace(cell(column, row));
        const std::string& name = ale_.keys[static_cast<std::size_t>(column)];
        if (text.empty()) {
            empty = true;
            return std::nullopt;
        }
        std::string problem;
        const std::optional<Label> label = readLabel(text, duration, r, problem);
        if (!label) {
            add(CheckRule::BadTimecode, row, at(column),
                name + " " + quotedExcerpt(text) + " " + problem + ".");
            return std::nullopt;
        }
        // A wrong separator is only a warning, and the label is still returned, so the row's End
        // and Duration are compared all the same.
        if (label->semicolon && !r.rate.drop_frame())
            add(CheckRule::DropFrameMark, row, at(column),
                name + " " + quotedExcerpt(text) +
                    " is written as drop-frame (\";\") at the non-drop rate " + r.name + ".");
        else if (!label->semicolon && r.rate.drop_frame())
            add(CheckRule::DropFrameMark, row, at(column),
                name + " " + quotedExcerpt(text) +
                    " is written as non-drop (\":\" only) at the rate " + r.name +
                    ", where \";\" stands before the frames.");
        return label;
    }

    void timecodes() {
        if (start_ < 0 && end_ < 0 && duration_ < 0)
            return;
        std::string why;
        std::optional<TimecodeRate> r = resolveRate(
            header_, start_ >= 0 ? &ale_.cells(static_cast<std::size_t>(start_)) : nullptr,
            options_.rate, why);
        if (!r) {
            // Without a rate no cell can be judged, so one finding for the log takes the place of
            // one for every row. The tests for empty timecode cells are left out with it.
            add(CheckRule::Heading, {}, {},
                "The timecodes were not checked: " + why + "; check them at a chosen rate.");
            return;
        }
        for (std::size_t row = 0; row < rows(); ++row) {
            bool startEmpty, endEmpty, durationEmpty;
            const std::optional<Label> start = timecodeCell(start_, row, false, *r, startEmpty);
            const std::optional<Label> end = timecodeCell(end_, row, false, *r, endEmpty);
            const std::optional<Label> duration =
                timecodeCell(duration_, row, true, *r, durationEmpty);
            if (startEmpty)
                add(CheckRule::BadTimecode, row, at(start_),
                    "Start is empty: an editing system cannot place the clip.");
            // A column that is missing and a cell that is empty come to the same here. A cell with
            // a bad timecode is not counted as empty, as it already has its own finding.
            const bool noEnd = end_ < 0 || endEmpty;
            const bool noDuration = duration_ < 0 || durationEmpty;
            // The last condition keeps a log with neither column from repeating in every row what
            // missingColumns has said. The finding is placed on End where there is such a column,
            // otherwise on Duration.
            if (noEnd && noDuration && (end_ >= 0 || duration_ >= 0)) {
                const std::string what = end_ >= 0 && duration_ >= 0 ? "End and Duration are"
                                         : end_ >= 0                 ? "End is"
                                                                     : "Duration is";
                add(CheckRule::BadTimecode, row, at(end_ >= 0 ? end_ : duration_),
                    what + " empty: an editing system cannot tell where the clip ends.");
            }
            if (!start || !end)
                continue;
            if (end->frames < start->frames) {
                std::string message = "End " + std::string(trimWhiteSpace(cell(end_, row))) +
                                      " is earlier than Start " +
                                      std::string(trimWhiteSpace(cell(start_, row)));
                // A gap of more than twelve hours is taken for a clip that runs over midnight:
                // Start 23:59:50:00 and End 00:00:10:00 get the added words, Start 10:00:00:00 and
                // End 09:00:00:00 do not.
                if (start->frames - end->frames > r->halfDay)
                    message += ": the clip crosses midnight, and an editing system takes no "
                               "clip that ends before it starts";
                add(CheckRule::EndBeforeStart, row, at(end_), message + ".");
                // End minus Start is negative here, so a comparison with Duration would only add a
                // second finding for the same fault.
                continue;
            }
            // End counts as the frame after the last one, so the length is the plain difference:
            // from 01:00:00:00 to 01:00:10:00 at 25 fps is 250 frames. A clip whose End equals its
            // Start passes the test above with a length of 0.
            if (duration && duration->frames != end->frames - start->frames)
                add(CheckRule::DurationMismatch, row, at(duration_),
                    "Duration " + std::string(trimWhiteSpace(cell(duration_, row))) +
                        " is not End minus Start, " +
                        Timecode(r->rate, {.frames = end->frames - start->frames}).toString() +
                        ".");
        }
    }

    void emptyNames() {
        if (name_ < 0)
            return;
        for (std::size_t row = 0; row < rows(); ++row)
            if (trimWhiteSpace(cell(name_, row)).empty())
                add(CheckRule::EmptyName, row, at(name_),
                    "Name is empty: an editing system needs a name for every clip.");
    }

    void duplicateClips() {
        if (name_ < 0 || start_ < 0 || (tape_ < 0 && sourceFile_ < 0))
            return;
        // A clip is its Name, its Tape (or, where it has none, its Source
        // File) and its Start. Rows go into a table of their hashes, open
        // addressing, twice as many slots as rows: no map of a hundred
        // thousand nodes. A row meets the earlier rows of its hash on the way
        // to a free slot, the first of them first.
        struct Key {
            std::string_view name, source, start;
            bool byTape;
            bool operator==(const Key&) const = default;
        };
        const auto keyOf = [&](std::size_t row) {
            // Source File is used where the log has no Tape column or the row's Tape is empty.
            // With a Tape column alone, an empty Tape is compared as it is, so the index chosen
            // below is never negative. `byTape` is part of the key, so a tape and a source file
            // that share a name are not taken for the same clip.
            const bool byTape = tape_ >= 0 && (sourceFile_ < 0 || !cell(tape_, row).empty());
            return Key{cell(name_, row), cell(byTape ? tape_ : sourceFile_, row),
                       trimWhiteSpace(cell(start_, row)), byTape};
        };
        // Half the hash and the row fill eight bytes: twice the slots in
        // the cache. A log has fewer rows than 2^32.
        constexpr std::uint32_t kFree = ~std::uint32_t{0};
        struct Slot {
            std::uint32_t tag = 0;
            std::uint32_t row = kFree;
        };
        // The table has 2^bits slots, at least twice the rows: 100 rows need 200, which gives 256
        // slots and 8 bits. The power of two lets the probe wrap with a mask, and because at least
        // half of the slots stay free, every probe comes to an end.
        std::size_t size = 16;
        int bits = 4;
        for (; size < 2 * rows(); size *= 2)
            ++bits;
        std::vector<Slot> slots(size);
        const std::hash<std::string_view> h;
        constexpr std::uint64_t mix = 0x9E3779B97F4A7C15ull;
        for (std::size_t row = 0; row < rows(); ++row) {
            // Rows without a name are left to emptyNames; otherwise unnamed clips with the same
            // Start and source would be reported twice over.
            if (trimWhiteSpace(cell(name_, row)).empty())
                continue;
            const Key k = keyOf(row);
            // The products are meant to wrap at 64 bits. The last multiplication carries the low
            // bits, `byTape` among them, up into the top bits that pick the slot.
            const std::uint64_t hash =
                (((h(k.name) * mix + h(k.source)) * mix + h(k.start)) * mix + k.byTape) * mix;
            // The top bits pick the slot (they depend on every bit of the
            // hash), the low half tells rows apart.
            const auto tag = static_cast<std::uint32_t>(hash);
            std::size_t slot = static_cast<std::size_t>(hash >> (64 - bits));
            // The tag is compared first because it lies in the slot, while the key has to be put
            // together from the log's cells. Equal tags do not prove equal clips, so the keys
            // decide.
            for (; slots[slot].row != kFree; slot = (slot + 1) & (size - 1))
                if (slots[slot].tag == tag && keyOf(slots[slot].row) == k)
                    break;
            // Only the first row of each clip is stored. If rows 3, 7 and 9 are the same clip,
            // both 7 and 9 name row 3.
            if (slots[slot].row == kFree) {
                slots[slot] = {tag, static_cast<std::uint32_t>(row)};
                continue;
            }
            add(CheckRule::DuplicateClip, row, at(name_),
                "The same clip as row " + std::to_string(slots[slot].row + 1) + ": Name, " +
                    std::string(k.byTape ? kTape : kSourceFile) + " and Start are the same.");
        }
    }

    void tracks() {
        if (tracks_ < 0)
            return;
        for (std::size_t row = 0; row < rows(); ++row) {
            // The text is not trimmed, so a blank before or after a good track list is reported
            // too, and a cell of blanks counts as a bad list rather than an empty one.
            const std::string_view text = cell(tracks_, row);
            if (text.empty())
                add(CheckRule::BadTracks, row, at(tracks_),
                    "Tracks is empty: the clip has no tracks.");
            else if (!isTrackList(text))
                add(CheckRule::BadTracks, row, at(tracks_),
                    "Tracks " + quotedExcerpt(text) +
                        " is no track list (V, A1 to A24 and D run together, such as VA1A2).");
        }
    }

    void tapes() {
        if (tape_ < 0)
            return;
        for (std::size_t row = 0; row < rows(); ++row) {
            const std::string_view text = cell(tape_, row);
            // An empty Tape has no such character and gives no finding. Everything before the
            // character found is plain ASCII, so its index is the start of a code point, as
            // characterAt needs.
            const auto odd = std::find_if_not(text.begin(), text.end(), isTapeCharacter);
            if (odd == text.end())
                continue;
            const std::size_t i = static_cast<std::size_t>(odd - text.begin());
            const std::string what = i == 0 && isAsciiSpace(text[0])
                                         ? "starts with a blank"
                                         : "holds " + characterAt(text, i);
            add(CheckRule::TapeCharacters, row, at(tape_),
                "Tape " + quotedExcerpt(text) + " " + what +
                    ": an editing system takes letters, digits, \"_\" and \"-\" in a tape name.");
        }
    }

    void heading() {
        if (header_.empty())
            return; // not read from an ALE: Save ALE writes its own heading
        const std::vector<HeadingEntry> entries = headingEntries(header_);
        const auto has = [&](std::string_view keyword) {
            return std::any_of(entries.begin(), entries.end(),
                               [&](const HeadingEntry& e) { return e.keyword == keyword; });
        };
        if (!has("FPS"))
            add(CheckRule::Heading, {}, {},
                "The heading has no FPS entry: an editing system takes the log's frame rate "
                "from it.");
        if (!has("VIDEO_FORMAT"))
            add(CheckRule::Heading, {}, {},
                "The heading has no VIDEO_FORMAT entry: an editing system takes the log's "
                "video format from it.");
        // What the window's heading check says, each sentence once, with the
        // entries it is about.
        const std::string warning = syncheader(header_).warning;
        // The sentences are found by their exact wording in the text syncheader returns. If that
        // wording is changed there, these findings disappear without an error, so both places must
        // be changed together.
        for (const std::string_view keyword : {"FPS", "VIDEO_FORMAT", "FILM_FORMAT"}) {
            const std::string sentence = std::string(keyword) + " not properly defined";
            if (warning.find(sentence) == std::string::npos)
                continue;
            std::vector<std::string> named;
            for (const HeadingEntry& e : entries) {
                const std::string text = e.text();
                // Only the entries at fault are named: those of this keyword that are neither a
                // known FPS entry nor a known format entry. If none is left to name, the message
                // below says so in general words.
                if (e.keyword != keyword || isFpsEntry(text) || isFormatEntry(text))
                    continue;
                named.push_back(quotedExcerpt(text) +
                                (e.known ? ", which Save ALE writes as " + quotedExcerpt(*e.known)
                                         : ", none of Rowmend's entries, which an editing "
                                           "system may not know"));
            }
            const std::string message =
                sentence + (named.empty() ? ": a heading line names " + std::string(keyword) +
                                                " but is none of Rowmend's entries."
                                          : ": the heading writes " + joinedWithAnd(named) + ".");
            add(CheckRule::Heading, {}, {}, message);
        }
    }

    // What Save ALE changes of the cells: cut, line breaks, "?".
    void writtenCells() {
        TextEncoder encoder(*options_.encoding);
        if (!encoder.ok())
            add(CheckRule::NotEncodable, {}, {},
                quotedExcerpt(*options_.encoding) +
                    " is no text encoding: Save ALE cannot write the log.");
        // Text of plain ASCII needs no encoding where the encoding holds all of it.
        bool asciiKept = false;
        if (encoder.ok()) {
            // The encoding is tried on every ASCII character but the zero byte. `replaced()` keeps
            // adding up over the encoder's life, so what one call replaced is always the
            // difference between before and after.
            std::string ascii, bytes;
            for (int c = 1; c < 0x80; ++c)
                ascii += static_cast<char>(c);
            const std::size_t before = encoder.replaced();
            asciiKept = encoder.encode(ascii, bytes, false) && encoder.replaced() == before;
        }
        for (std::size_t c = 0; c < ale_.keys.size(); ++c) {
            nameBreaks(ale_.keys[c], c);
            if (encoder.ok())
                notEncodable(encoder, ale_.keys[c], {}, c, "The column name holds ");
            const Column& cells = ale_.cells(c);
            // Most columns are known to need no look at their cells from all
            // their text at once (which holds the text of cells replaced
            // since too, so it can only say more than there is).
            const std::string_view all = cells.storedText();
            const ByteCensus census = censusOf(all);
            // Three questions are asked of the whole column at once, and each cell is then tested
            // only for those answered with yes. Since the stored text may say more than the cells
            // hold now, a yes is only a reason to look; the findings come from the cells
            // themselves.
            const bool cut = cells.longestCell() > maxCellCodePoints;
            const bool breaks = census.control || (census.nonAscii && holdsLineSeparator(all));
            const bool encode =
                encoder.ok() && (census.nonAscii || !asciiKept) && replacesAny(encoder, all);
            if (!cut && !breaks && !encode)
                continue;
            for (std::size_t row = 0; row < cells.size(); ++row) {
                const std::string_view text = cells[row];
                // The length in bytes is the quick test. Text of characters that take several
                // bytes can pass it and still be within the limit, so the code points are counted
                // before anything is reported.
                if (cut && text.size() > maxCellCodePoints) {
                    const std::size_t count = countCodePoints(text);
                    if (count > maxCellCodePoints)
                        add(CheckRule::CellCut, row, c,
                            "Holds " + std::to_string(count) +
                                " characters: Save ALE writes the first " +
                                std::to_string(maxCellCodePoints) + ".");
                }
                // The next two rules look at what remains after the cut, so a tab or an unwritable
                // character beyond the limit is not reported.
                const std::string_view written = writtenPart(text);
                if (breaks)
                    lineBreaks(written, row, c);
                // Where the encoding holds all of ASCII, a cell that is ASCII to its end cannot
                // lose a character and is passed over.
                if (encode && (!asciiKept || asciiRunLength(written) < written.size()))
                    notEncodable(encoder, written, row, c, "Holds ");
            }
        }
    }

    // Whether the encoder writes "?" for some character of the text.
    bool replacesAny(TextEncoder& encoder, std::string_view text) {
        const std::size_t before = encoder.replaced();
        scratch_.clear();
        // An encoding that fails outright also counts as yes, which sends the column on to the
        // look at single cells.
        return !encoder.encode(text, scratch_, false) || encoder.replaced() != before;
    }

    // The names line stays one line of single-tab fields: Save ALE writes a
    // tab or a line break of a name as a blank.
    void nameBreaks(std::string_view name, std::size_t column) {
        std::vector<std::string> held;
        if (name.find_first_of("\r\n") != std::string_view::npos)
            held.push_back("a line break");
        if (name.find('\t') != std::string_view::npos)
            held.push_back("a tab");
        if (!held.empty())
            add(CheckRule::LineBreak, {}, column,
                "The column name holds " + joinedWithAnd(held) + ": Save ALE writes " +
                    (held.size() == 1 ? "it" : "each") + " as a blank.");
    }

    void lineBreaks(std::string_view text, std::size_t row, std::size_t column) {
        bool lineBreak = false, separator = false, tab = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            // Bytes that can neither be a control character nor begin one of the three separators
            // beyond ASCII are passed over before the dearer tests.
            if (b >= 0x20 && b != 0xC2 && b != 0xE2)
                continue;
            if (b == '\t')
                tab = true;
            else if (b == '\r' || b == '\n')
                lineBreak = true;
            else if (lineBoundaryAt(text, i) > 0)
                separator = true;
        }
        // The column as a whole gave cause to look, but this cell may hold nothing of the kind, or
        // only control characters that break neither a row nor a column.
        if (!lineBreak && !separator && !tab)
            return;
        std::vector<std::string> held;
        if (lineBreak)
            held.push_back("a line break (Save ALE writes it as a line feed)");
        if (separator)
            held.push_back("a line separator");
        if (tab)
            held.push_back("a tab");
        std::string message = "Holds " + joinedWithAnd(held) + ": a reader of the file";
        if (lineBreak || separator)
            message += " ends the row at a line break";
        if (tab)
            message += std::string(lineBreak || separator ? " and" : "") +
                       " takes what follows a tab for the next column";
        add(CheckRule::LineBreak, row, column, message + ".");
    }

    void notEncodable(TextEncoder& encoder, std::string_view text, std::optional<std::size_t> row,
                      std::size_t column, const char* lead) {
        const std::size_t before = encoder.replaced();
        scratch_.clear();
        if (!encoder.encode(text, scratch_, false))
            return;
        // Taken before the search below, which encodes the characters again and so raises the same
        // counter.
        const std::size_t count = encoder.replaced() - before;
        if (count == 0)
            return;
        // The first character written as "?", found one at a time.
        std::string first;
        // This second pass runs only for a text known to have a replaced character, and stops at
        // the first, so its cost falls on the cells that get a finding.
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t from = i;
            nextCodePoint(text, i);
            const std::size_t was = encoder.replaced();
            scratch_.clear();
            encoder.encode(text.substr(from, i - from), scratch_, false);
            if (encoder.replaced() != was) {
                first = quotedExcerpt(text.substr(from, i - from));
                break;
            }
        }
        const std::string& encoding = *options_.encoding;
        add(CheckRule::NotEncodable, row, column,
            lead + (count == 1 ? "1 character " + encoding + " cannot write (" + first +
                                     "): Save ALE writes \"?\" for it."
                               : std::to_string(count) + " characters " + encoding +
                                     " cannot write (the first " + first +
                                     "): Save ALE writes \"?\" for each."));
    }

    const Ale& ale_;
    const CheckOptions& options_;
    const std::vector<std::string>& header_;
    int name_, tracks_, start_, end_, duration_, tape_, sourceFile_;
    std::vector<Finding> findings_;
    // Takes encoded bytes that nobody reads, as only the encoder's count matters. It is kept as a
    // member so that its memory is used again from cell to cell.
    std::string scratch_;
};

} // namespace

const std::array<RuleInfo, kCheckRuleCount>& checkRules() {
    return kRules;
}

const RuleInfo& ruleInfo(CheckRule rule) {
    return kRules[static_cast<std::size_t>(rule)];
}

std::string_view severityName(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

std::vector<Finding> checkLog(const Ale& ale, const CheckOptions& options) {
    // The Checker lives only for this expression; the findings are moved out of it, and they own
    // their messages, so nothing refers back to it.
    return Checker(ale, options).run();
}

FindingCount countFindings(const std::vector<Finding>& findings) {
    FindingCount count;
    // The condition picks which of the two counters is raised, so whatever is not an error is
    // counted as a warning, in line with severityName.
    for (const Finding& f : findings)
        ++(f.severity() == Severity::Error ? count.errors : count.warnings);
    return count;
}

std::string countedNoun(std::size_t count, std::string_view noun) {
    // Only an "s" is added, for 0 as well ("0 errors", "1 error"), so the noun must be one with a
    // regular plural.
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

} // namespace rowmend
