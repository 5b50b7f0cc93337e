#pragma once

#include <ostream>

namespace rowmend::testsupport {

// Failures of a table of cases name the case rather than dumping its bytes.
template <typename Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

} // namespace rowmend::testsupport
