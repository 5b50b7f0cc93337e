#include "document/casemap.h"

#include "document/utf8.h"

#include <unicode/ucasemap.h>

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

} // namespace rowmend
