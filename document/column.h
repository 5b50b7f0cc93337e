#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// The cells of one column, compactly: the bytes of every cell in one arena
// and an offset and a length per cell beside them. A log of 100,000 rows and
// 60 columns is six million cells; a std::string each would cost 32 bytes
// before any text and an allocation for every cell longer than 15 bytes.
//
// Views handed out by operator[] stay valid until the next change of this
// column (a write may move the arena).
class Column {
public:
    class const_iterator;

    Column() = default;
    Column(std::initializer_list<std::string_view> cells);
    Column(const std::vector<std::string>& cells);
    // n empty cells.
    explicit Column(std::size_t n) : spans_(n), stamp_(n ? kUnstamped : 0) {}
    // A copy has the content, and so the stamp, of its original; what a move
    // leaves behind is a changed column.
    Column(const Column&) = default;
    Column& operator=(const Column&) = default;
    Column(Column&& other) noexcept;
    Column& operator=(Column&& other) noexcept;

    std::size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }

    std::string_view operator[](std::size_t row) const {
        const Span s = spans_[row];
        return {arena_.data() + s.offset, s.length};
    }
    std::string_view back() const { return (*this)[size() - 1]; }

    // Room for this many cells and bytes of text, so a reader that knows the
    // size of what comes fills the column without regrowing it.
    void reserve(std::size_t cells, std::size_t bytes);
    // Room for this many more cells and bytes of text beyond what the column
    // holds: appending them afterwards needs no memory of its own.
    void reserveMore(std::size_t cells, std::size_t bytes);
    // The room reserved made present in memory at once (see makePresent),
    // for a reader about to fill it.
    void makeRoomPresent();
    void push_back(std::string_view text) {
        // A reader filling reserved room: six million cells go this way.
        if (spans_.size() < spans_.capacity() && !text.empty() &&
            text.size() <= arena_.capacity() - arena_.size() &&
            arena_.capacity() <= kMaxArenaBytes && !inArena(text)) {
            spans_.push_back({static_cast<std::uint32_t>(arena_.size()),
                              static_cast<std::uint32_t>(text.size())});
            arena_.append(text.data(), text.size());
            changed();
            return;
        }
        pushBackAnyhow(text);
    }
    // Appends `count` cells with the texts at[0], at[stride], at[2 * stride]
    // and so on, none of them a view into this column: push_back for each,
    // done at once where the room reserved holds them, as a reader filling
    // it has them.
    void appendCells(const std::string_view* at, std::size_t stride, std::size_t count);
    // Replaces one cell. The text may be a view into this very column.
    void set(std::size_t row, std::string_view text);
    // Shorter: cells dropped from the end; longer: empty cells added.
    void resize(std::size_t n);
    void pop_back() { resize(size() - 1); }
    void clear();
    // Empties the column but keeps its room: a reader that builds columns of
    // unknown size one after another in one scratch column, and copies each
    // out at its exact size, touches fresh memory only for what it keeps.
    void clearKeepingRoom();

    // Drops the given rows (ascending, no repeats).
    void eraseRows(const std::vector<std::size_t>& rows);
    // Row i becomes the old row order[i]; order is a permutation of 0 .. n-1.
    void permute(const std::vector<std::size_t>& order);
    // Appends every cell of another column.
    void append(const Column& other);

    // Changes with every change of the content: two columns with the same
    // stamp hold the same cells (a copy keeps its original's). Empty columns
    // may share the stamp 0.
    std::uint64_t stamp() const {
        if (stamp_ == kUnstamped)
            stamp_ = freshStamp();
        return stamp_;
    }

    // Declares this column a cell-for-cell copy of the one that had `stamp`,
    // as a column read back from a snapshot of that one is: it takes that
    // stamp, as a copy would.
    void adoptStamp(std::uint64_t stamp) { stamp_ = stamp; }

    // The text of every cell as the column stores it, in no set order and
    // perhaps with the text of cells replaced since among it: for checks
    // that look at all cells at once.
    std::string_view storedText() const { return arena_; }
    // Whether some cell may hold one of `bytes`: false means none does. All
    // the column's text is looked at in one pass, the text of cells replaced
    // since included, so true may be said of a column that holds none now.
    bool mayHoldAnyOf(std::string_view bytes) const;
    // The length in bytes of the longest cell; 0 when there is none.
    std::size_t longestCell() const;
    // The bytes of all cells together.
    std::size_t textBytes() const { return arena_.size() - garbage_; }

    std::vector<std::string> toStrings() const;
    // Bytes the column holds on the heap (text, garbage, cell records).
    std::size_t memoryBytes() const;

    const_iterator begin() const;
    const_iterator end() const;

    friend bool operator==(const Column& a, const Column& b);
    friend bool operator==(const Column& a, const std::vector<std::string>& b);

private:
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    // The most text one column holds: offsets are 32 bits.
    static constexpr std::size_t kMaxArenaBytes = 0xFFFFFFFFu;
    void pushBackAnyhow(std::string_view text);
    // Puts text at the end of the arena and returns its span.
    Span store(std::string_view text);
    bool inArena(std::string_view text) const;
    // Rewrites the arena with only the live cells, in row order.
    void compact();
    void compactIfWasteful();

    // A change only marks the column; the stamp is drawn when asked for, so
    // filling a column cell by cell costs no more than a store.
    static constexpr std::uint64_t kUnstamped = ~std::uint64_t{0};
    static std::uint64_t freshStamp();
    void changed() { stamp_ = kUnstamped; }

    std::string arena_;
    std::vector<Span> spans_;
    // Bytes of the arena no cell points to any more.
    std::size_t garbage_ = 0;
    mutable std::uint64_t stamp_ = 0;
};

class Column::const_iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const Column* column, std::size_t row) : column_(column), row_(row) {}
    std::string_view operator*() const { return (*column_)[row_]; }
    std::string_view operator[](difference_type k) const {
        return (*column_)[row_ + static_cast<std::size_t>(k)];
    }
    const_iterator& operator++() {
        ++row_;
        return *this;
    }
    const_iterator operator++(int) {
        const_iterator old = *this;
        ++row_;
        return old;
    }
    const_iterator& operator--() {
        --row_;
        return *this;
    }
    const_iterator operator--(int) {
        const_iterator old = *this;
        --row_;
        return old;
    }
    const_iterator& operator+=(difference_type k) {
        row_ = static_cast<std::size_t>(static_cast<difference_type>(row_) + k);
        return *this;
    }
    const_iterator& operator-=(difference_type k) { return *this += -k; }
    friend const_iterator operator+(const_iterator it, difference_type k) { return it += k; }
    friend const_iterator operator+(difference_type k, const_iterator it) { return it += k; }
    friend const_iterator operator-(const_iterator it, difference_type k) { return it -= k; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
        return static_cast<difference_type>(a.row_) - static_cast<difference_type>(b.row_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
        return a.row_ == b.row_;
    }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
        return a.row_ <=> b.row_;
    }

private:
    const Column* column_ = nullptr;
    std::size_t row_ = 0;
};

inline Column::const_iterator Column::begin() const {
    return {this, 0};
}
inline Column::const_iterator Column::end() const {
    return {this, size()};
}

bool operator==(const std::vector<Column>& a, const std::vector<std::vector<std::string>>& b);
// For test failure messages.
void PrintTo(const Column& column, std::ostream* os);

} // namespace rowmend
