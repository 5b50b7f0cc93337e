#include "document/casemap.h"

#include "document/utf8.h"

#include <unicode/ucasemap.h>

#include <array>
#include <cstdint>
#include <memory>

namespace rowmend {
namespace {

struct CaseMapCloser {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// One root-locale case map for the whole run: opening one costs more than
// mapping a cell, and mapping through a const map is safe from any thread.
const UCaseMap* rootCaseMap() {
    static const std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCaseMap* opened = ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
        return std::unique_ptr<UCaseMap, CaseMapCloser>(U_SUCCESS(status) ? opened : nullptr);
    }();
    return map.get();
}

char asciiMapped(char c, CaseMapping how) {
    if (how == CaseMapping::Upper)
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return asciiLower(c);
}

int32_t icuMapped(const UCaseMap* map, CaseMapping how, char* dest, int32_t capacity,
                  std::string_view text, UErrorCode& status) {
    status = U_ZERO_ERROR;
    const auto length = static_cast<int32_t>(text.size());
    switch (how) {
    case CaseMapping::Upper:
        return ucasemap_utf8ToUpper(map, dest, capacity, text.data(), length, &status);
    case CaseMapping::Lower:
        return ucasemap_utf8ToLower(map, dest, capacity, text.data(), length, &status);
    case CaseMapping::Fold:
        break;
    }
    return ucasemap_utf8FoldCase(map, dest, capacity, text.data(), length, &status);
}

// Appends the text mapped by ICU; the text as it stands when ICU fails.
void appendIcuMapped(std::string& out, std::string_view text, CaseMapping how) {
    const std::size_t at = out.size();
    const UCaseMap* map = rootCaseMap();
    if (!map || text.size() > static_cast<std::size_t>(INT32_MAX / 3)) {
        out.append(text);
        return;
    }
    // A full mapping grows a text at most threefold (one code unit of "ΐ"
    // becomes three), so one pass is enough almost always.
    out.resize(at + text.size() * 3);
    UErrorCode status = U_ZERO_ERROR;
    int32_t written =
        icuMapped(map, how, out.data() + at, static_cast<int32_t>(out.size() - at), text, status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(at + static_cast<std::size_t>(written));
        written = icuMapped(map, how, out.data() + at, written, text, status);
    }
    if (U_FAILURE(status)) {
        out.resize(at);
        out.append(text);
        return;
    }
    out.resize(at + static_cast<std::size_t>(written));
}

// U+0080 to U+07FF, the code points UTF-8 writes with two bytes: Latin
// letters with accents, Greek, Cyrillic, Hebrew, Arabic.
constexpr char32_t kFirstTwoByte = 0x80;
constexpr std::size_t kTwoByteCount = 0x800 - 0x80;

// The full folding of each two-byte code point, made once with ICU. Folding
// looks at no neighbour (unlike lower-casing, where a final sigma differs),
// so a text folds code point by code point.
const std::array<std::string, kTwoByteCount>& twoByteFolds() {
    static const std::array<std::string, kTwoByteCount> folds = [] {
        std::array<std::string, kTwoByteCount> made;
        for (std::size_t k = 0; k < kTwoByteCount; ++k) {
            const auto cp = static_cast<unsigned>(kFirstTwoByte + k);
            const char one[2] = {static_cast<char>(0xC0 | (cp >> 6)),
                                 static_cast<char>(0x80 | (cp & 0x3F))};
            appendIcuMapped(made[k], std::string_view(one, 2), CaseMapping::Fold);
        }
        return made;
    }();
    return folds;
}

// Whether a well-formed two-byte sequence starts at text[i].
bool twoByteAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    return lead >= 0xC2 && lead <= 0xDF && i + 1 < text.size() &&
           (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
}

// Folding a text beyond ASCII: ASCII and two-byte code points by hand and by
// the table, whatever else (longer sequences, ill-formed bytes) by ICU, a run
// at a time.
void appendFolded(std::string& out, std::string_view text) {
    const auto& folds = twoByteFolds();
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += asciiLower(static_cast<char>(c));
            ++i;
        } else if (twoByteAt(text, i)) {
            const char32_t cp =
                (char32_t{c} & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            out += folds[cp - kFirstTwoByte];
            i += 2;
        } else {
            std::size_t end = i + 1;
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80 &&
                   !twoByteAt(text, end))
                ++end;
            appendIcuMapped(out, text.substr(i, end - i), CaseMapping::Fold);
            i = end;
        }
    }
}

} // namespace

void appendMappedCase(std::string& out, std::string_view text, CaseMapping how) {
    const std::size_t at = out.size();
    if (asciiRunLength(text) == text.size()) {
        // In ASCII each mapping changes the 26 letters alone, and each to one.
        out.resize(at + text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            out[at + i] = asciiMapped(text[i], how);
        return;
    }
    if (how == CaseMapping::Fold)
        appendFolded(out, text);
    else
        appendIcuMapped(out, text, how);
}

} // namespace rowmend
