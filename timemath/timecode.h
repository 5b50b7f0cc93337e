#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace rowmend {

// Raised by the arithmetic of Timecode for an operand it cannot add or
// subtract. It carries nothing but its message.
//
// In C++ the operand types are fixed at compile time: a Timecode or a whole
// number of frames are accepted, and a floating-point operand is rejected by
// the compiler (see the deleted operators below), so the arithmetic itself
// never raises this. The class stays so that callers can name the error kind.
class TimecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when a text, a frame rate or a number cannot be turned into a
// timecode: a malformed timecode text or rate, a rate that has no text form
// (the rate "frames", a nominal rate of 0), or a count beyond 64 bits.
class TimecodeFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Reads a frame count: a whole decimal number, blanks around it and a leading
// sign allowed, nothing else. Empty when the text is no such number or does
// not fit in 64 bits.
std::optional<std::int64_t> parse_frame_count(std::string_view text);

// The four whole numbers of a timecode text, at face value.
struct TimecodeFields {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    std::int64_t frames = 0;
};

// The components of a frame count. `frames` is a whole number, except for a
// value read from seconds with a decimal fraction, where it is the fraction
// of a second (0.48).
struct TimecodeComponents {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    double frames = 0;
};

// A frame-rate argument, read once. Rates are texts such as "25", "29.97d"
// (drop-frame), "30000/1001", "ms" or "frames", or a numerator/denominator
// pair. Reading a rate is the costly part of building a Timecode, so code
// that builds many values at one rate reads the rate once and passes this.
class FrameRate {
public:
    // Throws TimecodeFormatError for a rate that is neither a known name, a
    // decimal number nor a usable ratio.
    FrameRate(const char* text);
    FrameRate(const std::string& text);
    FrameRate(std::string_view text);
    FrameRate(double numerator, double denominator);

    bool drop_frame() const { return drop_frame_; }
    bool ms_frame() const { return ms_frame_; }
    // Frames that make one second of timecode (30 at 29.97).
    std::int64_t int_framerate() const { return int_framerate_; }
    // The normalised rate text: marker removed, ratio resolved, "ms" as "1000".
    const std::string& framerate() const { return framerate_; }
    // The argument exactly as given, drop-frame marker included.
    const std::variant<std::string, std::pair<double, double>>& exactFramerate() const {
        return exact_;
    }

private:
    friend class Timecode;
    // The text of a ratio: rounded to 2 decimals, written as briefly as it reads back.
    static std::string ratio_text(double ratio);
    // The argument as shown in messages.
    std::string display() const;
    void parse(std::string rate);
    void derive();
    // The real rate; throws when the rate text is no number ("frames").
    double real_rate() const;
    // Throws unless values can be written as text at this rate.
    void require_text_form() const;
    bool exact_has_dot() const;

    std::variant<std::string, std::pair<double, double>> exact_;
    std::string framerate_;
    std::int64_t int_framerate_ = 0;
    bool drop_frame_ = false;
    bool ms_frame_ = false;

    // Derived once from the real rate, for the conversions.
    bool has_real_ = false;
    double real_ = 0;
    std::int64_t drop_count_ = 0;       // frame labels skipped per minute
    std::int64_t frames_per_day_ = 0;   // the wrap period
    std::int64_t frames_per_10min_ = 0; // real frames in ten minutes
    std::int64_t frames_per_minute_ = 0;
};

// Where a Timecode takes its value from. When several are given, the first
// of start_timecode (if not empty), frames, start_seconds and samples wins;
// with none the value is 00:00:00:00. The text is only read while the value
// is built.
struct TimecodeSource {
    std::optional<std::string_view> start_timecode = std::nullopt;
    std::optional<std::int64_t> frames = std::nullopt;
    std::optional<double> start_seconds = std::nullopt;
    std::optional<std::int64_t> samples = std::nullopt;
    std::int64_t samrate = 48000; // audio samples per second
};

// A signed count of video frames at a frame rate, convertible from and to
// the texts HH:MM:SS:FF, HH:MM:SS;FF (drop-frame), HH:MM:SS.mmm (the
// millisecond rate) and HH:MM:SS.sss (seconds with a fraction). All
// arithmetic is done on the frame count; components and text are derived
// from it on demand. Every conversion that fails throws TimecodeFormatError.
//
//   Timecode tc("29.97d", {.start_timecode = "00:01:00;02"});  // tc.frames == 1800
//   Timecode(25, 1, {.frames = -25}).toString();               // "23:59:59:00"
class Timecode {
public:
    explicit Timecode(FrameRate rate, const TimecodeSource& source = {});
    Timecode(double numerator, double denominator, const TimecodeSource& source = {});

    // Splits a timecode text into its first four fields; ";" and "." count as ":".
    static TimecodeFields parse_timecode(std::string_view text);

    // The frame count of a text at this rate. A text with one "." (not at the
    // millisecond rate) holds seconds with a fraction and marks this value as
    // fractional.
    std::int64_t tc_to_frames(std::string_view text);
    TimecodeComponents frames_to_tc(std::int64_t count) const;
    std::string tc_to_string(const TimecodeComponents& components) const;
    std::string_view frame_delimiter() const;
    std::int64_t float_to_frames(double seconds) const;
    double samples_to_seconds(std::int64_t samples) const;

    void set_timecode(std::string_view text);
    void set_fractional(bool fractional) { fraction_frame_ = fractional; }
    void add_frames(std::int64_t count);
    void sub_frames(std::int64_t count);
    Timecode& next();
    Timecode& back();

    // The text form of the value.
    std::string toString() const;

    std::int64_t hrs() const;
    std::int64_t mins() const;
    double frs() const;
    std::int64_t frame_number() const { return frames; }
    double secs() const;
    std::int64_t sam() const;

    bool drop_frame() const { return rate_.drop_frame(); }
    bool ms_frame() const { return rate_.ms_frame(); }
    bool fraction_frame() const { return fraction_frame_; }
    std::int64_t int_framerate() const { return rate_.int_framerate(); }
    const std::string& framerate() const { return rate_.framerate(); }
    const std::variant<std::string, std::pair<double, double>>& exactFramerate() const {
        return rate_.exactFramerate();
    }
    std::int64_t samrate() const { return samrate_; }
    const FrameRate& rate() const { return rate_; }

    // The value: frames since 00:00:00:00.
    std::int64_t frames = 0;

private:
    friend Timecode operator+(const Timecode& lhs, std::int64_t rhs);
    friend Timecode operator-(const Timecode& lhs, std::int64_t rhs);
    // A fresh value at this rate (fraction flag clear) holding `count`.
    Timecode with_frames(std::int64_t count) const;

    FrameRate rate_;
    bool fraction_frame_ = false;
    std::int64_t samrate_ = 48000;
};

// The result has the left operand's rate and sample rate, a clear fraction
// flag, and the frame counts added or subtracted; the right operand's rate
// is not looked at.
Timecode operator+(const Timecode& lhs, const Timecode& rhs);
Timecode operator-(const Timecode& lhs, const Timecode& rhs);
Timecode operator+(const Timecode& lhs, std::int64_t rhs);
Timecode operator-(const Timecode& lhs, std::int64_t rhs);
// Frames are whole: a seconds value must go through float_to_frames rather
// than be truncated silently.
template <std::floating_point F> Timecode operator+(const Timecode&, F) = delete;
template <std::floating_point F> Timecode operator-(const Timecode&, F) = delete;

} // namespace rowmend
