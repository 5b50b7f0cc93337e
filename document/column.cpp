/*
 * Keeps a column's cells as one run of bytes, the arena, plus an offset and length for each row.
 * New text goes to the arena's end through store(), while replaced or dropped text stays behind
 * and is counted in garbage_ until a compaction copies the live text to a fresh arena. Growing or
 * compacting moves the bytes, so a view into the column may dangle after a change, and the methods
 * taking text allow for views into this same arena. Changes to cells also call changed(), while
 * clearing puts the stamp back to 0.
 */
#include "document/column.h"

#include "document/memory.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

namespace rowmend {

// Counting starts at 1, so 0 stays free for cleared and moved-from columns. Relaxed order is
// enough, since the number only has to be distinct and guards no other memory.
std::uint64_t Column::freshStamp() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// A moved-from string or vector may still hold something, so the source is cleared by hand and
// stays usable as an empty column.
Column::Column(Column&& other) noexcept
    : arena_(std::move(other.arena_)), spans_(std::move(other.spans_)), garbage_(other.garbage_),
      stamp_(other.stamp_) {
    other.arena_.clear();
    other.spans_.clear();
    other.garbage_ = 0;
    other.stamp_ = 0;
}

Column& Column::operator=(Column&& other) noexcept {
    if (this != &other) {
        arena_ = std::move(other.arena_);
        spans_ = std::move(other.spans_);
        garbage_ = other.garbage_;
        stamp_ = other.stamp_;
        other.arena_.clear();
        other.spans_.clear();
        other.garbage_ = 0;
        other.stamp_ = 0;
    }
    return *this;
}

Column::Column(std::initializer_list<std::string_view> cells) {
    std::size_t bytes = 0;
    for (std::string_view c : cells)
        bytes += c.size();
    reserve(cells.size(), bytes);
    for (std::string_view c : cells)
        push_back(c);
}

Column::Column(const std::vector<std::string>& cells) {
    std::size_t bytes = 0;
    for (const std::string& c : cells)
        bytes += c.size();
    reserve(cells.size(), bytes);
    for (const std::string& c : cells)
        push_back(c);
}

// The cap only limits what is set aside here; store() is what refuses text beyond it.
void Column::reserve(std::size_t cells, std::size_t bytes) {
    spans_.reserve(cells);
    arena_.reserve(std::min(bytes, kMaxArenaBytes));
}

void Column::reserveMore(std::size_t cells, std::size_t bytes) {
    reserve(size() + cells, arena_.size() + bytes);
}

void Column::makeRoomPresent() {
    makePresent(spans_.data() + spans_.size(), (spans_.capacity() - spans_.size()) * sizeof(Span));
    makePresent(arena_.data() + arena_.size(), arena_.capacity() - arena_.size());
}

bool Column::inArena(std::string_view text) const {
    if (text.empty() || arena_.empty())
        return false;
    const char* lo = arena_.data();
    const char* hi = lo + arena_.size();
    return text.data() >= lo && text.data() < hi;
}

// Returns where the text now lies but touches neither the rows nor, unless it compacts, garbage_:
// a caller replacing a cell counts the old text itself.
Column::Span Column::store(std::string_view text) {
    if (text.empty())
        return {};
    if (arena_.size() + text.size() > kMaxArenaBytes) {
        if (garbage_ > 0) {
            // Compaction moves the arena; a view into it must be kept first.
            std::string copy;
            if (inArena(text)) {
                copy.assign(text);
                text = copy;
            }
            // Compaction leaves garbage_ at 0, so the call below cannot come back into this
            // branch.
            compact();
            if (arena_.size() + text.size() <= kMaxArenaBytes)
                return store(text);
        }
        throw std::length_error("a column holds more than 4 GiB of text");
    }
    const Span s{static_cast<std::uint32_t>(arena_.size()),
                 static_cast<std::uint32_t>(text.size())};
    if (inArena(text) && arena_.size() + text.size() > arena_.capacity()) {
        // Growing would free the bytes the view points to.
        const std::string copy(text);
        arena_.append(copy);
    } else {
        arena_.append(text.data(), text.size());
    }
    return s;
}

// Reads at[0], at[stride], at[2 * stride] and so on: one column out of cells laid out row by row.
void Column::appendCells(const std::string_view* at, std::size_t stride, std::size_t count) {
    if (count == 0)
        return; // no change, and the stamp stays
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < count; ++k)
        bytes += at[k * stride].size();
    std::size_t end = arena_.size();
    // Short of room or over the limit, the cells go in singly, where growth and compaction are
    // handled.
    if (count > spans_.capacity() - spans_.size() || bytes > arena_.capacity() - end ||
        end + bytes > kMaxArenaBytes) {
        for (std::size_t k = 0; k < count; ++k)
            push_back(at[k * stride]);
        return;
    }
    // Within the room reserved: the arena does not move, and the texts are
    // copied in place after it has grown by all of them.
    arena_.resize(end + bytes);
    char* const arena = arena_.data();
    for (std::size_t k = 0; k < count; ++k) {
        const std::string_view text = at[k * stride];
        if (text.empty()) {
            spans_.push_back({});
            continue;
        }
        // With 10 bytes in the arena, the texts "ab", "" and "cde" get offset 10 length 2, an
        // empty span, and offset 12 length 3; the arena ends at 15.
        spans_.push_back(
            {static_cast<std::uint32_t>(end), static_cast<std::uint32_t>(text.size())});
        std::memcpy(arena + end, text.data(), text.size());
        end += text.size();
    }
    changed();
}

void Column::pushBackAnyhow(std::string_view text) {
    // The text is stored first, so when store() throws no row has been added.
    spans_.push_back(store(text));
    changed();
}

void Column::set(std::size_t row, std::string_view text) {
    changed();
    Span& old = spans_[row];
    // Putting "xy" over a six-byte text keeps the offset, sets the length to 2 and adds 4 to
    // garbage_. The copy is a memmove because the new text may be a view overlapping the old one.
    if (text.size() <= old.length) {
        // Fits where the old text stood: no growth, no garbage beyond the rest.
        if (!text.empty())
            std::memmove(arena_.data() + old.offset, text.data(), text.size());
        garbage_ += old.length - text.size();
        old.length = static_cast<std::uint32_t>(text.size());
        if (text.empty())
            old.offset = 0;
        compactIfWasteful();
        return;
    }
    const std::size_t freed = old.length;
    // The old text is counted as garbage only after its span is replaced. store() may compact,
    // which copies the old text as live and zeroes garbage_, so an earlier count would be lost.
    const Span fresh = store(text);
    spans_[row] = fresh;
    garbage_ += freed;
    compactIfWasteful();
}

// Added rows are empty and take no arena bytes. Shrinking to no rows goes through clear(), so the
// stamp ends at 0 in spite of changed().
void Column::resize(std::size_t n) {
    if (n != spans_.size())
        changed();
    if (n < spans_.size()) {
        for (std::size_t r = n; r < spans_.size(); ++r)
            garbage_ += spans_[r].length;
        spans_.resize(n);
        if (n == 0)
            clear();
        else
            compactIfWasteful();
    } else {
        spans_.resize(n);
    }
}

void Column::clear() {
    arena_.clear();
    arena_.shrink_to_fit();
    spans_.clear();
    garbage_ = 0;
    stamp_ = 0;
}

void Column::clearKeepingRoom() {
    arena_.clear();
    spans_.clear();
    garbage_ = 0;
    stamp_ = 0;
}

void Column::compactIfWasteful() {
    // Edits leave the old text behind; once that outweighs the live text the
    // arena is rewritten, so a column never holds more than twice its text.
    const std::size_t live = arena_.size() - garbage_;
    // With 5500 of 10000 bytes dead the arena is rewritten to 4500; with 3000 dead and 1000 live
    // it is left alone, being too small to bother.
    if (garbage_ > live && garbage_ > 4096) {
        // Only a saving: without the memory for it the column stays as it is,
        // so that a change that has already been made never fails.
        try {
            compact();
        } catch (const std::bad_alloc&) {
        }
    }
}

void Column::compact() {
    std::string fresh;
    // The step that can run out of memory comes before any span is altered. The appends below fit
    // this room as long as garbage_ is exact.
    fresh.reserve(arena_.size() - garbage_);
    for (Span& s : spans_) {
        if (s.length == 0) {
            s.offset = 0;
            continue;
        }
        const auto offset = static_cast<std::uint32_t>(fresh.size());
        fresh.append(arena_.data() + s.offset, s.length);
        s.offset = offset;
    }
    arena_ = std::move(fresh);
    garbage_ = 0;
}

// The rows must be ascending and without duplicates, as a single cursor walks them: {1, 3} out of
// five rows keeps 0, 2 and 4, but {3, 1} would remove row 3 alone.
void Column::eraseRows(const std::vector<std::size_t>& rows) {
    if (rows.empty())
        return;
    changed();
    std::size_t out = 0;
    std::size_t next = 0;
    for (std::size_t r = 0; r < spans_.size(); ++r) {
        if (next < rows.size() && rows[next] == r) {
            garbage_ += spans_[r].length;
            ++next;
            continue;
        }
        spans_[out++] = spans_[r];
    }
    spans_.resize(out);
    compactIfWasteful();
}

// order[i] is the old row that moves to place i, so {2, 0, 1} turns a, b, c into c, a, b. Each
// index must be an existing row.
void Column::permute(const std::vector<std::size_t>& order) {
    changed();
    // Rewritten in the new order, so neighbouring rows stay neighbours in
    // memory for the writers that walk the column top down.
    std::string fresh;
    fresh.reserve(arena_.size() - garbage_);
    std::vector<Span> spans(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Span s = spans_[order[i]];
        if (s.length == 0)
            continue;
        spans[i] = {static_cast<std::uint32_t>(fresh.size()), s.length};
        fresh.append(arena_.data() + s.offset, s.length);
    }
    arena_ = std::move(fresh);
    spans_ = std::move(spans);
    garbage_ = 0;
}

void Column::append(const Column& other) {
    // Appending a column to itself would walk rows that grow during the loop, so it works from a
    // copy.
    if (&other == this) {
        const Column copy = other;
        append(copy);
        return;
    }
    reserve(size() + other.size(), arena_.size() + other.arena_.size() - other.garbage_);
    for (std::string_view cell : other)
        push_back(cell);
}

std::vector<std::string> Column::toStrings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::string_view cell : *this)
        out.emplace_back(cell);
    return out;
}

// Searches dead text too: false is certain, but true may come from text no cell holds any longer.
bool Column::mayHoldAnyOf(std::string_view bytes) const {
    for (const char b : bytes)
        if (std::memchr(arena_.data(), b, arena_.size()))
            return true;
    return false;
}

std::size_t Column::longestCell() const {
    std::uint32_t longest = 0;
    for (const Span s : spans_)
        longest = std::max(longest, s.length);
    return longest;
}

// Counts reserved room and garbage as well as live text.
std::size_t Column::memoryBytes() const {
    return arena_.capacity() + spans_.capacity() * sizeof(Span);
}

namespace {

// Compares the texts row by row, so columns with different offsets, garbage or stamps can still be
// equal.
template <typename Cells> bool sameCells(const Column& a, const Cells& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t r = 0; r < a.size(); ++r)
        if (a[r] != b[r])
            return false;
    return true;
}

} // namespace

bool operator==(const Column& a, const Column& b) {
    return sameCells(a, b);
}

bool operator==(const Column& a, const std::vector<std::string>& b) {
    return sameCells(a, b);
}

bool operator==(const std::vector<Column>& a, const std::vector<std::vector<std::string>>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t c = 0; c < a.size(); ++c)
        if (!(a[c] == b[c]))
            return false;
    return true;
}

void PrintTo(const Column& column, std::ostream* os) {
    *os << '{';
    for (std::size_t r = 0; r < column.size(); ++r)
        *os << (r ? ", \"" : "\"") << column[r] << '"';
    *os << '}';
}

} // namespace rowmend
