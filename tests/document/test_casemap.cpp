#include "casename.h"
#include "document/casemap.h"

#include <gtest/gtest.h>
#include <unicode/ucasemap.h>

#include <random>
#include <string>
#include <vector>

namespace rowmend {
namespace {

struct CaseCase {
    const char* what;
    std::string text;
    std::string upper, lower, folded;
};

void PrintTo(const CaseCase& c, std::ostream* os) {
    *os << c.what;
}

class MappedCase : public ::testing::TestWithParam<CaseCase> {};

TEST_P(MappedCase, MapsByTheFullUnicodeMappingsWithoutALanguage) {
    const CaseCase& c = GetParam();
    EXPECT_EQ(mappedCase(c.text, CaseMapping::Upper), c.upper);
    EXPECT_EQ(mappedCase(c.text, CaseMapping::Lower), c.lower);
    EXPECT_EQ(mappedCase(c.text, CaseMapping::Fold), c.folded);
}

TEST_P(MappedCase, AppendsToWhatIsThere) {
    std::string out = "Kept ";
    appendMappedCase(out, GetParam().text, CaseMapping::Fold);
    EXPECT_EQ(out, "Kept " + GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MappedCase,
    ::testing::Values(CaseCase{"empty", "", "", "", ""},
                      CaseCase{"ascii", "A001c003_R1ab.MOV", "A001C003_R1AB.MOV",
                               "a001c003_r1ab.mov", "a001c003_r1ab.mov"},
                      // Folding makes every form of a letter one; the mappings alone do not.
                      CaseCase{"sharp s", "Stra\u00DFe", "STRASSE", "stra\u00DFe", "strasse"},
                      CaseCase{"capital sharp s", "\u1E9E", "\u1E9E", "\u00DF", "ss"},
                      CaseCase{"kelvin sign", "\u212A", "\u212A", "k", "k"},
                      CaseCase{"final sigma", "\u03C2", "\u03A3", "\u03C2", "\u03C3"},
                      CaseCase{"ligature", "\uFB01le", "FILE", "\uFB01le", "file"},
                      // One code unit becomes three: the text grows threefold.
                      CaseCase{"growing threefold", "\u0390", "\u0399\u0308\u0301", "\u0390",
                               "\u03B9\u0308\u0301"},
                      // No Turkish rules: dotless i stays, dotted capital I folds with its dot.
                      CaseCase{"dotless i", "\u0131", "I", "\u0131", "\u0131"},
                      CaseCase{"dotted capital I", "\u0130", "\u0130", "i\u0307", "i\u0307"},
                      CaseCase{"accents and ascii", "Caf\u00E9 NOIR", "CAF\u00C9 NOIR",
                               "caf\u00E9 noir", "caf\u00E9 noir"}),
    [](const auto& info) { return testsupport::caseName(info.param.what); });

// ASCII text is mapped without ICU: each byte must come out as ICU maps it,
// which a character beyond ASCII beside it sends through ICU.
TEST(MappedCase, AsciiIsMappedAsIcuMapsIt) {
    for (CaseMapping how : {CaseMapping::Upper, CaseMapping::Lower, CaseMapping::Fold}) {
        for (int c = 1; c < 128; ++c) {
            const std::string ascii(1, static_cast<char>(c));
            const std::string viaIcu = mappedCase(ascii + "\u00E9", how);
            EXPECT_EQ(mappedCase(ascii, how) + mappedCase("\u00E9", how), viaIcu)
                << "byte " << c << ", mapping " << static_cast<int>(how);
        }
    }
}

// The whole text folded by ICU in one call: what the program's folding,
// which goes code point by code point where it can, must give.
std::string icuFolded(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
    std::string out(text.size() * 3 + 4, '\0');
    status = U_ZERO_ERROR;
    const int32_t n =
        ucasemap_utf8FoldCase(map, out.data(), static_cast<int32_t>(out.size()), text.data(),
                              static_cast<int32_t>(text.size()), &status);
    ucasemap_close(map);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

TEST(MappedCase, FoldsEveryTwoByteCharacterAsIcuFoldsIt) {
    for (char32_t cp = 0x80; cp < 0x800; ++cp) {
        const std::string one{static_cast<char>(0xC0 | (cp >> 6)),
                              static_cast<char>(0x80 | (cp & 0x3F))};
        const std::string text = "A" + one + "b" + one;
        ASSERT_EQ(mappedCase(text, CaseMapping::Fold), icuFolded(text))
            << "U+" << std::hex << static_cast<unsigned>(cp);
    }
}

// Texts of every kind of piece, ill-formed bytes among them, next to each
// other in every order.
TEST(MappedCase, FoldsMixedTextsAsIcuFoldsThemWhole) {
    const std::vector<std::string> pieces{
        "A",      "z",      "\u00C9",   "\u00DF", "\u03A3",     "\u03C2",     "\u0130", "\u0390",
        "\u05E9", "\u212A", "\u1E9E",   "\uFB01", "\U0001F3AC", "\U00010400", "\xC3",   "\xE2\x82",
        "\x80",   "\xFF",   "\xF0\x9F", ".",      " ",          "\xC0\xAF"};
    std::mt19937 rng(34);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(1, 8)(rng);
        for (int k = 0; k < length; ++k)
            text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
        ASSERT_EQ(mappedCase(text, CaseMapping::Fold), icuFolded(text))
            << testing::PrintToString(text);
    }
}

} // namespace
} // namespace rowmend
