#pragma once

#include <string_view>

namespace rowmend {

// Whether a source range of two texts meets a target that is one text (a
// point) or two (a range). Texts are compared as texts, by code point, so
// timecodes written alike compare in time order. A target text equal to either
// end of the source always meets it, and a source whose start sorts after its
// end meets every target.
class Intersect {
public:
    Intersect(std::string_view sourceStart, std::string_view sourceEnd, std::string_view point);
    Intersect(std::string_view sourceStart, std::string_view sourceEnd,
              std::string_view targetStart, std::string_view targetEnd);

    bool overlap() const { return overlap_; }

private:
    bool overlap_;
};

} // namespace rowmend
