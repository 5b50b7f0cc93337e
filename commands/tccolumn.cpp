/*
 * Reads cells as timecodes or frame counts at one frame rate and writes them back shifted by an
 * amount or as padded counts. A request first goes through prepare, which turns it into a rate,
 * two column indexes and an amount, or into a refusal. checkTimecodes stops there, while
 * convertTimecodes goes on to rewrite the target rows. The rate is the setting itself or, for
 * kRateFromAle, comes from the log's heading and its source cells; rateInForce puts the same
 * decision into words. A cell that cannot be converted is kept and counted, and does not end the
 * run.
 */
#include "commands/tccolumn.h"

#include "commands/celltext.h"
#include "commands/rewrite.h"
#include "document/alefile.h"
#include "document/excerpt.h"
#include "document/utf8.h"

#include <algorithm>

namespace rowmend {
namespace {

// The value rule without trimming, as the amount is read.
std::optional<std::int64_t> readValue(std::string_view text, const FrameRate& rate) {
    // The shape of the text alone picks the reading. "01:00:0x:00" looks like a timecode, so when
    // that fails it is not tried again as a number.
    if (!isTimecodeText(text))
        return parse_frame_count(text);
    try {
        return Timecode(rate, {.start_timecode = text}).frames;
    } catch (const TimecodeFormatError&) {
        return std::nullopt;
    }
}

} // namespace

std::string leftUnchangedMessage(std::size_t count, std::size_t firstRow) {
    // Rows count from 0 inside and from 1 in messages: firstRow 11 is shown as row 12.
    const std::string row = std::to_string(firstRow + 1);
    if (count == 1)
        return "1 cell was left unchanged: it holds no timecode or frame count (row " + row + ").";
    return std::to_string(count) +
           " cells were left unchanged: they hold no timecode or frame count (first in row " + row +
           ").";
}

std::optional<TimecodeOperation> timecodeOperationNamed(std::string_view text) {
    if (text == "Add")
        return TimecodeOperation::Add;
    if (text == "Subtract")
        return TimecodeOperation::Subtract;
    if (text == "To Frames")
        return TimecodeOperation::ToFrames;
    return std::nullopt;
}

std::optional<std::size_t> digitAmount(std::string_view text) {
    const std::optional<std::int64_t> n = parse_frame_count(text);
    // Zero and negative numbers mean no minimum width, just like text that is no number.
    if (!n || *n <= 0)
        return std::nullopt;
    // More than a 64-bit count can ever need; a stray setting must not make
    // every cell a huge string.
    return static_cast<std::size_t>(std::min<std::int64_t>(*n, 100));
}

bool isTimecodeText(std::string_view text) {
    // Characters are counted, not bytes, so non-ASCII text is measured as it is seen. Eleven
    // digits without a separator remain a frame count.
    return codePointCount(text) == 11 && text.find_first_of(":;") != std::string_view::npos;
}

std::optional<std::int64_t> readTimecodeCell(std::string_view cell, const FrameRate& rate) {
    return readValue(trimWhiteSpace(cell), rate);
}

std::string editTC(std::string_view text, bool dropFrame) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        // Without drop-frame, "1.5:2" becomes "1005:2" and "1:00;02" becomes "1:0002", as ";" is
        // dropped. With drop-frame the latter becomes "1;00;02".
        if (c == ',' || c == '.')
            out += "00";
        else if ((c >= '0' && c <= '9') || (c == ':' && !dropFrame))
            out += c;
        else if (dropFrame && (c == ':' || c == ';'))
            out += ';';
    }
    return out;
}

bool isDropFrameSetting(std::string_view colorsystem) {
    return colorsystem.find('d') != std::string_view::npos;
}

std::string padFrames(std::int64_t frames, std::optional<std::size_t> digits) {
    std::string text = std::to_string(frames);
    // A longer count is never cut: 12345678 with 7 digits stays whole. The size test also keeps
    // the unsigned subtraction below from wrapping.
    if (digits && text.size() < *digits)
        text.insert(0, *digits - text.size(), '0');
    return text;
}

std::string unknownFpsHeadingMessage(std::string_view entry) {
    return "The log's FPS heading " + quotedExcerpt(entry) +
           " is not a frame rate Rowmend knows: choose one in the Setup menu.";
}

RateResult timecodeRate(const Ale& ale, std::string_view colorsystem,
                        std::string_view sourceColumn) {
    // A source name without a column is no error here: it becomes a null pointer, and the rate
    // then stays non-drop. prepare refuses the missing column later.
    const int source = chosenColumn(ale, sourceColumn);
    return timecodeRate(ale.header,
                        source >= 0 ? &ale.cells(static_cast<std::size_t>(source)) : nullptr,
                        colorsystem);
}

RateResult timecodeRate(const std::vector<std::string>& header, const Column* source,
                        std::string_view colorsystem) {
    RateResult result;
    // An explicit setting is passed on unchecked; whether it is a frame rate shows only when
    // prepare builds a FrameRate from it.
    if (colorsystem != kRateFromAle) {
        result.rate = colorsystem;
        return result;
    }
    const OutputHeading heading = outputHeadingOf(header);
    const std::optional<std::string>& fps = heading.fps;
    if (!fps) {
        // Only the CommandResult part is assigned, so rate stays empty in a refusal.
        static_cast<CommandResult&>(result) = CommandResult::refused(
            heading.unknownFps ? unknownFpsHeadingMessage(heading.unknownFps->text())
                               : std::string(kNoFpsHeadingMessage));
        return result;
    }
    // Takes what follows the first blank: "FPS 25" gives "25". Without a blank, npos + 1 wraps to
    // 0 and the whole entry is used.
    result.rate = fps->substr(fps->find(' ') + 1);
    if (result.rate != "29.97" && result.rate != "59.94")
        return result;
    // Only these two rates have a drop-frame form; the log's own cells say
    // which one it uses.
    if (source && writesDropFrame(*source).value_or(false))
        result.rate += 'd';
    return result;
}

std::optional<bool> writesDropFrame(const Column& cells) {
    for (std::string_view cell : cells) {
        const std::string_view text = trimWhiteSpace(cell);
        if (text.empty())
            continue;
        // The last separator stands before the frames, so "01:00:00;02" gives true. The first
        // filled cell decides alone: a plain "100" gives false, and later cells are not looked at.
        const std::size_t separator = text.find_last_of(":;.");
        return separator != std::string_view::npos && text[separator] == ';';
    }
    return std::nullopt;
}

namespace {

// A frame-rate setting in the Setup menu's words.
std::string rateWords(std::string_view setting) {
    for (const char* rate : {"29.97", "59.94"}) {
        if (setting == rate)
            return std::string(rate) + " non-drop";
        if (setting == std::string(rate) + "d")
            return std::string(rate) + " drop";
    }
    return std::string(setting);
}

} // namespace

std::string rateInForce(const Ale* ale, std::string_view colorsystem,
                        std::string_view sourceColumn) {
    // An explicit setting needs no document, so it is answered before `ale` is tested for null.
    if (colorsystem != kRateFromAle)
        return "at " + rateWords(colorsystem);
    if (!ale)
        return "at the log's FPS (From ALE)";
    const RateResult rate = timecodeRate(*ale, colorsystem, sourceColumn);
    if (rate.ok)
        return "at " + rateWords(rate.rate) + " (From ALE)";
    // The refusal's own message names the entry; the panel has one line.
    if (outputHeadingOf(ale->header).unknownFps)
        return "From ALE: the log's FPS is unknown";
    return "From ALE: the log has no FPS";
}

namespace {

// What a conversion works with once everything it needs was found.
struct Conversion {
    // Tells whether the rest may be used: the other fields are complete only while refusal.ok
    // holds.
    CommandResult refusal;
    std::optional<FrameRate> rate;
    std::size_t source = 0, target = 0;
    std::int64_t amount = 0;
};

// The order of the steps is the order in which refusals are reported, so checkTimecodes and
// convertTimecodes name the same first problem.
Conversion prepare(const Ale& ale, const TimecodeRequest& request) {
    Conversion c;
    const RateResult setting = timecodeRate(ale, request.rate, request.source);
    if (!setting.ok) {
        c.refusal = setting;
        return c;
    }
    try {
        // Building the FrameRate is the test of the setting; the exception's own text becomes the
        // refusal.
        c.rate.emplace(setting.rate);
    } catch (const TimecodeFormatError& e) {
        c.refusal = CommandResult::refused(e.what());
        return c;
    }
    const int source = chosenColumn(ale, request.source);
    if (source < 0) {
        c.refusal = CommandResult::refused(missingColumnMessage(request.source));
        return c;
    }
    const int target = chosenColumn(ale, request.target);
    if (target < 0) {
        c.refusal = CommandResult::refused(missingColumnMessage(request.target));
        return c;
    }
    c.source = static_cast<std::size_t>(source);
    c.target = static_cast<std::size_t>(target);
    // The amount comes last because it needs the rate: "00:00:01:00" is 25 frames at 25. ToFrames
    // skips it, so an unreadable amount does not hinder that operation.
    if (request.operation != TimecodeOperation::ToFrames) {
        const std::optional<std::int64_t> read = readValue(request.amount, *c.rate);
        if (!read) {
            c.refusal = CommandResult::refused(std::string(kNoValidAmountMessage));
            return c;
        }
        c.amount = *read;
    }
    return c;
}

} // namespace

CommandResult checkTimecodes(const Ale& ale, const TimecodeRequest& request) {
    return prepare(ale, request).refusal;
}

CommandResult convertTimecodes(Ale& ale, const TimecodeRequest& request,
                               const std::vector<std::size_t>& rows) {
    const Conversion c = prepare(ale, request);
    if (!c.refusal.ok)
        return c.refusal;
    // prepare has set the rate whenever it did not refuse, so the optional holds a value here.
    const FrameRate& rate = *c.rate;
    const std::int64_t amount = c.amount;
    std::size_t leftOut = 0;
    std::optional<std::size_t> firstLeftRow;
    const std::size_t sourceColumn = c.source;
    CommandResult result = rewriteColumn(
        ale, "Timecode", c.target, rows, [&](std::size_t row) -> std::optional<std::string> {
            // Stays empty unless a result can be written; an empty result tells rewriteColumn to
            // leave the cell as it is.
            std::optional<std::string> text;
            if (const auto frames = readTimecodeCell(ale.cell(sourceColumn, row), rate)) {
                if (request.operation == TimecodeOperation::ToFrames) {
                    text = padFrames(*frames, request.digits);
                } else {
                    try {
                        // At 25, "01:00:00:00" is 90000 frames; adding 25 gives 90025, written
                        // "01:00:01:00". The try block stands inside the row callback so that a
                        // failure costs this cell only.
                        const Timecode value(rate, {.frames = *frames});
                        text = (request.operation == TimecodeOperation::Add ? value + amount
                                                                            : value - amount)
                                   .toString();
                    } catch (const TimecodeFormatError&) {
                        // Beyond 64 bits of frames, or a rate without a text form.
                    }
                }
            }
            // The count goes up only for rows without a result, and the row is noted only when the
            // count was still 0, which makes it the first one visited.
            if (!text && leftOut++ == 0)
                firstLeftRow = row;
            return text;
        });
    // A refused rewrite keeps its own message; the counts gathered so far are not reported.
    if (!result.ok)
        return result;
    result.leftOut = leftOut;
    result.firstLeftRow = firstLeftRow;
    if (result.leftOut > 0)
        result.message = leftUnchangedMessage(result.leftOut, *result.firstLeftRow);
    return result;
}

} // namespace rowmend
