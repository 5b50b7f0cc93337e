#include "casename.h"
#include "document/casemap.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
} // namespace rowmend
