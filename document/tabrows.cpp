// Tab-separated rows into columns, as fast as the input comes: the lines of
// a big input cut at their tabs eight bytes at a time and filled in on two
// threads. The ALE and text readers share it; what a line of their format
// means stays with them.
#include "document/tabrows.h"

#include "document/encoding.h"

#include <algorithm>
#include <array>
#include <barrier>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <thread>

namespace rowmend {

std::vector<std::string> namesOfLine(std::string_view line, ReadBudget& budget) {
    // Trailing empty names are dropped anyway: they are not even counted.
    const std::size_t kept = line.find_last_not_of('\t');
    line = kept == std::string_view::npos ? std::string_view() : line.substr(0, kept + 1);
    const std::size_t count = countFields(line, budget.limits().maxColumns + 1);
    budget.columns(count);
    budget.add(0, line.size());
    std::vector<std::string> names;
    names.reserve(count);
    forEachField(line, count,
                 [&](std::size_t, std::string_view name) { names.emplace_back(name); });
    return names;
}

namespace {

// Room in every column for the rows still to come: rows from the line ends,
// text from the lines at the start. Never more than the budget allows: a file
// of empty lines says nothing of the rows it makes.
void reserveRows(std::vector<Column>& columns, const LineCursor& rest, const ReadBudget& budget) {
    const std::size_t n = std::max<std::size_t>(columns.size(), 1);
    const std::size_t rows = static_cast<std::size_t>(
        std::min<std::uint64_t>(estimateLines(rest), budget.limits().maxCells / n + 1));
    const std::uint64_t maxBytes = budget.limits().maxTextBytes / n + 64;
    LineCursor sample = rest;
    std::vector<std::size_t> bytes(columns.size());
    std::size_t lines = 0;
    std::string_view line;
    while (lines < 512 && sample.next(line)) {
        forEachField(line, columns.size(),
                     [&](std::size_t c, std::string_view field) { bytes[c] += field.size(); });
        ++lines;
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::size_t perRow = lines ? bytes[c] / lines + 1 : 0;
        columns[c].reserve(rows, static_cast<std::size_t>(std::min<std::uint64_t>(
                                     rows * perRow + rows * perRow / 8 + 64, maxBytes)));
    }
}

// Goes through a line's first `n` fields (n > 0), the last of them ending at
// the next tab or the line's end: field(start, end) for each, and returns
// how many there are up to n. Tabs are found eight bytes at a time: fields
// are short, and a search call for each would cost more than the search.
template <class Field> std::size_t eachField(std::string_view line, std::size_t n, Field&& field) {
    std::size_t count = 0;
    std::size_t start = 0;
    const auto cut = [&](std::size_t tab) {
        field(start, tab);
        ++count;
        start = tab + 1;
        return count == n;
    };
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;
        constexpr std::uint64_t tabs = 0x0909090909090909ULL;
        for (; i + 8 <= line.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, line.data() + i, 8);
            const std::uint64_t x = w ^ tabs;
            // The high bit of each byte that was a tab, and of no other: no
            // carry crosses from one byte to the next.
            std::uint64_t found = ~(((x & lows) + lows) | x | lows);
            for (; found; found &= found - 1)
                if (cut(i + static_cast<std::size_t>(std::countr_zero(found) / 8)))
                    return n;
        }
    }
    for (; i < line.size(); ++i)
        if (line[i] == '\t' && cut(i))
            return n;
    field(start, line.size());
    return count + 1;
}

// Cuts a line at its tabs into its first `n` fields (n > 0) and returns how
// many there are up to n.
std::size_t cutAtTabs(std::string_view line, std::string_view* fields, std::size_t n) {
    std::size_t k = 0;
    return eachField(line, n, [&](std::size_t start, std::size_t end) {
        fields[k++] = line.substr(start, end - start);
    });
}

// Cuts a line into the n fields of a row (n > 0), the missing ones empty,
// and sets `bytes` to the text they hold; false for a line that is no row.
bool cutRow(std::string_view line, RowRule isRow, std::string_view* fields, std::size_t n,
            std::size_t& bytes) {
    const std::size_t count = cutAtTabs(line, fields, n);
    if (!isRow(line, count, n))
        return false;
    bytes = 0;
    for (std::size_t c = 0; c < count; ++c)
        bytes += fields[c].size();
    for (std::size_t c = count; c < n; ++c)
        fields[c] = {};
    return true;
}

// Fills the columns from every row line of `lines` on this thread, counting
// each row into `budget`.
void fillColumns(std::vector<Column>& columns, LineCursor lines, RowRule isRow,
                 ReadBudget& budget) {
    const std::size_t n = columns.size();
    for (Column& column : columns)
        column.makeRoomPresent();
    std::vector<std::string_view> fields(n);
    std::string_view line;
    std::size_t bytes = 0;
    while (lines.next(line)) {
        if (!cutRow(line, isRow, fields.data(), n, bytes))
            continue;
        budget.add(n, bytes);
        for (std::size_t c = 0; c < n; ++c)
            columns[c].push_back(fields[c]);
    }
}

} // namespace

LineFields fieldsOfLine(std::string_view line, std::size_t n) {
    LineFields shape;
    shape.count = eachField(line, n, [&](std::size_t start, std::size_t end) {
        shape.end = end;
        shape.longest = std::max(shape.longest, end - start);
    });
    return shape;
}

void cutRows(LineCursor lines, std::string_view stretch, RowRule isRow, std::size_t n,
             CutRows& into) {
    into.rows = 0;
    into.fault = nullptr;
    into.decoded.clear();
    // A decoded line is at most three bytes for each of its bytes, so the
    // text kept never moves while fields point into it.
    into.decoded.reserve(stretch.size() * 3 + 64);
    const auto inStretch = [&](std::string_view line) {
        return line.data() >= stretch.data() && line.data() < stretch.data() + stretch.size();
    };
    std::string_view line;
    try {
        while (lines.next(line)) {
            if (!line.empty() && !inStretch(line)) {
                if (line.size() > into.decoded.capacity() - into.decoded.size())
                    throw std::length_error("a decoded line outgrew its room");
                into.decoded.append(line);
                line = std::string_view(into.decoded).substr(into.decoded.size() - line.size());
            }
            if (into.fields.size() < (into.rows + 1) * n) {
                into.fields.resize((into.rows + 1) * n * 2);
                into.rowBytes.resize(into.rows * 2 + 2);
            }
            if (cutRow(line, isRow, into.fields.data() + into.rows * n, n,
                       into.rowBytes[into.rows]))
                ++into.rows;
        }
    } catch (...) {
        into.fault = std::current_exception();
    }
}

namespace {

// Two threads read a big input: in each round, each cuts one stretch of its
// lines into fields, then each fills half of the columns from the rows of
// both stretches, in their order. Every line is cut once, and no column is
// touched by both threads. This thread counts the rows against the budget
// and meets the faults in the input's order, so the one thrown is the one a
// single pass meets first.
void fillInTwo(std::vector<Column>& columns, const LineCursor& rest, RowRule isRow,
               ReadBudget& budget) {
    const std::size_t n = columns.size();
    const std::string_view text = rest.remaining();
    // Small enough for a stretch's fields to stay in the processor's cache
    // between the cutting and the filling.
    constexpr std::size_t stretchBytes = std::size_t{512} << 10;
    const std::size_t stretches = (text.size() + stretchBytes - 1) / stretchBytes;
    const auto startOf = [&](std::size_t i) {
        return i == 0 ? 0 : i >= stretches ? text.size() : nextLineStart(text, i * stretchBytes);
    };
    CutRows cut[2];
    std::barrier<> sync(2);
    std::exception_ptr fault[2];

    // Thread t: stretch 2k + t in round k, then the columns of its half.
    const auto work = [&](int t, PieceDecoder* decoder) {
        const std::size_t first = t == 0 ? 0 : n / 2;
        const std::size_t last = t == 0 ? n / 2 : n;
        for (std::size_t c = first; c < last; ++c)
            columns[c].makeRoomPresent();
        CutRows& mine = cut[t];
        for (std::size_t round = 0;; ++round) {
            const std::size_t i = 2 * round + static_cast<std::size_t>(t);
            mine.rows = 0;
            mine.fault = nullptr;
            if (i < stretches) {
                try {
                    const std::size_t from = startOf(i);
                    const std::size_t to = startOf(i + 1);
                    LineCursor lines = rest.part(from, to).value();
                    if (decoder)
                        lines.setDecoder(*decoder);
                    cutRows(lines, text.substr(from, to - from), isRow, n, mine);
                } catch (...) {
                    mine.fault = std::current_exception();
                }
            }
            sync.arrive_and_wait();
            try {
                for (const CutRows& rows : cut) {
                    if (t == 0)
                        for (std::size_t r = 0; r < rows.rows; ++r)
                            budget.add(n, rows.rowBytes[r]);
                    // A few rows at a time, column by column: their fields
                    // and text stay in the nearest cache while they are taken.
                    constexpr std::size_t block = 32;
                    for (std::size_t r = 0; r < rows.rows; r += block) {
                        const std::size_t count = std::min(block, rows.rows - r);
                        for (std::size_t c = first; c < last; ++c)
                            columns[c].appendCells(rows.fields.data() + r * n + c, n, count);
                    }
                    if (rows.fault) {
                        if (t == 0)
                            std::rethrow_exception(rows.fault);
                        break;
                    }
                }
            } catch (...) {
                fault[t] = std::current_exception();
            }
            // Neither cuts again before both are done with the fields; both
            // see the same faults and end in the same round.
            sync.arrive_and_wait();
            if (fault[0] || fault[1] || 2 * round + 2 >= stretches)
                return;
        }
    };
    // A decoder is no thing to share between threads; the second thread's
    // is made here, where a failure ends the read before any thread waits.
    std::optional<PieceDecoder> own;
    if (rest.decoder())
        own.emplace(rest.decoder()->encoding());
    std::thread second([&] { work(1, own ? &*own : nullptr); });
    work(0, rest.decoder());
    second.join();
    for (const std::exception_ptr& failed : fault)
        if (failed)
            std::rethrow_exception(failed);
}

} // namespace

void fillRows(std::vector<Column>& columns, LineCursor rest, RowRule isRow, ReadBudget& budget,
              std::size_t twoThreadsFrom) {
    reserveRows(columns, rest, budget);
    // Below a few megabytes a second thread costs more than it saves, unless
    // the memory it fills is the same stretch after stretch.
    // A cursor with lines of a decoded piece still pending has no parts.
    if (columns.size() >= 2 && rest.remaining().size() >= twoThreadsFrom && rest.part(0, 0)) {
        fillInTwo(columns, rest, isRow, budget);
        return;
    }
    fillColumns(columns, rest, isRow, budget);
}

std::size_t estimateLines(const LineCursor& rest) {
    // How many CRs and how many LFs a piece of the text holds.
    const auto count = [](std::string_view piece) {
        std::array<std::size_t, 2> found{};
        for (const char end : {'\r', '\n'}) {
            std::size_t& n = found[end == '\r' ? 0 : 1];
            const char* p = piece.data();
            const char* const stop = p + piece.size();
            while (p != stop) {
                const void* hit = std::memchr(p, end, static_cast<std::size_t>(stop - p));
                if (!hit)
                    break;
                ++n;
                p = static_cast<const char*>(hit) + 1;
            }
        }
        return found;
    };
    const std::string_view text = rest.remaining();
    std::array<std::size_t, 2> first{};
    std::array<std::size_t, 2> second{};
    if (text.size() < (std::size_t{4} << 20)) {
        first = count(text);
    } else {
        // Most of the time here goes to the first look at each page of a
        // mapped file: both halves at once.
        std::thread other([&] { second = count(text.substr(text.size() / 2)); });
        first = count(text.substr(0, text.size() / 2));
        other.join();
    }
    return std::max(first[0] + second[0], first[1] + second[1]) + 1;
}

} // namespace rowmend
