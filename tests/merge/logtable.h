#pragma once

#include "document/ale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rowmend::testsupport {

// A log written as its names and its rows, the way a case reads best.
struct LogTable {
    std::vector<std::string> keys;
    std::vector<std::vector<std::string>> rows;
    friend bool operator==(const LogTable&, const LogTable&) = default;
};

inline void PrintTo(const LogTable& t, std::ostream* os) {
    *os << "keys:";
    for (const auto& k : t.keys)
        *os << " [" << k << "]";
    for (const auto& row : t.rows) {
        *os << "\n  row:";
        for (const auto& cell : row)
            *os << " [" << cell << "]";
    }
}

// Names are taken as they stand (empty and repeated ones too).
inline Ale makeLog(const LogTable& t) {
    Ale a;
    a.keys = t.keys;
    a.body.assign(t.keys.size(), Column());
    for (const auto& row : t.rows)
        EXPECT_TRUE(a.setcontent(row));
    return a;
}

// Fails the test when the columns differ in length: no table can show that.
inline LogTable tableOf(const Ale& a) {
    LogTable t{a.keys, {}};
    EXPECT_EQ(a.body.size(), a.keys.size());
    for (const Column& c : a.body)
        EXPECT_EQ(c.size(), a.rowCount()) << "columns of unequal length";
    for (std::size_t r = 0; r < a.rowCount(); ++r) {
        t.rows.emplace_back();
        for (const Column& c : a.body)
            t.rows.back().emplace_back(r < c.size() ? c[r] : "<missing>");
    }
    return t;
}

} // namespace rowmend::testsupport
