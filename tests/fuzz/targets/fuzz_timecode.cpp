// A frame rate and a text as the timecode commands read them. The input is
// the rate text, a NUL byte, then the text: read as a timecode and as a frame
// count, written back, and moved by the count. Only the program's own format
// error may come out; a value that reads must read back the same from its own
// text.
#include "fuzztarget.h"
#include "timemath/timecode.h"

#include <optional>

using namespace rowmend;

ROWMEND_FUZZ_TARGET(timecode) {
    const std::size_t nul = input.find('\0');
    const std::string_view rateText = input.substr(0, nul);
    const std::string_view text = nul == std::string_view::npos ? "" : input.substr(nul + 1);
    std::optional<FrameRate> rate;
    try {
        rate.emplace(rateText);
    } catch (const TimecodeFormatError&) {
        return;
    }
    const std::optional<std::int64_t> count = parse_frame_count(text);
    try {
        const Timecode value(*rate, {.start_timecode = text});
        const std::string shown = value.toString();
        const bool labelsRoundTrip =
            !rate->drop_frame() || rate->framerate() == "29.97" || rate->framerate() == "59.94";
        if (!value.fraction_frame() && labelsRoundTrip) {
            const Timecode back(*rate, {.start_timecode = shown});
            if (back.toString() != shown)
                fuzz::fault("a timecode does not read back from its own text: " + shown +
                            " gives " + back.toString());
        }
        if (count)
            (value + *count).toString();
    } catch (const TimecodeFormatError&) {
    }
    if (count) {
        try {
            Timecode(*rate, {.frames = *count}).toString();
        } catch (const TimecodeFormatError&) {
        }
    }
}
