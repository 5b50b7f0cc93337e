#pragma once

#include "commands/commandresult.h"
#include "document/ale.h"
#include "timemath/timecode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// Timecode math on a column: add an amount to each cell, subtract it, or turn
// each cell into a zero-padded frame count, at one frame rate.

enum class TimecodeOperation { Add, Subtract, ToFrames };

// The operator list's entries: "Add", "Subtract", "To Frames".
std::optional<TimecodeOperation> timecodeOperationNamed(std::string_view text);

// The digits list's entry as a minimum width: "7" gives 7 (at most 100);
// "As needed", or anything else that is no positive whole number, gives none.
std::optional<std::size_t> digitAmount(std::string_view text);

// Whether a text reads as timecode text rather than as a frame count: exactly
// 11 characters holding ":" or ";".
bool isTimecodeText(std::string_view text);

// The frame count of a cell at `rate`, once white space at both ends is
// removed (trimWhiteSpace): a timecode text, else a whole decimal number with
// an optional sign.
// Nothing for an empty cell, any other text, or a timecode text the rate
// cannot read ("01:00:0x:00").
std::optional<std::int64_t> readTimecodeCell(std::string_view cell, const FrameRate& rate);

// The amount field's filter: every "," and "." becomes "00"; with a
// drop-frame rate every ":" becomes ";"; then everything but digits, ":" and
// (drop-frame only) ";" is dropped.
std::string editTC(std::string_view text, bool dropFrame);

// Whether a frame-rate setting is a drop-frame one ("29.97d", "59.94d").
bool isDropFrameSetting(std::string_view colorsystem);

// A "To Frames" result: the count in decimal with "0" put in front until it
// is `digits` characters long, in front of a sign too ("00000-5").
std::string padFrames(std::int64_t frames, std::optional<std::size_t> digits);

// The frame-rate setting of "From ALE".
inline constexpr std::string_view kRateFromAle = "0";

inline constexpr std::string_view kNoValidAmountMessage = "No valid TC or frames value";
inline constexpr std::string_view kNoFpsHeadingMessage =
    "The log has no FPS heading: choose a frame rate in the Setup menu.";
// For a log whose FPS heading entry (as the heading check reads it, "FPS 26")
// names a rate no list holds.
std::string unknownFpsHeadingMessage(std::string_view entry);

// The rate a frame-rate setting stands for. A Setup-menu rate is itself. For
// "From ALE" it is the rate of the log's FPS heading entry (outputHeadingOf),
// drop-frame at 29.97 and 59.94 when the first non-empty cell of the source
// column writes ";" before its frames; a log without one is refused with
// kNoFpsHeadingMessage, one whose rate no list holds with
// unknownFpsHeadingMessage. The window asks this before its undo snapshot.
struct RateResult : CommandResult {
    std::string rate;
};
RateResult timecodeRate(const Ale& ale, std::string_view colorsystem,
                        std::string_view sourceColumn);
// The same for a heading and a source column given apart (none: no column),
// as a log about to be written with another heading has them.
RateResult timecodeRate(const std::vector<std::string>& header, const Column* source,
                        std::string_view colorsystem);

// The rate a conversion of `sourceColumn` would use, as the panel says it:
// "at 25", "at 29.97 drop" (the Setup menu's words), "at 23.976 (From ALE)"
// with the rate of the log's FPS heading, "at the log's FPS (From ALE)"
// while no log is open, and "From ALE: the log has no FPS" or "From ALE:
// the log's FPS is unknown" where the conversion would be refused.
std::string rateInForce(const Ale* ale, std::string_view colorsystem,
                        std::string_view sourceColumn);

// Whether the first non-empty cell (white space at both ends aside) writes
// ";" before its frames, as drop-frame timecode does; nothing when every
// cell is empty. What "From ALE" goes by at 29.97 and 59.94.
std::optional<bool> writesDropFrame(const Column& cells);

// "3 cells were left unchanged: they hold no timecode or frame count (first
// in row 12).", with the first row counted from 0.
std::string leftUnchangedMessage(std::size_t count, std::size_t firstRow);

struct TimecodeRequest {
    std::string source = "Start";
    std::string target = "Start";
    TimecodeOperation operation = TimecodeOperation::ToFrames;
    // A timecode text or a frame count; not read for ToFrames.
    std::string amount = "00:00:01:00";
    // Minimum width of a ToFrames result; none: as needed.
    std::optional<std::size_t> digits = 7;
    // A frame-rate setting ("25", "29.97d", ..., or kRateFromAle).
    std::string rate = "25";
    bool operator==(const TimecodeRequest&) const = default;
};

// Converts the source cell of each target row (the window takes the rows in
// the source column) into the target cell of the same row; source and target
// may be one column. Refused, with the document unchanged, for a rate that
// timecodeRate refuses or that is no frame rate, a source or target naming no
// column (missingColumnMessage), and an unreadable amount
// (kNoValidAmountMessage), in that order. A cell that holds no value it can
// read (an empty one included), or whose result cannot be written, is left as
// it is and the rest go on: leftOut counts them, firstLeftRow is the first,
// and the message says so.
CommandResult convertTimecodes(Ale& ale, const TimecodeRequest& request,
                               const std::vector<std::size_t>& rows);
// What convertTimecodes refuses, in its order, asked without changing anything.
CommandResult checkTimecodes(const Ale& ale, const TimecodeRequest& request);

} // namespace rowmend
