#pragma once

#include <string>
#include <string_view>

namespace rowmend {

// The program's one case mapping: Unicode's full mappings without a language
// (ICU's root locale), so "ß" uppers to "SS" and "ﬁ" to "FI" whatever the
// machine's locale. Folding is Unicode's own form for comparing texts without
// case: it maps every case variant of a letter to one form ("ß", "ẞ" and "SS"
// all fold to "ss", the Kelvin sign to "k"), which upper or lower mapping
// alone does not.
enum class CaseMapping { Upper, Lower, Fold };

// Appends the text, mapped, to `out`. ASCII text is mapped here, byte by byte,
// as ICU would; any other goes through ICU. Should ICU fail (it does not on
// text a reader gave), the text goes in as it stands.
void appendMappedCase(std::string& out, std::string_view text, CaseMapping how);

inline std::string mappedCase(std::string_view text, CaseMapping how) {
    std::string out;
    appendMappedCase(out, text, how);
    return out;
}

} // namespace rowmend
