#include "merge/intersect.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace rowmend {

namespace {

// The two ranges stay apart only when the source's two texts, start first, are
// the two smallest or the two largest of all the texts.
bool overlaps(std::string_view s0, std::string_view s1, std::string_view t0, std::string_view t1,
              std::size_t targetTexts) {
    if (t0 == s0 || t0 == s1 || t1 == s0 || t1 == s1)
        return true;
    std::array<std::string_view, 4> all{s0, s1, t0, t1};
    const std::size_t n = 2 + targetTexts;
    std::sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    const bool lowest = all[0] == s0 && all[1] == s1;
    const bool highest = all[n - 2] == s0 && all[n - 1] == s1;
    return !lowest && !highest;
}

} // namespace

Intersect::Intersect(std::string_view sourceStart, std::string_view sourceEnd,
                     std::string_view point)
    : overlap_(overlaps(sourceStart, sourceEnd, point, point, 1)) {}

Intersect::Intersect(std::string_view sourceStart, std::string_view sourceEnd,
                     std::string_view targetStart, std::string_view targetEnd)
    : overlap_(overlaps(sourceStart, sourceEnd, targetStart, targetEnd, 2)) {}

} // namespace rowmend
