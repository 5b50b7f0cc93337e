/*
 * Table-driven checks of how bytes become UTF-8 text and text becomes bytes, how encodings are
 * named, listed and recognised from content, and how encoded text reaches a file. The larger
 * tables feed parameterized fixtures: a row holds the input, the encoding name and the exact
 * result, so a new case needs a new row and no new code. Decoding is strict and fails at the first
 * undefined byte, while encoding carries on with a question mark and counts it. The block tests
 * call the same two functions with small block sizes and expect unchanged results. The file tests
 * work in a scratch folder and compare the raw bytes.
 */
#include "document/encoding.h"

#include "casename.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rowmend {
namespace {

using testsupport::caseName;
using testsupport::readBytes;
using testsupport::ScratchDir;

// UTF-8 spellings used below.
const std::string alef = "\xD7\x90";         // U+05D0
const std::string bet = "\xD7\x91";          // U+05D1
const std::string shekel = "\xE2\x82\xAA";   // U+20AA
const std::string bom = "\xEF\xBB\xBF";      // U+FEFF
const std::string zwj = "\xE2\x80\x8D";      // U+200D, default-ignorable
const std::string vs16 = "\xEF\xB8\x8F";     // U+FE0F, a variation selector
const std::string grin = "\xF0\x9F\x98\x80"; // U+1F600
const std::string lrm = "\xE2\x80\x8E";      // U+200E, which Windows-1255 has

// Appends s to an empty string n times, so an n of zero or less gives an empty string.
std::string times(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// One byte in cp1255 (0x80), one code unit in UTF-16 and three bytes in UTF-8. Decoding 5000 such
// bytes must therefore give 15000 bytes of text, more than a buffer of the input's size can hold.
const std::string euro = "\xE2\x82\xAC"; // U+20AC

// One decoding and its outcome. The text is compared only when ok is true, so rows that must fail
// leave it empty.
struct DecodeCase {
    const char* what;
    std::string bytes;
    std::string encoding;
    bool ok;
    std::string text;
};

// The parameterized runs are registered under the prefix Cases/Decode. The plain TEST(Decode, ...)
// below therefore lands in a separate suite and does not clash with this fixture.
class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, StrictAndAsTheNamedEncodingTreatsTheMark) {
    const auto& c = GetParam();
    // A marker that no row expects as its text. If a failed decoding wrote even part of its
    // result, or cleared the string, the comparison in the else branch would show it.
    std::string out = "untouched";
    std::string error;
    EXPECT_EQ(decodeBytes(c.bytes, c.encoding, out, &error), c.ok) << c.what;
    if (c.ok) {
        EXPECT_EQ(out, c.text) << c.what;
    } else {
        EXPECT_EQ(out, "untouched") << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// Strings with zero bytes are built with an explicit length, because the constructor from a plain
// literal stops at the first zero. The literals are also split after some hex escapes: an escape
// takes in every hex digit that follows, so "\xFE" directly before an "a" would be read as one
// longer number. Keep both habits when adding rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    ::testing::Values(DecodeCase{"utf-8 keeps the mark", bom + "ab", "utf-8", true, bom + "ab"},
                      DecodeCase{"utf-8-sig drops one mark", bom + bom + "ab", "utf-8-sig", true,
                                 bom + "ab"},
                      DecodeCase{"utf-8-sig without a mark", "ab", "utf-8-sig", true, "ab"},
                      DecodeCase{"utf-16 little-endian mark",
                                 std::string("\xFF\xFE"
                                             "a\0b\0",
                                             6),
                                 "utf-16", true, "ab"},
                      DecodeCase{"utf-16 big-endian mark", std::string("\xFE\xFF\0a\0b", 6),
                                 "utf-16", true, "ab"},
                      DecodeCase{"utf-16 cut in a code unit",
                                 std::string("\xFF\xFE"
                                             "a\0b",
                                             5),
                                 "utf-16", false, ""},
                      DecodeCase{"cp1255 is Hebrew, not Latin", "\xE0\xE1\xA4", "cp1255", true,
                                 alef + bet + shekel},
                      DecodeCase{"windows-1255 too", "\xE0\xE1", "windows-1255", true, alef + bet},
                      DecodeCase{"cp1255 undefined byte", "ab\xFF", "cp1255", false, ""},
                      // The bytes ICU's table hands on as C1 controls are no
                      // Hebrew text: a Windows-1252 "\xC5\xA1" (0x9A) is refused.
                      DecodeCase{"cp1255 byte of no character", "a\x9A", "cp1255", false, ""},
                      DecodeCase{"cp1255 another one", "\x81", "windows-1255", false, ""},
                      DecodeCase{"utf-16 without a mark is little-endian", std::string("a\0b\0", 4),
                                 "utf-16", true, "ab"},
                      DecodeCase{"utf-8 broken sequence", "a\xC3(", "utf-8", false, ""},
                      DecodeCase{"utf-8 encoded surrogate", "\xED\xA0\x80", "utf-8", false, ""},
                      DecodeCase{"names ignore case", "ok", "UTF-8", true, "ok"},
                      DecodeCase{"empty input", "", "cp1255", true, ""},
                      DecodeCase{"unknown name", "ab", "no-such-encoding", false, ""},
                      DecodeCase{"empty name is no encoding", "ab", "", false, ""},
                      DecodeCase{"text three times the bytes", times("\x80", 5000), "cp1255", true,
                                 times(euro, 5000)}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Where a strict decoding fails: the first undefined byte and its line, as
// the text before it reads.
TEST(Decode, SaysWhereTheFirstUndefinedByteStands) {
    const struct {
        std::string bytes;
        const char* encoding;
        std::size_t offset;
        std::size_t line;
    } cases[] = {{"a\nb\r\n\xFF", "cp1255", 5, 3},
                 {"ab\rc\n\x9A", "cp1255", 5, 3}, // a byte ICU hands on as a C1 control
                 {"\xD7\xA9\n\xC3(", "utf-8", 3, 2},
                 {std::string("a\0\n\0\x00\xD8"
                              "b\0",
                              8),
                  "utf-16", 4, 2}, // a lone surrogate
                 {"\n\n\n", "no-such-encoding", 0, 0}};
    for (const auto& c : cases) {
        std::string out;
        // Passing a DecodeError instead of a string gives the position as numbers along with the
        // message.
        DecodeError error;
        EXPECT_FALSE(decodeBytes(c.bytes, c.encoding, out, &error)) << c.encoding;
        EXPECT_EQ(error.offset, c.offset) << c.encoding << ": " << error.text;
        EXPECT_EQ(error.line, c.line) << c.encoding << ": " << error.text;
        EXPECT_FALSE(error.text.empty());
    }
}

// One encoding that must succeed. A lost character does not make it fail: it shows up as a
// question mark in bytes and adds one to replaced.
struct EncodeCase {
    const char* what;
    std::string text;
    std::string encoding;
    std::string bytes;
    std::size_t replaced;
};

class Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, WritesQuestionMarkForEveryUnmappableCharacter) {
    const auto& c = GetParam();
    const Encoded e = encodeText(c.text, c.encoding);
    // Stops this row here on failure, since the bytes and the count mean nothing without a result.
    ASSERT_TRUE(e.ok) << c.what << ": " << e.error;
    EXPECT_EQ(e.bytes, c.bytes) << c.what;
    EXPECT_EQ(e.replaced, c.replaced) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Encode,
    ::testing::Values(
        EncodeCase{"Hebrew in cp1255", alef + bet + " " + shekel, "cp1255", "\xE0\xE1 \xA4", 0},
        EncodeCase{"a mark Windows-1255 has", "a" + lrm, "cp1255", "a\xFD", 0},
        EncodeCase{"zero-width joiner is not dropped", "a" + zwj + "b", "cp1255", "a?b", 1},
        EncodeCase{"variation selector", grin + vs16, "cp1255", "??", 2},
        EncodeCase{"Latin letter missing from cp1255", "caf\xC3\xA9", "cp1255", "caf?", 1},
        EncodeCase{"ASCII lacks the emoji", "x" + grin + "y", "US-ASCII", "x?y", 1},
        EncodeCase{"question mark in EBCDIC", "a" + grin, "IBM037", "\x81\x6F", 1},
        EncodeCase{"each bad input byte",
                   "a\xFF\xFE"
                   "b",
                   "utf-8", "a??b", 2},
        EncodeCase{"cut sequence, byte by byte", "\xE2\x82", "utf-8", "??", 2},
        EncodeCase{"utf-8 writes everything", grin + zwj, "utf-8", grin + zwj, 0},
        EncodeCase{"utf-8-sig writes the mark", "a", "utf-8-sig", bom + "a", 0},
        EncodeCase{"utf-16 big-endian", "a", "UTF-16BE", std::string("\0a", 2), 0},
        EncodeCase{"utf-16 is little-endian with its mark", "ab", "utf-16",
                   std::string("\xFF\xFE"
                               "a\0b\0",
                               6),
                   0},
        EncodeCase{"C1 control has no cp1255 byte",
                   "a\xC2\x9A"
                   "b",
                   "cp1255", "a?b", 1},
        EncodeCase{"bytes beyond twice the code units", times(euro, 5000), "utf-8",
                   times(euro, 5000), 0},
        // ASCII between other characters: copied straight where the encoding
        // allows it, through the converter where it keeps a state.
        EncodeCase{"stateful Japanese around ASCII",
                   "a\xE6\x97\xA5"
                   "b\xE6\x97\xA5"
                   "c",
                   "ISO-2022-JP", "a\x1b$BF|\x1b(Bb\x1b$BF|\x1b(Bc", 0},
        EncodeCase{"double-byte Japanese between ASCII",
                   "a\xE6\x97\xA5"
                   "b",
                   "Shift_JIS",
                   "a\x93\xFA"
                   "b",
                   0},
        EncodeCase{"ASCII, Hebrew and a lost letter in one text",
                   "A " + alef + bet + " caf\xC3\xA9 " + zwj, "cp1255", "A \xE0\xE1 caf? ?", 2}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Texts go through the converters in blocks. Wherever a block ends (inside a
// multi-byte character, a surrogate pair, an escape sequence of a stateful
// encoding, or one byte short of the whole text), the bytes and the text are
// those of one pass over everything.
struct BlockCase {
    const char* what;
    std::string text; // UTF-8
    std::string encoding;
    std::string bytes; // the text encoded
    std::size_t replaced;
    bool roundTrips; // decoding the bytes gives the text back
};

// GoogleTest finds this function by argument type and uses it to print a parameter, so a report
// shows the row's description and not a dump of the struct.
void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.what;
}

class Blocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Blocks, WhereverABlockEndsTheResultIsTheSame) {
    const auto& c = GetParam();
    // Starts at 1, where every boundary is a cut, and ends one past the length of the encoded
    // bytes, where decoding has the whole input in a single block.
    for (std::size_t block = 1; block <= c.bytes.size() + 1; ++block) {
        const Encoded e = encodeText(c.text, c.encoding, block);
        ASSERT_TRUE(e.ok) << c.what << " block " << block << ": " << e.error;
        EXPECT_EQ(e.bytes, c.bytes) << c.what << " block " << block;
        EXPECT_EQ(e.replaced, c.replaced) << c.what << " block " << block;
        // Where a character was replaced, the bytes hold only a question mark, and decoding them
        // cannot give the original text back.
        if (!c.roundTrips)
            continue;
        std::string back;
        std::string error;
        ASSERT_TRUE(decodeBytes(c.bytes, c.encoding, back, &error, block))
            << c.what << " block " << block << ": " << error;
        EXPECT_EQ(back, c.text) << c.what << " block " << block;
    }
}

// The last row adds up to 10 replacements: two for E2 82, one for FF, three for F0 9F 98 and four
// for the trailing 80 bytes. The euro sign between them is well formed and must survive, whichever
// block its three bytes are split over. The row descriptions become test names through caseName,
// so they have to stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Cases, Blocks,
    ::testing::Values(BlockCase{"utf-8 of every length", "a\xC3\xA9" + euro + grin + "b", "utf-8",
                                "a\xC3\xA9" + euro + grin + "b", 0, true},
                      BlockCase{"utf-16 with a surrogate pair", "a" + grin + "\xC3\xA9", "utf-16",
                                std::string("\xFF\xFE"
                                            "a\0\x3D\xD8\x00\xDE\xE9\0",
                                            10),
                                0, true},
                      BlockCase{"utf-8-sig", alef + "x", "utf-8-sig", bom + alef + "x", 0, true},
                      BlockCase{"cp1255 with a lost letter",
                                "A " + alef + bet + shekel + " caf\xC3\xA9", "cp1255",
                                "A \xE0\xE1\xA4 caf?", 1, false},
                      BlockCase{"double-byte Japanese",
                                "a\xE6\x97\xA5\xE6\x9C\xAC"
                                "b",
                                "Shift_JIS",
                                "a\x93\xFA\x96\x7B"
                                "b",
                                0, true},
                      BlockCase{"stateful Japanese",
                                "a\xE6\x97\xA5\xE6\x9C\xAC"
                                "b",
                                "ISO-2022-JP", "a\x1b$BF|K\\\x1b(Bb", 0, true},
                      BlockCase{"bad UTF-8 bytes each become one question mark",
                                "a\xE2\x82"
                                "b\xFF\xF0\x9F\x98" +
                                    euro + "\x80\x80\x80\x80",
                                "utf-8", "a??b????" + euro + "????", 10, false}),
    [](const auto& info) { return caseName(info.param.what); });

// The input is nine bytes, so each block size from 1 to 8 cuts it at least once. The bytes before
// the fault are a, b, C3 and A9, which puts the lone C3 at offset 4. That number must count from
// the start of the input, not from the start of the block where the fault is found.
TEST(Blocks, UndefinedBytesFailAtTheSameOffsetWhateverTheBlock) {
    for (std::size_t block = 1; block <= 8; ++block) {
        std::string out;
        std::string error;
        EXPECT_FALSE(decodeBytes("ab\xC3\xA9\xC3(xyz", "utf-8", out, &error, block));
        // A search backwards from position 0 can match only at the start, so this tests a prefix
        // and leaves the rest of the message free.
        EXPECT_EQ(error.rfind("Bytes at offset 4 are not defined in utf-8", 0), 0u)
            << "block " << block << ": " << error;
    }
}

TEST(Encode, UnknownNameIsNoEncoding) {
    const Encoded e = encodeText("abc", "no-such-encoding");
    EXPECT_FALSE(e.ok);
    EXPECT_FALSE(e.error.empty());
}

TEST(Encode, HebrewRoundTripsThroughCp1255) {
    // Each character here has a cp1255 byte, including the shekel sign and the invisible direction
    // mark, so nothing may be replaced and the round trip has to be exact. The tab and CR LF check
    // that control characters pass unchanged.
    const std::string text = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D" +
                             shekel + "\t" + lrm + "\r\n";
    const Encoded e = encodeText(text, "cp1255");
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(e.replaced, 0u);
    std::string back;
    ASSERT_TRUE(decodeBytes(e.bytes, "cp1255", back));
    EXPECT_EQ(back, text);
}

TEST(EncodingList, SortedUniqueAndEveryNameOpens) {
    const std::vector<std::string> list = encodingList();
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    // Finds equal neighbours only, so it proves the names unique because the list was found sorted
    // just above.
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
    // These name byte transforms, not character encodings, so they must not be offered.
    for (const char* left : {"zlib", "quopri", "base64"})
        EXPECT_EQ(std::count(list.begin(), list.end(), left), 0) << left;
    // Ties the list to the other two functions: a name that is offered must also be recognised and
    // usable. Only ok is checked, as the byte for "a" differs between encodings.
    for (const std::string& name : list) {
        EXPECT_TRUE(isKnownEncoding(name)) << name;
        EXPECT_TRUE(encodeText("a", name).ok) << name;
    }
    // IANA names stand for ICU's own where there is one.
    for (const char* expected : {"UTF-8", "UTF-16", "windows-1255", "windows-1252"})
        EXPECT_EQ(std::count(list.begin(), list.end(), expected), 1) << expected;
    // ICU's own name for its Windows-1255 table, which the list already carries under the IANA
    // name.
    EXPECT_EQ(std::count(list.begin(), list.end(), "ibm-9447_P100-2002"), 0);
}

TEST(IsKnownEncoding, TakesTheProgramsOwnNames) {
    for (const char* name : {"cp1255", "utf-8", "utf-8-sig", "utf-16"})
        EXPECT_TRUE(isKnownEncoding(name)) << name;
    for (const char* name : {"", "zlib", "no-such-encoding"})
        EXPECT_FALSE(isKnownEncoding(name)) << name;
}

// Bytes and what they reveal about their own encoding, with no name given from outside.
struct OwnCase {
    const char* what;
    std::string bytes;
    OwnEncoding own;
};

class OwnEncodingOf : public ::testing::TestWithParam<OwnCase> {};

TEST_P(OwnEncodingOf, MarksAndWellFormedUtf8Speak) {
    EXPECT_EQ(ownEncoding(GetParam().bytes), GetParam().own);
}

// A UTF-32LE mark starts with the same FF FE as a UTF-16LE mark, so the two zero bytes after it
// have to be looked at before UTF-16 is concluded. Without a mark, the answer Utf8 needs at least
// one multi-byte character and no malformed byte up to the very end: the lone E9 after a valid
// "caf\xC3\xA9" turns the result back to None. Pure ASCII gives None as well, since it holds no
// such character.
INSTANTIATE_TEST_SUITE_P(
    Cases, OwnEncodingOf,
    ::testing::Values(
        OwnCase{"nothing", "", OwnEncoding::None},
        OwnCase{"plain ASCII", "Name\tStart\r\nA\t1\r\n", OwnEncoding::None},
        OwnCase{"a UTF-8 mark, whatever follows", bom + "a\xFF", OwnEncoding::Utf8Mark},
        OwnCase{"a UTF-16LE mark",
                "\xFF\xFE"
                "a\0",
                OwnEncoding::Utf16LeMark},
        OwnCase{"a UTF-16BE mark", "\xFE\xFF\0a", OwnEncoding::Utf16BeMark},
        OwnCase{"a UTF-32LE mark names none", std::string("\xFF\xFE\0\0a\0\0\0", 8),
                OwnEncoding::None},
        OwnCase{"a UTF-32BE mark names none", std::string("\0\0\xFE\xFF\0\0\0a", 8),
                OwnEncoding::None},
        OwnCase{"UTF-8 after a long ASCII run", times("x", 1000) + alef + times("y", 9) + grin,
                OwnEncoding::Utf8},
        OwnCase{"UTF-8 at the very end", "abc" + shekel, OwnEncoding::Utf8},
        OwnCase{"a stray byte after UTF-8", "caf\xC3\xA9 \xE9", OwnEncoding::None},
        OwnCase{"a sequence cut at the end", "caf\xC3\xA9\xE2\x82", OwnEncoding::None},
        OwnCase{"cp1255 Hebrew", "\xF9\xEC\xE5\xED", OwnEncoding::None},
        OwnCase{"a surrogate is no UTF-8", "a\xED\xA0\x80", OwnEncoding::None},
        OwnCase{"an overlong form is no UTF-8", "a\xC0\xAF", OwnEncoding::None}),
    [](const auto& info) { return caseName(info.param.what); });

// The comparison is by family. A mark does not matter for UTF-8, and byte order does not matter
// for UTF-16, so even "UTF-16LE" goes with a big-endian mark.
TEST(IsOwnEncoding, AnyNameOfTheSameEncoding) {
    for (const char* name : {"utf-8", "UTF-8", "utf-8-sig", "utf8"}) {
        EXPECT_TRUE(isOwnEncoding(name, OwnEncoding::Utf8)) << name;
        EXPECT_TRUE(isOwnEncoding(name, OwnEncoding::Utf8Mark)) << name;
        EXPECT_FALSE(isOwnEncoding(name, OwnEncoding::Utf16LeMark)) << name;
    }
    for (const char* name : {"utf-16", "UTF-16LE", "UTF-16BE"}) {
        EXPECT_TRUE(isOwnEncoding(name, OwnEncoding::Utf16LeMark)) << name;
        EXPECT_TRUE(isOwnEncoding(name, OwnEncoding::Utf16BeMark)) << name;
        EXPECT_FALSE(isOwnEncoding(name, OwnEncoding::Utf8)) << name;
    }
    for (const char* name : {"cp1255", "ISO-8859-1", "", "no-such-encoding"})
        EXPECT_FALSE(isOwnEncoding(name, OwnEncoding::Utf8)) << name;
    EXPECT_FALSE(isOwnEncoding("utf-8", OwnEncoding::None));
    // The names follow the same grouping, dropping both the mark and the byte order.
    EXPECT_EQ(ownEncodingName(OwnEncoding::Utf8Mark), "UTF-8");
    EXPECT_EQ(ownEncodingName(OwnEncoding::Utf16BeMark), "UTF-16");
}

TEST(WriteEncoded, WritesBytesAndCountsReplacements) {
    ScratchDir dir;
    const auto file = dir.path() / "out.txt";
    // The alef becomes E0 and the emoji, which cp1255 lacks, one question mark, so the file is two
    // bytes long and the count is 1.
    const WriteResult r = writeEncoded(file, alef + grin, "cp1255");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.replaced, 1u);
    EXPECT_EQ(readBytes(file), "\xE0?");
}

TEST(WriteEncoded, UnusableEncodingLeavesTheOldFile) {
    ScratchDir dir;
    // The file must exist beforehand: the test shows that an unusable encoding is noticed before
    // the old content is touched.
    const auto file = dir.write("out.txt", "old content");
    const WriteResult r = writeEncoded(file, "new", "no-such-encoding");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(file.string()), std::string::npos) << r.error;
    EXPECT_EQ(readBytes(file), "old content");
}

TEST(WriteEncoded, UnwritableFolderIsReported) {
    ScratchDir dir;
    // The folder "missing" is not created first, so the write must fail with a message and not
    // make the folder itself.
    const WriteResult r = writeEncoded(dir.path() / "missing" / "out.txt", "x", "utf-8");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

} // namespace
} // namespace rowmend
