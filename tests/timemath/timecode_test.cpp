/*
 * Pins down how a Timecode is built from text, frames, seconds or samples, and what it gives back
 * at whole, fractional, drop-frame and millisecond rates. Most tests run over tables whose rows
 * carry an input and the literal result expected, so a changed rounding or wrapping rule shows up
 * as a failed row. Reading and writing text are tested together where they are inverses and in
 * separate tables where they are not. Bad input is expected to raise TimecodeFormatError and,
 * where a value already exists, to leave it as it was.
 */
#include "timemath/timecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace rowmend {
namespace {

// The ends of the 64-bit frame count, where one more step must be refused instead of wrapping
// round.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Takes a FrameRate, so the tables can pass a plain string and have it converted on the call.
Timecode from_text(const FrameRate& rate, std::string_view text) {
    return Timecode(rate, {.start_timecode = text});
}

// Sets only the frames source, so no text is parsed. That makes it usable at rates that cannot
// read text.
Timecode from_frames(const FrameRate& rate, std::int64_t frames) {
    return Timecode(rate, {.frames = frames});
}

// ---------------------------------------------------------------------------
// Text and frames, both ways

struct TextFramesCase {
    // Whether text and frames hold in both directions or only one depends on the suite that uses
    // the row.
    std::string rate;
    std::string text;
    std::int64_t frames;
    // gtest prints a failing parameter through this operator, so the message shows the case in
    // readable form.
    friend std::ostream& operator<<(std::ostream& os, const TextFramesCase& c) {
        return os << c.text << " at " << c.rate << " = " << c.frames;
    }
};

// Pairs that hold in both directions: the text reads as the count, and the
// count is written as the text.
class BothWays : public testing::TestWithParam<TextFramesCase> {};

TEST_P(BothWays, ReadsText) {
    const auto& c = GetParam();
    EXPECT_EQ(from_text(c.rate, c.text).frames, c.frames);
}

TEST_P(BothWays, WritesText) {
    const auto& c = GetParam();
    EXPECT_EQ(from_frames(c.rate, c.frames).toString(), c.text);
}

// At 29.97d a label counts 30 per second less the skipped ones: 00:01:00;02 is 1802 - 2 = 1800,
// and ten minutes are 18000 - 9 * 2 = 17982. An hour is 108000 - 108 = 107892, and a day 24 times
// that, so its last frame is 2589407. At 59.94d four labels are skipped per minute, hence ;04 for
// frame 3600.
INSTANTIATE_TEST_SUITE_P(
    Cases, BothWays,
    testing::Values(
        // Drop-frame: the first two labels of every minute but each tenth are skipped.
        TextFramesCase{"29.97d", "00:00:59;29", 1799},
        TextFramesCase{"29.97d", "00:01:00;02", 1800},
        TextFramesCase{"29.97d", "00:10:00;00", 17982},
        TextFramesCase{"29.97d", "01:00:00;00", 107892},
        TextFramesCase{"29.97d", "23:59:59;29", 2589407},
        TextFramesCase{"59.94d", "00:01:00;04", 3600},
        TextFramesCase{"30000/1001d", "00:01:00;02", 1800},
        // Without the marker a ";" is just a separator.
        TextFramesCase{"29.97", "00:01:00:02", 1802},
        TextFramesCase{"30000/1001", "00:01:00:00", 1800},
        TextFramesCase{"25", "01:00:00:00", 90000}, TextFramesCase{"25", "23:59:59:24", 2159999},
        TextFramesCase{"60", "00:00:01:05", 65}, TextFramesCase{"ms", "00:00:01.040", 1040}));

// Texts that read as the count but are not what the writer would produce for it, so these rows
// cannot join BothWays.
class TextToFrames : public testing::TestWithParam<TextFramesCase> {};

TEST_P(TextToFrames, CountsFrames) {
    const auto& c = GetParam();
    EXPECT_EQ(from_text(c.rate, c.text).frames, c.frames);
}

// The skipped label 00:01:00;00 counts 1800 - 2 = 1798, the same frame as 00:00:59;28. 23:59:00:00
// at 29.97 is 86340 seconds times 30, or 2590200. A fraction is scaled by the rate: 0.5 * 25 =
// 12.5 goes to 12, 0.9 * 25 = 22.5 to 22, and 0.3 * 25 = 7.5 to 8. At the millisecond rate the
// digits after the dot are a plain count, so 00:01:00.5 is 60000 + 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToFrames,
    testing::Values(
        // A skipped label is still read, and the rate, not the separator, decides the rule.
        TextFramesCase{"29.97d", "00:01:00;00", 1798},
        TextFramesCase{"29.97d", "00:01:00:02", 1800}, TextFramesCase{"29.97", "00:01:00;02", 1802},
        // Labels count at the nominal rate, beyond the real day.
        TextFramesCase{"29.97", "23:59:00:00", 2590200},
        TextFramesCase{"23.976", "23:59:00:00", 2072160},
        // No range limits on fields, blanks and signs allowed, extra fields ignored.
        TextFramesCase{"25", "00:00:00:99", 99}, TextFramesCase{"25", "00:75:00:00", 112500},
        TextFramesCase{"25", " 01 :+00: 00 :-1", 89999},
        TextFramesCase{"25", "00:00:01:00:junk", 25}, TextFramesCase{"25", "-01:00:00:00", -90000},
        // More than one "." is no fraction: every "." just separates.
        TextFramesCase{"25", "00.00.01.10", 35},
        // Seconds with a fraction; the frames are rounded half to even.
        TextFramesCase{"25", "00:00:01.50", 37}, TextFramesCase{"25", "00:00:00.9", 22},
        TextFramesCase{"25", "00:00:00.3", 8}, TextFramesCase{"29.97d", "00:00:01.5", 45},
        // Milliseconds stay milliseconds.
        TextFramesCase{"1000", "00:01:00.5", 60005},
        // At the nominal rate 0 only the frames field counts.
        TextFramesCase{"0", "01:02:03:04", 4}));

// Counts whose text does not read back to them, either because they wrap round the day or because
// the row is about the one label chosen for a frame.
class FramesToText : public testing::TestWithParam<TextFramesCase> {};

TEST_P(FramesToText, WritesText) {
    const auto& c = GetParam();
    EXPECT_EQ(from_frames(c.rate, c.frames).toString(), c.text);
}

// A day at 29.97 holds 2589408 frames, so 2590200 leaves 792, which is 26 seconds of 30 frames and
// 12 more. Without wrapping, 2589407 is 86313 seconds and 17 frames, or 23:58:33:17. A negative
// count is taken from the end of the day: -25 at 25 is its last second.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramesToText,
    testing::Values(
        // A skipped label is never written.
        TextFramesCase{"29.97d", "00:00:59;28", 1798},
        // One day of real time wraps, also at the fractional rates without the marker.
        TextFramesCase{"29.97d", "00:00:00;00", 2589408},
        TextFramesCase{"29.97", "00:00:26:12", 2590200},
        TextFramesCase{"29.97", "23:58:33:17", 2589407},
        TextFramesCase{"23.976", "00:00:26:00", 2072160}, TextFramesCase{"25", "23:59:59:00", -25},
        TextFramesCase{"25", "00:00:00:00", 2160000}, TextFramesCase{"25", "00:00:03:24", 99}));

// Every frame of the first twelve minutes reads back to itself, so the
// drop-frame rule agrees in both directions across minute and ten-minute
// boundaries.
class RoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, TextReadsBackToTheSameFrame) {
    const FrameRate rate(GetParam());
    // The same number of frames is run at each rate, so it covers more time at slower rates and
    // only 43.3 seconds at "ms".
    const std::int64_t span = 12 * 60 * 60 + 100; // beyond twelve minutes at 60 frames
    for (std::int64_t n = 0; n < span; ++n) {
        const std::string text = from_frames(rate, n).toString();
        // ASSERT stops at the first mismatch; a broken rule would otherwise report thousands of
        // frames.
        ASSERT_EQ(from_text(rate, text).frames, n) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, RoundTrip,
                         testing::Values("29.97d", "59.94d", "29.97", "25", "23.976", "ms"));

// ---------------------------------------------------------------------------
// Rates

struct RateCase {
    // arg is the rate as passed and must come back unchanged from exactFramerate(), while text is
    // the resolved form from framerate(). " 25 " keeps its blanks in both.
    std::string arg;
    bool drop;
    bool ms;
    std::int64_t nominal;
    std::string text;
    friend std::ostream& operator<<(std::ostream& os, const RateCase& c) {
        return os << '"' << c.arg << '"';
    }
};

class RateParsing : public testing::TestWithParam<RateCase> {};

TEST_P(RateParsing, ReadsFlagsNominalRateAndText) {
    const auto& c = GetParam();
    // The count is given explicitly because the default source is a text, which the rate "frames"
    // refuses.
    const Timecode tc(c.arg, {.frames = 0});
    EXPECT_EQ(tc.drop_frame(), c.drop);
    EXPECT_EQ(tc.ms_frame(), c.ms);
    EXPECT_FALSE(tc.fraction_frame());
    EXPECT_EQ(tc.int_framerate(), c.nominal);
    EXPECT_EQ(tc.framerate(), c.text);
    EXPECT_EQ(std::get<std::string>(tc.exactFramerate()), c.arg);
}

// A ratio is turned into text first and then looked up: 30000/1001 becomes 29.97, which is in the
// table and gives 30. 24000/1001 becomes 23.98, which is not, so it is truncated to 23 although
// "23.976" gives 24. Exact halves show the rounding: 0.125 becomes 0.12 and 0.375 becomes 0.38.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateParsing,
    testing::Values(
        RateCase{"23.976", false, false, 24, "23.976"}, RateCase{"24", false, false, 24, "24"},
        RateCase{"25", false, false, 25, "25"}, RateCase{"29.97", false, false, 30, "29.97"},
        RateCase{"29.97d", true, false, 30, "29.97"}, RateCase{"29.97D", true, false, 30, "29.97"},
        RateCase{"30", false, false, 30, "30"}, RateCase{"47.952", false, false, 48, "47.952"},
        RateCase{"48", false, false, 48, "48"}, RateCase{"50", false, false, 50, "50"},
        RateCase{"59.94", false, false, 60, "59.94"}, RateCase{"59.94d", true, false, 60, "59.94"},
        RateCase{"60", false, false, 60, "60"}, RateCase{"ms", false, true, 1000, "1000"},
        RateCase{"1000", false, true, 1000, "1000"}, RateCase{"frames", false, false, 1, "frames"},
        RateCase{"0", false, false, 0, "0"},
        // Texts outside the table are truncated toward zero.
        RateCase{"23.98", false, false, 23, "23.98"}, RateCase{"-0.5", false, false, 0, "-0.5"},
        RateCase{" 25 ", false, false, 25, " 25 "}, RateCase{"1e2", false, false, 100, "1e2"},
        // Ratios are rounded to 2 decimals, exact halves to even.
        RateCase{"30000/1001", false, false, 30, "29.97"},
        RateCase{"60000/1001d", true, false, 60, "59.94"}, RateCase{"50/1", false, false, 50, "50"},
        RateCase{"24000/1001", false, false, 23, "23.98"},
        RateCase{"48000/1001", false, false, 47, "47.95"}, RateCase{"1/8", false, false, 0, "0.12"},
        RateCase{"3/8", false, false, 0, "0.38"}, RateCase{"0/1001", false, false, 0, "0"}));

// A rate passed as two numbers instead of a text. It has no place for the "d" marker, so the test
// expects no drop-frame for each row.
struct PairCase {
    double num;
    double den;
    std::int64_t nominal;
    std::string text;
    friend std::ostream& operator<<(std::ostream& os, const PairCase& c) {
        return os << c.num << "/" << c.den;
    }
};

class PairRate : public testing::TestWithParam<PairCase> {};

TEST_P(PairRate, ResolvesTheRatio) {
    const auto& c = GetParam();
    const Timecode tc(c.num, c.den, {.frames = 0});
    EXPECT_FALSE(tc.drop_frame());
    EXPECT_EQ(tc.int_framerate(), c.nominal);
    EXPECT_EQ(tc.framerate(), c.text);
    // std::get throws if the variant holds the other type, so this also checks that the pair was
    // kept as numbers and not as the text it resolved to.
    const auto exact = std::get<std::pair<double, double>>(tc.exactFramerate());
    EXPECT_EQ(exact.first, c.num);
    EXPECT_EQ(exact.second, c.den);
}

INSTANTIATE_TEST_SUITE_P(Cases, PairRate,
                         testing::Values(PairCase{30000, 1001, 30, "29.97"},
                                         PairCase{50, 1, 50, "50"},
                                         PairCase{24000, 1001, 23, "23.98"},
                                         PairCase{1000, 1, 1000, "1000"},
                                         PairCase{1, 8, 0, "0.12"}));

// 1000/1 resolves to the text "1000", which is the millisecond rate just as "ms" is.
TEST(PairRate, MillisecondRatioIsTheMillisecondRate) {
    EXPECT_TRUE(Timecode(1000, 1, {.frames = 0}).ms_frame());
}

class BadRate : public testing::TestWithParam<std::string> {};

TEST_P(BadRate, IsRefused) {
    // The braces matter: with parentheses this statement would declare a function named GetParam
    // and never build a rate.
    EXPECT_THROW(FrameRate{GetParam()}, TimecodeFormatError);
    EXPECT_THROW(Timecode(GetParam(), {.frames = 0}), TimecodeFormatError);
}

// Besides plain nonsense, the rows hold spellings a lenient number parser might take, such as
// "0x19", "1_000" and "inf", and numbers too large: 1e400 does not fit a double, and 1e13 is
// refused although it does.
INSTANTIATE_TEST_SUITE_P(Cases, BadRate,
                         testing::Values("", "abc", "d", "25fps", "29,97", "1/2/3", "30000/0",
                                         "/1001", "30000/", "0/0", "inf", "nan", "0x19", "1_000",
                                         "1e13", "1e400", "1e400/1"));

// A zero numerator is refused here, while the text "0/1001" is accepted as the rate 0. The last
// pair has two finite sides, but their quotient overflows to infinity.
TEST(BadRate, PairsWithAZeroSideOrNoNumberAreRefused) {
    EXPECT_THROW(FrameRate(30000, 0), TimecodeFormatError);
    EXPECT_THROW(FrameRate(0, 1001), TimecodeFormatError);
    EXPECT_THROW(FrameRate(std::nan(""), 1), TimecodeFormatError);
    EXPECT_THROW(FrameRate(1e300, 1e-300), TimecodeFormatError);
}

// The message must quote the rate as given, so that a user can find the bad entry.
TEST(BadRate, MessageNamesTheRate) {
    try {
        FrameRate("30000/0");
        FAIL() << "no error";
    } catch (const TimecodeFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("30000/0"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------------------
// Malformed texts

class BadTimecode : public testing::TestWithParam<std::string> {};

TEST_P(BadTimecode, IsRefusedAndBuildsNoValue) {
    EXPECT_THROW(from_text("25", GetParam()), TimecodeFormatError);
}

// The text has to be checked completely before the frames or the fraction flag are stored. The
// count 7 differs from the default 0, so a reset would be noticed too.
TEST_P(BadTimecode, LeavesAnExistingValueAlone) {
    Timecode tc("25", {.frames = 7});
    EXPECT_THROW(tc.set_timecode(GetParam()), TimecodeFormatError);
    EXPECT_EQ(tc.frames, 7);
    EXPECT_FALSE(tc.fraction_frame());
}

// The large rows overflow at different steps. The first does not fit its field; 2562047788015216
// hours fit, but times 3600 they exceed 64 bits. In the third the 25 frames of one second push the
// largest count over the end, and the last overflows once its seconds are multiplied by 25.
// "00:00.01:50" fails although several dots would merely separate.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTimecode,
    testing::Values("00:00:00", "0", "aa:00:00:00", "00:00:00:1x", "00:00:00:", "00:00: :00",
                    "0x1:00:00:00", "1_0:00:00:00", "00:00:00:1.5e1", "00:00:01.-5", "00:00.01:50",
                    "00:00:01. 5 x",
                    // beyond 64 bits: a field, and the frame count
                    "99999999999999999999:00:00:00", "2562047788015216:00:00:00",
                    "00:00:01:9223372036854775807", "-999999999999999:00:00:00"));

// parse_timecode itself refuses "5x", before the digits after the dot are given any meaning as a
// fraction.
TEST(BadTimecode, FieldsAreCheckedBeforeTheFraction) {
    EXPECT_THROW(Timecode::parse_timecode("00:00:01.5x"), TimecodeFormatError);
}

TEST(BadTimecode, MessageNamesTheText) {
    try {
        from_text("25", "00:0x:00:00");
        FAIL() << "no error";
    } catch (const TimecodeFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("00:0x:00:00"), std::string::npos) << e.what();
    }
}

struct FieldsCase {
    std::string text;
    TimecodeFields fields;
    friend std::ostream& operator<<(std::ostream& os, const FieldsCase& c) { return os << c.text; }
};

class ParseTimecode : public testing::TestWithParam<FieldsCase> {};

// Splitting needs no rate and does no arithmetic: 01.50 yields the frames field 50, out-of-range
// fields pass through, and a fifth field is dropped.
TEST_P(ParseTimecode, SplitsFourFields) {
    const auto& c = GetParam();
    const TimecodeFields f = Timecode::parse_timecode(c.text);
    EXPECT_EQ(f.hours, c.fields.hours);
    EXPECT_EQ(f.minutes, c.fields.minutes);
    EXPECT_EQ(f.seconds, c.fields.seconds);
    EXPECT_EQ(f.frames, c.fields.frames);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseTimecode,
                         testing::Values(FieldsCase{"01:02:03:04", {1, 2, 3, 4}},
                                         FieldsCase{"01;02.03:04", {1, 2, 3, 4}},
                                         FieldsCase{" 1 : -2 :+3:4:junk", {1, -2, 3, 4}},
                                         FieldsCase{"00:00:01.50", {0, 0, 1, 50}},
                                         FieldsCase{"100:75:61:99", {100, 75, 61, 99}}));

// ---------------------------------------------------------------------------
// Rates without a text form

TEST(FramesRate, ValuesFromCountsWorkButTextConversionsFail) {
    // Even the constructor without a source fails, since it falls back to reading a text.
    EXPECT_THROW(Timecode("frames"), TimecodeFormatError); // the default source is a text
    EXPECT_THROW(from_text("frames", "00:00:01:00"), TimecodeFormatError);

    // The nominal rate is 1, so 2.0 seconds are 2 frames, and 96000 samples at the default 48000
    // are 2 seconds and again 2 frames.
    const Timecode counted("frames", {.frames = 5});
    EXPECT_EQ(counted.frames, 5);
    EXPECT_THROW(counted.toString(), TimecodeFormatError);
    EXPECT_EQ(Timecode("frames", {.start_seconds = 2.0}).frames, 2);
    EXPECT_EQ(Timecode("frames", {.samples = 96000}).frames, 2);
    EXPECT_EQ((counted + 3).frames, 8);
}

// Reading multiplies hours, minutes and seconds by the nominal rate 0, which leaves the 7 of the
// frames field. The way back would have to divide by that rate, so text, components, seconds and
// samples are refused.
TEST(ZeroRate, ReadsOnlyFramesAndCannotWriteText) {
    const Timecode zero("0");
    EXPECT_EQ(zero.frames, 0);
    const Timecode read = from_text("0", "10:20:30:07");
    EXPECT_EQ(read.frames, 7);
    EXPECT_THROW(read.toString(), TimecodeFormatError);
    EXPECT_THROW(read.hrs(), TimecodeFormatError);
    EXPECT_THROW((read + 1).toString(), TimecodeFormatError);
    EXPECT_THROW(read.secs(), TimecodeFormatError);
    EXPECT_THROW(read.sam(), TimecodeFormatError);
    EXPECT_EQ(Timecode("0", {.start_seconds = 3.0}).frames, 0);
}

TEST(ZeroRate, BelowOneFramePerSecondCannotWriteText) {
    // A day of real time has frames, but a second of timecode has none.
    EXPECT_THROW(from_frames("0.5", 10).toString(), TimecodeFormatError);
    EXPECT_THROW(from_frames("-25", 10).toString(), TimecodeFormatError);
}

// ---------------------------------------------------------------------------
// Fractions of a second

TEST(Fraction, ReadsAndWritesSecondsWithAFraction) {
    // Only the fractional part is rounded: 0.5 * 25 = 12.5 goes to 12, and 25 + 12 = 37. Rounding
    // 37.5 as a whole would give 38. Written back, 12 of 25 frames are 0.48 seconds, so the text
    // differs from the one read.
    Timecode tc = from_text("25", "00:00:01.50");
    EXPECT_EQ(tc.frames, 37);
    EXPECT_TRUE(tc.fraction_frame());
    EXPECT_EQ(tc.frame_delimiter(), ".");
    EXPECT_EQ(tc.toString(), "00:00:01.480");
    EXPECT_DOUBLE_EQ(tc.frs(), 0.48);

    // A sum is a fresh value: the fraction flag does not carry over.
    const Timecode sum = tc + 0;
    EXPECT_FALSE(sum.fraction_frame());
    EXPECT_EQ(sum.toString(), "00:00:01:12");
    EXPECT_TRUE(tc.fraction_frame());

    // Reading a plain text later keeps the flag; only set_fractional clears it.
    tc.set_timecode("00:00:02:00");
    EXPECT_EQ(tc.toString(), "00:00:02.000");
    tc.set_fractional(false);
    EXPECT_EQ(tc.toString(), "00:00:02:00");
}

TEST(Fraction, SetFractionalWritesAnyValueWithAFraction) {
    // 61 seconds at the nominal 30 frames plus half a second, so the expected fraction comes out
    // exact.
    Timecode tc("29.97", {.frames = 30 * 61 + 15});
    tc.set_fractional(true);
    EXPECT_EQ(tc.toString(), "00:01:01.500");
    // With the fraction switched on, the frames component holds part of a second, 15 / 30 = 0.5,
    // instead of a frame number.
    const TimecodeComponents c = tc.frames_to_tc(tc.frames);
    EXPECT_EQ(c.seconds, 1);
    EXPECT_DOUBLE_EQ(c.frames, 0.5);
    // A third of a second rounds to three decimals.
    EXPECT_DOUBLE_EQ(tc.frames_to_tc(10).frames, 0.333);
}

TEST(Fraction, MillisecondRateIgnoresTheFractionRule) {
    // The 5 after the dot is five milliseconds, not half a second, and the fraction flag stays off
    // because the rate already writes its frames after a dot.
    const Timecode tc = from_text("ms", "00:00:01.5");
    EXPECT_EQ(tc.frames, 1005);
    EXPECT_FALSE(tc.fraction_frame());
    EXPECT_EQ(tc.toString(), "00:00:01.005");
}

// ---------------------------------------------------------------------------
// Text form and components

TEST(TextForm, DelimiterFollowsTheRate) {
    // The last row fixes the precedence: with both the millisecond rate and the drop marker, the
    // ";" of the marker wins.
    EXPECT_EQ(Timecode("25").frame_delimiter(), ":");
    EXPECT_EQ(Timecode("29.97d").frame_delimiter(), ";");
    EXPECT_EQ(Timecode("ms").frame_delimiter(), ".");
    EXPECT_EQ(Timecode("msd").frame_delimiter(), ";");
}

TEST(TextForm, PadsToWidthAndWritesLongerNumbersInFull) {
    // Components are written as given, with no carrying or range check. The width is a minimum of
    // two, or three for milliseconds, and a minus sign counts towards it, so -1 gets no zero.
    const Timecode tc("25");
    EXPECT_EQ(tc.tc_to_string({123, 4, 5, 6}), "123:04:05:06");
    EXPECT_EQ(tc.tc_to_string({1, 2, 3, 456}), "01:02:03:456");
    EXPECT_EQ(tc.tc_to_string({-1, 2, 3, -4}), "-1:02:03:-4");
    EXPECT_EQ(Timecode("ms").tc_to_string({0, 0, 1, 40}), "00:00:01.040");
}

TEST(TextForm, ComponentsOfTheValue) {
    // One drop-frame hour is 107892 frames and the minute after it 1800 more, which lands on the
    // first label that is not skipped.
    const Timecode tc("29.97d", {.frames = 107892 + 1800});
    EXPECT_EQ(tc.toString(), "01:01:00;02");
    EXPECT_EQ(tc.hrs(), 1);
    EXPECT_EQ(tc.mins(), 1);
    EXPECT_DOUBLE_EQ(tc.frs(), 2);
    EXPECT_EQ(tc.frame_number(), 107892 + 1800);
    // Converts the count passed in, not the one stored in tc; -1 wraps to the last frame of the
    // day.
    const TimecodeComponents c = tc.frames_to_tc(-1);
    EXPECT_EQ(c.hours, 23);
    EXPECT_EQ(c.minutes, 59);
    EXPECT_EQ(c.seconds, 59);
    EXPECT_DOUBLE_EQ(c.frames, 29);
}

// ---------------------------------------------------------------------------
// Building a value

struct SourceCase {
    std::string name;
    TimecodeSource source;
    std::int64_t frames;
    friend std::ostream& operator<<(std::ostream& os, const SourceCase& c) { return os << c.name; }
};

class Sources : public testing::TestWithParam<SourceCase> {};

// Each row sets one or more sources, and the winner is the first one present in the order text,
// frames, seconds, samples.
TEST_P(Sources, FirstPresentSourceWins) {
    EXPECT_EQ(Timecode("25", GetParam().source).frames, GetParam().frames);
}

// Where two sources are set they would give different counts, so the result shows which was used.
// An empty text counts as not set. 2.5 seconds are 62.5 frames and go to 62; 96000 samples are 2
// seconds at the default 48000, hence 50 frames, and 44100 samples at 44100 are one second.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sources,
    testing::Values(
        SourceCase{"none", {}, 0},
        SourceCase{"text over frames", {.start_timecode = "00:00:01:00", .frames = 7}, 25},
        SourceCase{"empty text is absent", {.start_timecode = "", .frames = 7}, 7},
        SourceCase{"empty text alone", {.start_timecode = ""}, 0},
        SourceCase{"frames over seconds", {.frames = 7, .start_seconds = 1.0}, 7},
        SourceCase{"seconds over samples", {.start_seconds = 1.0, .samples = 96000}, 25},
        SourceCase{"seconds round half to even", {.start_seconds = 2.5}, 62},
        SourceCase{"samples", {.samples = 96000}, 50},
        SourceCase{"samples at a sample rate", {.samples = 44100, .samrate = 44100}, 25}));

// Samples are divided by the sample rate to get seconds, which has no result at zero.
TEST(Sources, SampleRateZeroRefusesSamples) {
    EXPECT_THROW(Timecode("25", {.samples = 10, .samrate = 0}), TimecodeFormatError);
}

// 1e300 seconds would need a frame count far beyond 64 bits, and a value that is not a number has
// no count at all.
TEST(Sources, SecondsBeyondSixtyFourBitsAreRefused) {
    EXPECT_THROW(Timecode("25", {.start_seconds = 1e300}), TimecodeFormatError);
    EXPECT_THROW(Timecode("25", {.start_seconds = std::nan("")}), TimecodeFormatError);
}

// ---------------------------------------------------------------------------
// Seconds and samples

TEST(SecondsAndSamples, FractionalRatesUseTheFactorOfTheRateAsPassed) {
    // 30 frames at nominal 30 are one second, stretched by 1.001 because the rate was passed as
    // "29.97".
    EXPECT_DOUBLE_EQ(Timecode("29.97", {.frames = 30}).secs(), 1.001);
    EXPECT_DOUBLE_EQ(Timecode("25", {.frames = 50}).secs(), 2.0);
    // A ratio carries no "." as passed: frames to seconds without the factor,
    // seconds to frames (through the text 29.97) with it.
    const Timecode ratio(30000, 1001, {.frames = 30});
    EXPECT_DOUBLE_EQ(ratio.secs(), 1.0);
    EXPECT_EQ(ratio.sam(), 48001);
    EXPECT_EQ(ratio.float_to_frames(1.0), 30);

    // Sample numbers start at 1, so one second at 48000 gives 48001. At 29.97 the same second
    // lasts 1.001, which makes 48048 + 1, and at a sample rate of 96000 it gives 96001.
    EXPECT_EQ(Timecode("25", {.frames = 25}).sam(), 48001);
    EXPECT_EQ(Timecode("29.97", {.frames = 30}).sam(), 48049);
    EXPECT_EQ(Timecode("25", {.frames = 25, .samrate = 96000}).sam(), 96001);
    EXPECT_EQ(Timecode("29.97").float_to_frames(1.0), 30);
    EXPECT_EQ(Timecode("25").float_to_frames(-1.0), -25);
    EXPECT_DOUBLE_EQ(Timecode("25").samples_to_seconds(24000), 0.5);
}

// ---------------------------------------------------------------------------
// Arithmetic

TEST(Arithmetic, ResultTakesTheLeftRateAndLeavesOperandsAlone) {
    // The counts are added as they stand, with no conversion between the rates: 1800 + 25 = 1825,
    // although 25 frames mean a whole second at the right operand's rate. Past the minute the
    // label is two ahead, hence ;27.
    const Timecode left("29.97d", {.frames = 1800});
    const Timecode right("25", {.frames = 25});
    const Timecode sum = left + right;
    EXPECT_EQ(sum.frames, 1825);
    EXPECT_TRUE(sum.drop_frame());
    EXPECT_EQ(std::get<std::string>(sum.exactFramerate()), "29.97d");
    EXPECT_EQ(sum.toString(), "00:01:00;27");
    const Timecode difference = left - right;
    EXPECT_EQ(difference.frames, 1775);
    EXPECT_EQ(difference.toString(), "00:00:59;05");
    EXPECT_EQ(left.frames, 1800);
    EXPECT_EQ(right.frames, 25);

    // -1775 frames at 25 are 71 seconds before midnight.
    EXPECT_EQ((right - left).toString(), "23:58:49:00"); // 25 - 1800 wraps at 25
    EXPECT_EQ((left + 2).frames, 1802);
    EXPECT_EQ((left - 1801).toString(), "23:59:59;29");
}

// Frames are whole: an operand in seconds must be turned into frames first,
// not truncated on the way in.
template <class T>
concept AddsTo = requires(const Timecode& tc, T operand) {
    tc + operand;
    tc - operand;
};
// Checked while compiling, so an overload or conversion that lets a fractional operand in breaks
// the build and not just a test run.
static_assert(AddsTo<Timecode> && AddsTo<int> && AddsTo<std::int64_t>);
static_assert(!AddsTo<double> && !AddsTo<float> && !AddsTo<std::string>);

TEST(Arithmetic, ResultIsAFreshValueAtTheLeftRate) {
    // Built from the left operand's rate alone: the sample rate given to an
    // operand does not carry over.
    const Timecode tc("25", {.frames = 25, .samrate = 96000});
    // The default sample rate is back, so one second is sample 48001 and not 96001. A difference
    // of zero frames is sample 1, where the numbering starts.
    EXPECT_EQ((tc + 0).samrate(), 48000);
    EXPECT_EQ((tc + 0).sam(), 48001);
    EXPECT_EQ((tc - tc).sam(), 1);
}

TEST(Arithmetic, InPlaceStepsReturnTheSameValue) {
    Timecode tc("25", {.frames = 10});
    tc.add_frames(5);
    tc.sub_frames(2);
    EXPECT_EQ(tc.frames, 13);
    // Each step returns a reference to the value itself, so a chain changes tc and not a
    // temporary; the address check proves it. 13 goes up by two and down by one.
    Timecode& same = tc.next().next().back();
    EXPECT_EQ(&same, &tc);
    EXPECT_EQ(tc.frames, 14);
}

TEST(Arithmetic, CountsBeyondSixtyFourBitsAreRefused) {
    // Both ends are tried, in place and in sums, and the refused step must leave the count as it
    // was. Text is still possible at the lowest count because it wraps into one day first, which
    // gives the usual eleven characters.
    Timecode high("25", {.frames = kMax});
    Timecode low("25", {.frames = kMin});
    EXPECT_THROW(high.next(), TimecodeFormatError);
    EXPECT_THROW(low.back(), TimecodeFormatError);
    EXPECT_THROW(high + 1, TimecodeFormatError);
    EXPECT_THROW(low - high, TimecodeFormatError);
    EXPECT_EQ(high.frames, kMax);
    // The largest counts still have a text form.
    EXPECT_EQ(low.toString().size(), 11U);
}

} // namespace
} // namespace rowmend
