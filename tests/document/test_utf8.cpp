/*
 * Pins down the UTF-8 and ASCII helpers that work on raw bytes without regard to the locale. One
 * table of byte strings drives three decoding tests, so stepping with nextCodePoint, judging with
 * isValidUtf8 and repairing with appendValidUtf8 must agree on where an ill-formed sequence ends.
 * Encoding is checked at the length boundaries and then by a round trip over the whole code space.
 * The remaining tests cover counting and cutting by code points, trimming, case folding and byte
 * searches, mostly at the values next to a boundary.
 */
#include "casename.h"
#include "document/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace rowmend {
namespace {

using testsupport::caseName;

// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string fffd = "\xEF\xBF\xBD";

// ---- decoding ----------------------------------------------------------------

struct Utf8DecodeCase {
    const char* what;
    std::string bytes;
    // What nextCodePoint gives, one step at a time: the code point (or
    // invalidCodePoint) and how many bytes it moved over.
    std::vector<std::pair<char32_t, std::size_t>> steps;
    std::string replaced; // the text as appendValidUtf8 makes it
};

class Utf8Decode : public ::testing::TestWithParam<Utf8DecodeCase> {};

TEST_P(Utf8Decode, StepsThroughTheText) {
    const Utf8DecodeCase& c = GetParam();
    std::size_t pos = 0;
    for (const auto& [cp, length] : c.steps) {
        // The list of steps decides how often nextCodePoint is called, so this stops a list that
        // is too long before it reads at the end of the text.
        ASSERT_LT(pos, c.bytes.size());
        const std::size_t before = pos;
        EXPECT_EQ(nextCodePoint(c.bytes, pos), cp) << "at byte " << before;
        EXPECT_EQ(pos - before, length) << "at byte " << before;
    }
    // The steps must use up the whole text. For the empty case the loop does not run and 0 equals
    // 0.
    EXPECT_EQ(pos, c.bytes.size());
}

TEST_P(Utf8Decode, ValidOnlyWithoutIllFormedSequences) {
    const Utf8DecodeCase& c = GetParam();
    // The expected verdict is worked out from the steps, so a text is valid exactly when none of
    // them is invalidCodePoint; the empty text has no steps and counts as valid.
    bool valid = true;
    for (const auto& step : c.steps)
        valid = valid && step.first != invalidCodePoint;
    EXPECT_EQ(isValidUtf8(c.bytes), valid);
}

TEST_P(Utf8Decode, ReplacesEachIllFormedSequenceOnce) {
    // Starting with some text shows that appendValidUtf8 adds to the string and does not replace
    // what it held.
    std::string out = "kept:";
    appendValidUtf8(out, GetParam().bytes);
    EXPECT_EQ(out, "kept:" + GetParam().replaced);
}

constexpr char32_t bad = invalidCodePoint;

// An ill-formed sequence runs as far as its bytes could still begin a character. E2 82 followed by
// x is such a beginning, so it is one step of two bytes and one replacement. In E0 80 AF the 80
// may not follow E0, so E0 ends alone and the two leftover continuation bytes fail singly, giving
// three replacements. The strings holding a NUL are built with a length, since a plain literal
// would end at it.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Decode,
    ::testing::Values(
        Utf8DecodeCase{"empty", "", {}, ""},
        Utf8DecodeCase{"ASCII with NUL and DEL",
                       std::string("a\0\x7F", 3),
                       {{'a', 1}, {0, 1}, {0x7F, 1}},
                       std::string("a\0\x7F", 3)},
        Utf8DecodeCase{"two three and four bytes",
                       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC",
                       {{0xE9, 2}, {0x20AC, 3}, {0x1F3AC, 4}},
                       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC"},
        Utf8DecodeCase{
            "the edges of each length",
            "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
            {{0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}},
            "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        Utf8DecodeCase{"a continuation byte alone",
                       "a\x80z",
                       {{'a', 1}, {bad, 1}, {'z', 1}},
                       "a" + fffd + "z"},
        Utf8DecodeCase{"bytes that never occur",
                       "\xFF\xFE\xF5",
                       {{bad, 1}, {bad, 1}, {bad, 1}},
                       fffd + fffd + fffd},
        Utf8DecodeCase{
            "cut at the end", "end\xC3", {{'e', 1}, {'n', 1}, {'d', 1}, {bad, 1}}, "end" + fffd},
        Utf8DecodeCase{
            "two of three bytes count once", "\xE2\x82x", {{bad, 2}, {'x', 1}}, fffd + "x"},
        Utf8DecodeCase{
            "three of four bytes count once", "\xF0\x9F\x8E!", {{bad, 3}, {'!', 1}}, fffd + "!"},
        Utf8DecodeCase{"a sequence cut by the next one",
                       "\xE2\x82\xC3\xA9",
                       {{bad, 2}, {0xE9, 2}},
                       fffd + "\xC3\xA9"},
        Utf8DecodeCase{"overlong two bytes", "\xC0\xAF", {{bad, 1}, {bad, 1}}, fffd + fffd},
        Utf8DecodeCase{"overlong three bytes",
                       "\xE0\x80\xAF",
                       {{bad, 1}, {bad, 1}, {bad, 1}},
                       fffd + fffd + fffd},
        Utf8DecodeCase{"overlong four bytes",
                       "\xF0\x8F\xBF\xBF",
                       {{bad, 1}, {bad, 1}, {bad, 1}, {bad, 1}},
                       fffd + fffd + fffd + fffd},
        Utf8DecodeCase{
            "a surrogate", "\xED\xA0\x80", {{bad, 1}, {bad, 1}, {bad, 1}}, fffd + fffd + fffd},
        Utf8DecodeCase{"above U+10FFFF",
                       "\xF4\x90\x80\x80",
                       {{bad, 1}, {bad, 1}, {bad, 1}, {bad, 1}},
                       fffd + fffd + fffd + fffd}),
    [](const auto& info) { return caseName(info.param.what); });

// ---- encoding ----------------------------------------------------------------

TEST(AppendUtf8, WritesEachLengthAndReplacesWhatIsNoCharacter) {
    // The values sit on both sides of each change of length, such as 0x7F and 0x80, and on both
    // edges of the surrogate range: 0xD7FF and 0xE000 are written, 0xD800 and 0xDFFF become
    // U+FFFD. So does a value above 0x10FFFF.
    const std::vector<std::pair<char32_t, std::string>> cases = {
        {0, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xD800, fffd},
        {0xDFFF, fffd},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, fffd},
        {invalidCodePoint, fffd},
        {0xFFFFFFFF, fffd},
    };
    for (const auto& [cp, bytes] : cases) {
        std::string out = "x";
        appendUtf8(out, cp);
        EXPECT_EQ(out, "x" + bytes) << "U+" << std::hex << static_cast<unsigned long>(cp);
    }
}

// Every character goes out and comes back the same, in as many bytes as written.
TEST(AppendUtf8, EveryCharacterDecodesBack) {
    std::string text;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are no characters and would be written as U+FFFD, so they could not come back
        // the same. Jumping inside the body means 0xE000 itself is still tested in this pass.
        if (cp == 0xD800)
            cp = 0xE000;
        text.clear();
        appendUtf8(text, cp);
        std::size_t pos = 0;
        ASSERT_EQ(nextCodePoint(text, pos), cp);
        ASSERT_EQ(pos, text.size());
        // A character of several bytes must count as one.
        ASSERT_EQ(countCodePoints(text), 1u);
    }
}

// ---- counting and cutting ----------------------------------------------------

struct CutCase {
    std::string text;
    std::size_t count;   // code points wanted
    std::string cut;     // what cutAfterCodePoints gives
    std::size_t counted; // countCodePoints of the whole text
};

class Utf8CodePoints : public ::testing::TestWithParam<CutCase> {};

TEST_P(Utf8CodePoints, CountAndCutWithoutSplittingASequence) {
    // Both functions get the same text, but counted describes the whole of it and does not depend
    // on count.
    const CutCase& c = GetParam();
    EXPECT_EQ(cutAfterCodePoints(c.text, c.count), c.cut);
    EXPECT_EQ(countCodePoints(c.text), c.counted);
}

// "aé€🎬" is 1 + 2 + 3 + 4 bytes.
const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC";

// Cutting mixed after two code points keeps one byte of a and two of the next character, three
// bytes in all. A count of 0 gives an empty text, and a count beyond the end gives the text
// unchanged.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8CodePoints,
                         ::testing::Values(CutCase{"", 0, "", 0}, CutCase{"", 3, "", 0},
                                           CutCase{"abc", 0, "", 3}, CutCase{"abc", 2, "ab", 3},
                                           CutCase{"abc", 3, "abc", 3}, CutCase{"abc", 9, "abc", 3},
                                           CutCase{mixed, 1, "a", 4},
                                           CutCase{mixed, 2, "a\xC3\xA9", 4},
                                           CutCase{mixed, 3, "a\xC3\xA9\xE2\x82\xAC", 4},
                                           CutCase{mixed, 4, mixed, 4},
                                           // Fewer code points than wanted though more bytes.
                                           CutCase{mixed, 6, mixed, 4},
                                           // Fewer bytes than wanted code points.
                                           CutCase{"\xF0\x9F\x8E\xAC", 5, "\xF0\x9F\x8E\xAC", 1}));

// ---- ASCII -------------------------------------------------------------------

// Bytes that some locales call spaces, letters or digits (Latin-1 no-break
// space, "é", superscript two, the bytes of UTF-8 sequences) are none here.
TEST(Utf8Ascii, ClassesOfBytes) {
    struct Case {
        char c;
        bool space, alpha, digit;
    };
    // Besides the ends of each range the table holds their neighbours: @ and [ around the
    // capitals, the backquote and { around the small letters, / and : around the digits. An
    // off-by-one in a range check shows up there.
    const std::vector<Case> cases = {
        {' ', true, false, false},     {'\t', true, false, false},    {'\n', true, false, false},
        {'\v', true, false, false},    {'\f', true, false, false},    {'\r', true, false, false},
        {'\0', false, false, false},   {'\x1F', false, false, false}, {'a', false, true, false},
        {'z', false, true, false},     {'A', false, true, false},     {'Z', false, true, false},
        {'@', false, false, false},    {'[', false, false, false},    {'`', false, false, false},
        {'{', false, false, false},    {'0', false, false, true},     {'9', false, false, true},
        {'/', false, false, false},    {':', false, false, false},    {'\xA0', false, false, false},
        {'\x85', false, false, false}, {'\xE9', false, false, false}, {'\xB2', false, false, false},
    };
    for (const Case& c : cases) {
        // The cast prints the byte as a number, since many of these bytes are not printable; where
        // char is signed, the high ones appear as negative values.
        SCOPED_TRACE(testing::Message() << "byte " << static_cast<int>(c.c));
        EXPECT_EQ(isAsciiSpace(c.c), c.space);
        EXPECT_EQ(isAsciiAlpha(c.c), c.alpha);
        EXPECT_EQ(isAsciiDigit(c.c), c.digit);
    }
}

TEST(Utf8WhiteSpace, TrimsUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        std::string_view text, trimmed;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {" \t\n\v\f\r", ""},
        {" 01:00:00:00\r\n", "01:00:00:00"},
        // NEL, NO-BREAK SPACE, OGHAM SPACE MARK, EN QUAD, HAIR SPACE, LINE and
        // PARAGRAPH SEPARATOR, NARROW NO-BREAK SPACE, MEDIUM MATHEMATICAL SPACE,
        // IDEOGRAPHIC SPACE.
        {"\u0085\u00a0\u1680\u2000\u200a100\u2028\u2029\u202f\u205f\u3000", "100"},
        // Inside the text it stays.
        {"\u2003a\u00a0b\u2003", "a\u00a0b"},
        // Not White_Space: zero-width space, word joiner, BOM, Mongolian vowel separator.
        {"\u200bx\u2060", "\u200bx\u2060"},
        {"\ufeffx\u180e", "\ufeffx\u180e"},
        // Ill-formed bytes are no white space, nor a sequence cut short.
        {"\xa0x\xc2", "\xa0x\xc2"},
        {"x\xe2\x80", "x\xe2\x80"},
        {"\u00a0\u00a0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimWhiteSpace(c.text), c.trimmed) << testing::PrintToString(std::string(c.text));
}

TEST(Utf8Ascii, LowersOnlyAsciiLetters) {
    // The second word borders on both letter ranges: A and Z change, while @, [, the backquote and
    // { next to them must not.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Clip.ALE", "clip.ale"},
        {"AZ@[`{az", "az@[`{az"},
        // "I" lowers to "i" whatever the locale; non-ASCII bytes stay as they are.
        {"I\xC4\xB0\xC3\x89", "i\xC4\xB0\xC3\x89"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(asciiLower(in), out) << in;
}

TEST(Utf8Ascii, ComparesIgnoringAsciiCase) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    // A comparison that simply ignored bit 0x20 would call [ and { equal, so the bit may be
    // ignored for letters alone. The pairs of unequal length are given both ways round, because a
    // loop over the shorter text would miss the extra x.
    const std::vector<Case> cases = {
        {"", "", true},
        {"UTF-8", "utf-8", true},
        {"Utf-8", "uTF-8", true},
        {"utf-8", "utf-8x", false},
        {"utf-8x", "utf-8", false},
        {"", "a", false},
        {"[", "{", false}, // 0x5B and 0x7B differ only in the case bit
        {"@", "`", false},
        {"\xC3\x89", "\xC3\xA9", false}, // É and é are no ASCII letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(equalsIgnoreAsciiCase(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
}

// The run ends at the first byte with its high bit set wherever that falls
// against the eight-byte steps, and covers a text that is ASCII throughout.
TEST(Utf8Ascii, RunLengthEndsAtTheFirstHighByte) {
    // Lengths 0 to 19 take in no full step, one and two full steps of eight, and tails after them,
    // for example 19 as 8 + 8 + 3. The high byte is then put at each position in turn.
    for (std::size_t length = 0; length <= 19; ++length) {
        const std::string ascii(length, 'a');
        EXPECT_EQ(asciiRunLength(ascii), length);
        for (std::size_t at = 0; at < length; ++at) {
            // 0x80 has nothing but the high bit set and 0xFF has all bits set, so the test for the
            // bit cannot lean on the others.
            for (const char high : {'\x80', '\xC3', '\xFF'}) {
                std::string text = ascii;
                text[at] = high;
                EXPECT_EQ(asciiRunLength(text), at) << "length " << length << " at " << at;
            }
        }
    }
    // A view into a longer text stops at its own end.
    const std::string longer = "abcdefghijklmnop\xC3\xA9";
    // The view covers bytes 3 to 12, while the first high byte is at 16, so reading on past the
    // end of the view would give 13 instead of 10.
    EXPECT_EQ(asciiRunLength(std::string_view(longer).substr(3, 10)), 10u);
}

TEST(Utf8Ascii, ByteSetFindsTheFirstOfItsBytes) {
    struct Case {
        std::string_view text;
        std::size_t from, found;
    };
    // Being constexpr, the set must be buildable at compile time; a constructor that cannot do
    // that no longer compiles here.
    constexpr ByteSet breaks("\r\n");
    // Positions count from the start of the text and not from where the search began: in the text
    // a, CR, b, LF, c a search from 2 finds 3. Starting at the very end is allowed and finds
    // nothing.
    const std::vector<Case> cases = {
        {"", 0, std::string_view::npos},
        {"plain", 0, std::string_view::npos},
        {"a\rb\nc", 0, 1},
        {"a\rb\nc", 2, 3},
        {"a\rb\nc", 4, std::string_view::npos},
        {"\n", 0, 0},
        {"\n", 1, std::string_view::npos},
        {"x\xE2\x80\xA8y", 0, std::string_view::npos}, // U+2028 is no CR or LF
    };
    for (const Case& c : cases)
        EXPECT_EQ(breaks.findIn(c.text, c.from), c.found) << c.text << " from " << c.from;
    // The explicit length keeps the NUL as a member; a view made from the bare literal would be
    // empty.
    constexpr ByteSet withNul(std::string_view("\0,", 2));
    EXPECT_TRUE(withNul.contains('\0'));
    EXPECT_TRUE(withNul.contains(','));
    // 0xAC is the comma, 0x2C, with the high bit added, so this fails if the set looks at the low
    // seven bits alone.
    EXPECT_FALSE(withNul.contains('\xAC'));
    EXPECT_EQ(withNul.findIn(std::string_view("ab\0c", 4)), 2u);
}

} // namespace
} // namespace rowmend
