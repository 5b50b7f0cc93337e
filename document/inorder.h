#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace rowmend {

// Text made in pieces on two threads and handed on in order: what the
// writers of logs and snapshots share. make(i, out, thread) appends piece i
// to `out` (thread 0 is the caller's, 1 the helper's, for writers that keep
// something of their own per thread); sink(text) takes the pieces in order,
// on the caller's thread, small ones gathered into one. At most a few pieces
// are made ahead of the one the sink takes next, so memory stays that of a
// few pieces whatever their number.
//
// Returns false as soon as the sink does (no piece after that is made). What
// make or the sink throws is thrown here, once both threads have stopped.
bool makeInOrder(std::size_t count, const std::function<void(std::size_t, std::string&, int)>& make,
                 const std::function<bool(std::string_view)>& sink);

// The same on the caller's thread alone, for text too small to be worth a
// second thread; pieces are handed on once about `gather` bytes have come.
bool makeInTurn(std::size_t count, const std::function<void(std::size_t, std::string&, int)>& make,
                const std::function<bool(std::string_view)>& sink,
                std::size_t gather = std::size_t{1} << 20);

} // namespace rowmend
