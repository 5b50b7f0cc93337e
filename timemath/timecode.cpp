/*
 * Turns timecode texts, seconds and audio sample counts into a 64-bit count of frames at a given
 * rate, and turns such a count back into components or text. A rate is normalised to a text,
 * matched to a nominal whole number of frames per second, and reduced once to the day, ten-minute
 * and minute lengths that the conversions divide by. The arithmetic works on the count alone, and
 * components are worked out afresh at each request. Reading a text with a decimal fraction of a
 * second also sets a flag that changes how the value is written later. Input that cannot be
 * converted raises TimecodeFormatError, except in parse_frame_count, which returns an empty
 * optional.
 */
#include "timemath/timecode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace rowmend {
namespace {

// Rates beyond this are no video rate; capping them keeps every derived frame
// count (a day of frames at most 8.64e16) inside 64 bits.
constexpr double kMaxRate = 1e12;

// The drop-frame labels skipped per minute are this share of the real rate.
constexpr double kDropShare = 0.066666;

// Compares plain characters, so the result does not depend on the locale and a negative char value
// is harmless.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Returns a view into the caller's bytes, so it lives no longer than they do. A text of blanks
// alone becomes empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string quoted(std::string_view s) {
    std::string out = "\"";
    out.append(s);
    out += '"';
    return out;
}

// Malformed and out_of_range stay apart so that parse_timecode can word its two errors
// differently; parse_frame_count treats both as no number.
enum class NumberRead { ok, malformed, out_of_range };

// A whole decimal number: blanks around it and a leading sign allowed,
// nothing else.
NumberRead read_whole(std::string_view text, std::int64_t& value) {
    std::string_view s = trim(text);
    // std::from_chars accepts a leading minus but no plus, so the plus is taken off first.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const std::size_t digits_from = (!s.empty() && s.front() == '-') ? 1 : 0;
    // Refuses an empty text and a lone "-", where no character is left after the sign. It also
    // refuses "12x" before from_chars could read the 12 and stop.
    if (s.size() == digits_from || !std::all_of(s.begin() + digits_from, s.end(), is_digit))
        return NumberRead::malformed;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range)
        return NumberRead::out_of_range;
    return (ec == std::errc() && end == s.data() + s.size()) ? NumberRead::ok
                                                             : NumberRead::malformed;
}

// A decimal number such as "25", "-29.97", ".5", "5." or "2.4e1", with blanks
// around it. Names like "inf" or "nan" and hexadecimal forms are refused.
// std::from_chars is used because strtod follows the process locale, which a
// Qt program sets from the environment.
bool read_decimal(std::string_view text, double& value) {
    std::string_view s = trim(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    std::size_t i = (!s.empty() && s.front() == '-') ? 1 : 0;
    std::size_t digits = 0;
    while (i < s.size() && is_digit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." and
    // "-" do not.
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        const std::size_t exponent_from = i;
        while (i < s.size() && is_digit(s[i]))
            ++i;
        // An exponent mark needs digits after it: "2e" and "2e+" are refused rather than read as
        // 2.
        if (i == exponent_from)
            return false;
    }
    if (i != s.size())
        return false;
    // A text of the right shape can still fail here: "1e999" is beyond a double and comes back as
    // an error code.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

// Rounds the exact binary value to `places` decimals, exact halves to the even
// digit, as printf's "%.*f" does.
double round_places(double value, int places) {
    // The largest double has 309 digits before the point, so sign, point and the few decimals
    // asked for here fit in 400 characters.
    char buf[400];
    const auto out = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, places);
    double rounded = value;
    std::from_chars(buf, out.ptr, rounded);
    return rounded;
}

// The shortest plain decimal text that reads back as the same number.
std::string shortest_decimal(double value) {
    if (value == 0)
        return "0"; // also for -0
    // Fixed notation writes out the leading zeros of tiny values, up to some 330 characters, hence
    // the large buffer.
    char buf[400];
    const auto out = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, out.ptr);
}

// Rounds half to even, as the rest of the program rounds, and checks that the
// result is a 64-bit count.
bool to_count(double value, std::int64_t& count) {
    // Both 1.5 and 2.5 become 2. The range test below is a negated "inside" check so that NaN, for
    // which both comparisons are false, is refused as well.
    const double rounded = std::nearbyint(value);
    // 2^63 is exact as a double; every double below it converts safely.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        return false;
    count = static_cast<std::int64_t>(rounded);
    return true;
}

// Rounds towards minus infinity where the built-in division rounds towards zero: -5 by 10 gives
// -1, not 0. The drop-frame count relies on this for negative minutes.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The result takes the sign of b, so with a positive day length a negative count lands inside the
// day: -1 modulo 2160000 is 2159999.
std::int64_t floor_mod(std::int64_t a, std::int64_t b) {
    std::int64_t r = a % b;
    if (r != 0 && ((r < 0) != (b < 0)))
        r += b;
    return r;
}

// acc += a * b; false when a step leaves 64 bits.
bool add_product(std::int64_t& acc, std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    return !__builtin_mul_overflow(a, b, &product) && !__builtin_add_overflow(acc, product, &acc);
}

// Signed overflow is undefined in C++, so the builtin detects it and the error is thrown before
// any wrong sum can be stored.
std::int64_t checked_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw TimecodeFormatError("frame count out of range");
    return sum;
}

std::int64_t checked_sub(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        throw TimecodeFormatError("frame count out of range");
    return difference;
}

// Writes a number's text with leading zeros up to `width` characters, the
// sign counted and kept in front, as printf's "%0*" forms do.
void append_zero_padded(std::string& out, std::string_view text, int width) {
    if (!text.empty() && text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
        --width;
    }
    // The comparison is made in int because width may have dropped below zero after the sign; as
    // an unsigned number it would ask for a huge run of zeros. Text longer than width is written
    // whole.
    if (static_cast<int>(text.size()) < width)
        out.append(static_cast<std::size_t>(width) - text.size(), '0');
    out.append(text);
}

void append_padded(std::string& out, std::int64_t value, int width) {
    // The longest 64-bit value takes 20 characters with its sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    append_zero_padded(out, std::string_view(digits, static_cast<std::size_t>(end - digits)),
                       width);
}

// Seconds with three decimals padded to six characters: "01.480".
void append_seconds_with_fraction(std::string& out, double seconds) {
    char buf[400];
    const auto end = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed, 3).ptr;
    append_zero_padded(out, std::string_view(buf, static_cast<std::size_t>(end - buf)), 6);
}

struct KnownRate {
    std::string_view text;
    std::int64_t nominal;
};

// Rates whose nominal frame count differs from their truncated value, and
// the named ones.
constexpr KnownRate kKnownRates[] = {
    {"23.976", 24}, {"29.97", 30}, {"47.952", 48}, {"48", 48},    {"50", 50},
    {"59.94", 60},  {"60", 60},    {"1000", 1000}, {"frames", 1},
};

} // namespace

std::optional<std::int64_t> parse_frame_count(std::string_view text) {
    std::int64_t count = 0;
    if (read_whole(text, count) != NumberRead::ok)
        return std::nullopt;
    return count;
}

// ---------------------------------------------------------------------------
// FrameRate

FrameRate::FrameRate(const char* text) : FrameRate(std::string_view(text)) {}

FrameRate::FrameRate(const std::string& text) : FrameRate(std::string_view(text)) {}

// exact_ is filled before any check, so display() can quote the argument in every error raised
// from here on.
FrameRate::FrameRate(std::string_view text) : exact_(std::string(text)) {
    std::string rate;
    rate.reserve(text.size());
    for (char c : text) {
        // The marker may stand anywhere and in either case. It is removed here because the table
        // lookup and the number reader would not accept it: "29.97d" goes on as "29.97".
        if (c == 'd' || c == 'D')
            drop_frame_ = true;
        else
            rate += c;
    }
    const std::size_t slash = rate.find('/');
    if (slash != std::string::npos) {
        if (rate.find('/', slash + 1) != std::string::npos)
            throw TimecodeFormatError(quoted(text) + " is not a frame rate: more than one \"/\"");
        const std::string_view numerator = std::string_view(rate).substr(0, slash);
        const std::string_view denominator = std::string_view(rate).substr(slash + 1);
        // A side left empty leaves the text as it is, and it is then no rate.
        if (!numerator.empty() && !denominator.empty()) {
            double num = 0, den = 0;
            if (!read_decimal(numerator, num) || !read_decimal(denominator, den))
                throw TimecodeFormatError(quoted(text) + " is not a frame rate");
            if (den == 0)
                throw TimecodeFormatError(quoted(text) +
                                          " is not a frame rate: the denominator is 0");
            // The quotient replaces the ratio, so "30000/1001" continues as "29.97" and is found
            // in the table. A quotient too large for a double becomes "inf", which parse()
            // refuses.
            rate = ratio_text(num / den);
        }
    }
    parse(std::move(rate));
}

// The check on the quotient also catches NaN and infinite arguments that lead to no finite rate.
FrameRate::FrameRate(double numerator, double denominator)
    : exact_(std::pair(numerator, denominator)) {
    if (numerator == 0 || denominator == 0 || !std::isfinite(numerator / denominator))
        throw TimecodeFormatError(display() + " is not a frame rate");
    parse(ratio_text(numerator / denominator));
}

std::string FrameRate::ratio_text(double ratio) {
    // Two decimals are enough to tell the video rates apart (30000/1001 is 29.97).
    const double rounded = round_places(ratio, 2);
    // The table is matched by spelling, so 60/1 has to come out as "60" and not as "60.00".
    return shortest_decimal(rounded);
}

std::string FrameRate::display() const {
    if (const auto* text = std::get_if<std::string>(&exact_))
        return quoted(*text);
    const auto& [num, den] = std::get<std::pair<double, double>>(exact_);
    return shortest_decimal(num) + "/" + shortest_decimal(den);
}

// Sets the nominal rate from the table or, for other numbers, by cutting off the decimals: "29.97"
// gives 30 from the table, "12.5" gives 12. Then derive() works out the lengths from the final
// text.
void FrameRate::parse(std::string rate) {
    const auto known = std::find_if(std::begin(kKnownRates), std::end(kKnownRates),
                                    [&](const KnownRate& k) { return k.text == rate; });
    if (rate == "ms") {
        rate = "1000";
        int_framerate_ = 1000;
    } else if (known != std::end(kKnownRates)) {
        int_framerate_ = known->nominal;
    } else {
        double value = 0;
        if (!read_decimal(rate, value))
            throw TimecodeFormatError(display() + " is not a frame rate");
        // Must come before the cast, since converting a double outside the 64-bit range is
        // undefined. The absolute value covers large negative rates too.
        if (std::fabs(value) > kMaxRate)
            throw TimecodeFormatError(display() + " is out of range as a frame rate");
        int_framerate_ = static_cast<std::int64_t>(std::trunc(value));
    }
    // Tested on the final text, so "ms", "1000" and "1000/1" all become the millisecond rate.
    ms_frame_ = (rate == "1000");
    framerate_ = std::move(rate);
    derive();
}

void FrameRate::derive() {
    has_real_ = read_decimal(framerate_, real_);
    if (!has_real_)
        return; // "frames": no real rate, so no text form either
    const double r = real_;
    // At 29.97 the product is about 1.998, which rounds to 2 labels per minute; at 59.94 it is
    // about 3.996, which gives 4.
    drop_count_ = drop_frame_ ? static_cast<std::int64_t>(std::nearbyint(r * kDropShare)) : 0;
    // A day of real time, so fractional rates without the marker wrap before
    // their labels reach 24:00:00:00.
    frames_per_day_ = 24 * static_cast<std::int64_t>(std::nearbyint(r * 3600));
    frames_per_10min_ = static_cast<std::int64_t>(std::nearbyint(r * 600));
    // The length of a minute that skips labels: 30 * 60 - 2 = 1798 at 29.97 drop-frame.
    frames_per_minute_ = static_cast<std::int64_t>(std::nearbyint(r)) * 60 - drop_count_;
}

double FrameRate::real_rate() const {
    if (!has_real_)
        throw TimecodeFormatError("the frame rate " + display() +
                                  " counts plain frames and has no timecode text");
    return real_;
}

void FrameRate::require_text_form() const {
    real_rate();
    if (frames_per_day_ <= 0 || int_framerate_ <= 0)
        throw TimecodeFormatError("cannot write timecode at the frame rate " + display() +
                                  ": it has no whole frames per second");
    if (drop_count_ > 0 && (frames_per_10min_ <= 0 || frames_per_minute_ <= 0))
        throw TimecodeFormatError("cannot write drop-frame timecode at the frame rate " +
                                  display());
}

// Looks at the argument as given, not at the normalised text: "29.97" has a point, "30000/1001"
// and a number pair have none.
bool FrameRate::exact_has_dot() const {
    const auto* text = std::get_if<std::string>(&exact_);
    return text && text->find('.') != std::string::npos;
}

// ---------------------------------------------------------------------------
// Timecode

Timecode::Timecode(FrameRate rate, const TimecodeSource& source)
    : rate_(std::move(rate)), samrate_(source.samrate) {
    // An empty start text counts as not given. At the rate "frames" both a start text and the
    // final default throw, because tc_to_frames needs a real rate; such a value must start from
    // frames, seconds or samples.
    if (source.start_timecode && !source.start_timecode->empty())
        frames = tc_to_frames(*source.start_timecode);
    else if (source.frames)
        frames = *source.frames;
    else if (source.start_seconds)
        frames = float_to_frames(*source.start_seconds);
    else if (source.samples)
        frames = float_to_frames(samples_to_seconds(*source.samples));
    else
        frames = tc_to_frames("00:00:00:00");
}

Timecode::Timecode(double numerator, double denominator, const TimecodeSource& source)
    : Timecode(FrameRate(numerator, denominator), source) {}

// Fields are not held to clock ranges, so 75 seconds are accepted and simply add up. What follows
// the fourth field is not read here.
TimecodeFields Timecode::parse_timecode(std::string_view text) {
    std::int64_t values[4] = {};
    std::size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        // After the last field, from lies one past the end. "01:02:03" stops here for lack of a
        // fourth field, while "01:02:03:" still has an empty one, which read_whole refuses.
        if (from > text.size())
            throw TimecodeFormatError(quoted(text) +
                                      " is not a timecode: it needs hours, minutes, seconds "
                                      "and frames");
        // find_first_of would search its three separators once for every
        // byte; the column commands read a hundred thousand of these.
        std::size_t to = from;
        while (to < text.size() && text[to] != ':' && text[to] != ';' && text[to] != '.')
            ++to;
        const std::string_view field = text.substr(from, to - from);
        switch (read_whole(field, values[i])) {
        case NumberRead::ok:
            break;
        case NumberRead::malformed:
            throw TimecodeFormatError(quoted(text) + " is not a timecode: " + quoted(field) +
                                      " is not a whole number");
        case NumberRead::out_of_range:
            throw TimecodeFormatError(quoted(text) + " is out of range");
        }
        from = to + 1;
    }
    return {values[0], values[1], values[2], values[3]};
}

std::int64_t Timecode::tc_to_frames(std::string_view text) {
    // Called first so that the rate "frames" is refused before the text is looked at.
    const double r = rate_.real_rate();
    TimecodeFields f = parse_timecode(text);

    bool fractional = false;
    const std::size_t dot = text.find('.');
    // At the millisecond rate the digits after the point are already whole frames, so
    // "00:00:01.480" is 1480 frames without this branch.
    if (!rate_.ms_frame() && dot != std::string_view::npos &&
        text.find('.', dot + 1) == std::string_view::npos) {
        // Seconds with a decimal fraction: the fraction becomes frames.
        const std::string_view digits = trim(text.substr(dot + 1));
        double fraction = 0;
        // parse_timecode allows a sign and blanks in the fourth field, but a fraction must be
        // digits only, so "-5" is refused here.
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit) ||
            !read_decimal("0." + std::string(digits), fraction))
            throw TimecodeFormatError(quoted(text) + " is not a timecode: " +
                                      quoted(text.substr(dot + 1)) + " is not a decimal fraction");
        // Replaces the face value that parse_timecode read. At 25, "00:00:01.48" first gives 48
        // and then 0.48 * 25 = 12 frames, for a total of 37.
        f.frames = static_cast<std::int64_t>(std::nearbyint(fraction * r));
        fractional = true;
    }

    // Drop-frame: labels 0 .. D-1 are skipped at every minute but each tenth.
    const std::int64_t n = rate_.int_framerate();
    const std::int64_t drop = rate_.drop_count_;
    std::int64_t minutes = 0;
    std::int64_t total = 0;
    // Every label is counted as if none were skipped, then the skipped ones are taken off. For
    // "01:00:00;00" at 29.97 drop-frame that is 108000 - 2 * (60 - 6) = 107892, exactly the real
    // frames in an hour. The additions stop at the first one that overflows.
    const bool fits = add_product(minutes, 60, f.hours) && add_product(minutes, 1, f.minutes) &&
                      add_product(total, n * 3600, f.hours) &&
                      add_product(total, n * 60, f.minutes) && add_product(total, n, f.seconds) &&
                      add_product(total, 1, f.frames) &&
                      add_product(total, -drop, minutes - floor_div(minutes, 10));
    if (!fits)
        throw TimecodeFormatError(quoted(text) + " is out of range");
    // Set only once the whole text has been accepted, so a failed read leaves the flag as it was.
    if (fractional)
        fraction_frame_ = true;
    return total;
}

TimecodeComponents Timecode::frames_to_tc(std::int64_t count) const {
    rate_.require_text_form();
    const std::int64_t drop = rate_.drop_count_;
    // Brings any count, negative ones included, into a single day. At 25, a count of -1 becomes
    // 2159999 and reads 23:59:59:24.
    std::int64_t n = floor_mod(count, rate_.frames_per_day_);
    if (drop > 0) {
        // Back from real frames to face-value labels.
        const std::int64_t tens = n / rate_.frames_per_10min_;
        const std::int64_t rest = n % rate_.frames_per_10min_;
        // Each full ten minutes skipped labels in nine of its minutes. Count 17982 at 29.97
        // drop-frame is one such block, so 18 is added and 18000 reads 00:10:00;00.
        n += drop * 9 * tens;
        // The first minute of a block keeps all its labels and is longer by drop frames, which the
        // subtraction evens out. Count 1799 gives 1797 / 1798 = 0 and stays 00:00:59;29; count
        // 1800 gives 1, becomes 1802 and reads 00:01:00;02.
        if (rest > drop)
            n += drop * ((rest - drop) / rate_.frames_per_minute_);
    }
    const std::int64_t per_second = rate_.int_framerate();
    const std::int64_t whole_seconds = n / per_second;
    TimecodeComponents c;
    c.frames = static_cast<double>(n % per_second);
    c.seconds = whole_seconds % 60;
    c.minutes = (whole_seconds / 60) % 60;
    c.hours = whole_seconds / 3600;
    // With the flag set, frames turns into a part of a second: 12 of 25 becomes 0.48.
    if (fraction_frame_)
        c.frames = round_places(c.frames / static_cast<double>(per_second), 3);
    return c;
}

std::string Timecode::tc_to_string(const TimecodeComponents& c) const {
    std::string out;
    out.reserve(16);
    append_padded(out, c.hours, 2);
    out += ':';
    append_padded(out, c.minutes, 2);
    out += ':';
    if (fraction_frame_) {
        // Seconds and fraction are written as one number, so 1 and 0.48 give "01.480" and no
        // delimiter is asked for.
        append_seconds_with_fraction(out, static_cast<double>(c.seconds) + c.frames);
        return out;
    }
    append_padded(out, c.seconds, 2);
    out.append(frame_delimiter());
    std::int64_t whole_frames = 0;
    // The components may come from any caller, so a frame value that is NaN or too large is
    // refused before it is converted.
    if (!to_count(std::trunc(c.frames), whole_frames))
        throw TimecodeFormatError("frame component out of range");
    append_padded(out, whole_frames, rate_.ms_frame() ? 3 : 2);
    return out;
}

// The drop-frame marker is tested first and wins over the point.
std::string_view Timecode::frame_delimiter() const {
    if (rate_.drop_frame())
        return ";";
    if (rate_.ms_frame() || fraction_frame_)
        return ".";
    return ":";
}

std::int64_t Timecode::float_to_frames(double seconds) const {
    double s = seconds;
    // A nominal 30 frames at 29.97 last 1.001 real seconds, so 1.001 seconds must give 30 frames.
    // The normalised text is tested here, so "30000/1001" is treated like "29.97".
    if (rate_.framerate().find('.') != std::string::npos)
        s /= 1.001;
    std::int64_t count = 0;
    if (!to_count(s * static_cast<double>(rate_.int_framerate()), count))
        throw TimecodeFormatError(shortest_decimal(seconds) + " seconds is out of range");
    return count;
}

double Timecode::samples_to_seconds(std::int64_t samples) const {
    if (samrate_ == 0)
        throw TimecodeFormatError("cannot turn samples into seconds: the sample rate is 0");
    return static_cast<double>(samples) / static_cast<double>(samrate_);
}

// If the text is refused, the exception leaves before the assignment and the old count stays.
void Timecode::set_timecode(std::string_view text) {
    frames = tc_to_frames(text);
}

// The sum is checked but not wrapped at the day; wrapping happens when components are derived.
void Timecode::add_frames(std::int64_t count) {
    frames = checked_add(frames, count);
}

void Timecode::sub_frames(std::int64_t count) {
    frames = checked_sub(frames, count);
}

Timecode& Timecode::next() {
    add_frames(1);
    return *this;
}

Timecode& Timecode::back() {
    sub_frames(1);
    return *this;
}

// Throws at rates that have no text form, as do hrs(), mins() and frs(), which go through the same
// conversion.
std::string Timecode::toString() const {
    return tc_to_string(frames_to_tc(frames));
}

std::int64_t Timecode::hrs() const {
    return frames_to_tc(frames).hours;
}

std::int64_t Timecode::mins() const {
    return frames_to_tc(frames).minutes;
}

// Gives whole frames, or the fraction of a second while the fraction flag is set.
double Timecode::frs() const {
    return frames_to_tc(frames).frames;
}

// Uses the full count without wrapping at the day. At "29.97", 30 frames give 30 / 30 * 1.001 =
// 1.001 seconds.
double Timecode::secs() const {
    if (rate_.int_framerate() == 0)
        throw TimecodeFormatError("the frame rate " + rate_.display() + " has no seconds");
    const double factor = rate_.exact_has_dot() ? 1.001 : 1.0;
    return static_cast<double>(frames) / static_cast<double>(rate_.int_framerate()) * factor;
}

// Sample positions start at 1: at 25 and 48000 samples per second, frame 0 gives 1 and frame 25
// gives 48001. At "29.97", frame 30 gives 1001 * 48 + 1 = 48049.
std::int64_t Timecode::sam() const {
    if (rate_.int_framerate() == 0)
        throw TimecodeFormatError("the frame rate " + rate_.display() + " has no seconds");
    const double factor = rate_.exact_has_dot() ? 1001.0 : 1000.0;
    const double samples = static_cast<double>(frames) /
                               static_cast<double>(rate_.int_framerate()) * factor *
                               (static_cast<double>(samrate_) / 1000.0) +
                           1;
    std::int64_t count = 0;
    if (!to_count(std::trunc(samples), count))
        throw TimecodeFormatError("sample count out of range");
    return count;
}

Timecode Timecode::with_frames(std::int64_t count) const {
    // A fresh value at the same rate: what building one from the rate argument
    // alone gives (the default sample rate, no fraction), without reading the
    // rate again.
    Timecode result = *this;
    result.frames = count;
    result.fraction_frame_ = false;
    result.samrate_ = TimecodeSource{}.samrate;
    return result;
}

// The left operand is not changed, and an overflowing sum throws before any result is built.
Timecode operator+(const Timecode& lhs, std::int64_t rhs) {
    return lhs.with_frames(checked_add(lhs.frames, rhs));
}

Timecode operator-(const Timecode& lhs, std::int64_t rhs) {
    return lhs.with_frames(checked_sub(lhs.frames, rhs));
}

Timecode operator+(const Timecode& lhs, const Timecode& rhs) {
    return lhs + rhs.frames;
}

Timecode operator-(const Timecode& lhs, const Timecode& rhs) {
    return lhs - rhs.frames;
}

} // namespace rowmend
