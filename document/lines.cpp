#include "document/lines.h"

#include "document/encoding.h"

#include <cstdint>
#include <cstring>

namespace rowmend {

std::size_t lineBoundaryAt(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    switch (static_cast<unsigned char>(text[i])) {
    case '\r':
        return (i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
    case '\n':
    case 0x0B:
    case 0x0C:
    case 0x1C:
    case 0x1D:
    case 0x1E:
        return 1;
    case 0xC2: // U+0085 is C2 85
        return (i + 1 < n && static_cast<unsigned char>(text[i + 1]) == 0x85) ? 2 : 0;
    case 0xE2: // U+2028 and U+2029 are E2 80 A8 and E2 80 A9
        return (i + 2 < n && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                 static_cast<unsigned char>(text[i + 2]) == 0xA9))
                   ? 3
                   : 0;
    default:
        return 0;
    }
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    const std::size_t n = text.size();
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t boundary = lineBoundaryAt(text, i);
        if (boundary == 0) {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        i += boundary;
        start = i;
    }
    if (start < n)
        lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::size_t countFields(std::string_view line, std::size_t enough) {
    std::size_t fields = 1;
    if (line.empty())
        return fields; // and memchr is not for the null pointer of an empty view
    const char* p = line.data();
    const char* const end = p + line.size();
    while (fields < enough) {
        const void* tab = std::memchr(p, '\t', static_cast<std::size_t>(end - p));
        if (!tab)
            break;
        p = static_cast<const char*>(tab) + 1;
        ++fields;
    }
    return fields;
}

namespace {

// What each byte means to a line: 0 nothing, 1 an ASCII line end, 2 a byte
// outside ASCII (part of a character that may itself end a line).
struct ByteKinds {
    unsigned char kind[256] = {};
    constexpr ByteKinds() {
        for (unsigned char c : {'\r', '\n', '\x0B', '\x0C', '\x1C', '\x1D', '\x1E'})
            kind[c] = 1;
        for (int c = 0x80; c < 0x100; ++c)
            kind[c] = 2;
    }
};
constexpr ByteKinds byteKinds;

// The first ASCII line end at or after s[i] (n when there is none); `other`
// is set when a byte outside ASCII comes before it. Eight bytes are looked at
// a time while none of them is a line end: a log's lines are long.
std::size_t findLineEnd(const unsigned char* s, std::size_t i, std::size_t n, bool& other) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;
    // Whether a byte of x lies strictly between m and n (m, n below 0x80).
    const auto between = [](std::uint64_t x, std::uint64_t m, std::uint64_t n) {
        return (ones * (127 + n) - (x & lows)) & ~x & ((x & lows) + ones * (127 - m)) & highs;
    };
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (between(w, 0x09, 0x0E) | between(w, 0x1B, 0x1F)) // LF VT FF CR, FS GS RS
            break;
        other = other || (w & highs) != 0;
    }
    unsigned char k = 0;
    while (i < n && (k = byteKinds.kind[s[i]]) != 1) {
        other = other || k == 2;
        ++i;
    }
    return i;
}

// Where the line after the ASCII line end s[i] starts (i < n): a CR LF is
// one line end.
std::size_t pastLineEnd(const unsigned char* s, std::size_t i, std::size_t n) {
    return i + ((s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1);
}

// Cuts the next line from `text` at `pos` with lineBoundaryAt; moves pos past
// its boundary.
std::string_view cutLine(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    std::size_t i = pos;
    // Eight bytes at a time past those that start no boundary: neither an
    // ASCII line end nor the first byte of U+0085, U+2028 or U+2029.
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;
    const auto between = [](std::uint64_t x, std::uint64_t m, std::uint64_t n) {
        return (ones * (127 + n) - (x & lows)) & ~x & ((x & lows) + ones * (127 - m)) & highs;
    };
    const auto holds = [](std::uint64_t w, unsigned char c) {
        const std::uint64_t x = w ^ (ones * c);
        return ((x - ones) & ~x & highs) != 0;
    };
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        if ((between(w, 0x09, 0x0E) | between(w, 0x1B, 0x1F)) || holds(w, 0xC2) || holds(w, 0xE2))
            break;
    }
    while (i < text.size()) {
        const std::size_t boundary = lineBoundaryAt(text, i);
        if (boundary) {
            pos = i + boundary;
            return text.substr(start, i - start);
        }
        ++i;
    }
    pos = text.size();
    return text.substr(start);
}

} // namespace

LineCursor::LineCursor(std::string_view bytes, PieceDecoder& decoder)
    : text_(bytes), decoder_(&decoder) {
    if (decoder.dropsSignature() && bytes.starts_with("\xEF\xBB\xBF"))
        pos_ = 3;
}

std::optional<LineCursor> LineCursor::part(std::size_t from, std::size_t to) const {
    if (piecePos_ != std::string_view::npos || from > to || to > text_.size() - pos_)
        return std::nullopt;
    LineCursor part = *this;
    part.text_ = text_.substr(0, pos_ + to);
    part.pos_ = pos_ + from;
    return part;
}

std::size_t nextLineStart(std::string_view text, std::size_t from) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    bool other = false;
    std::size_t i = findLineEnd(s, std::min(from, text.size()), text.size(), other);
    return i < text.size() ? pastLineEnd(s, i, text.size()) : i;
}

bool LineCursor::fromPiece(std::string_view& line) {
    const std::string_view pieceText = this->pieceText();
    if (piecePos_ == pieceText.size()) {
        // The piece ended in a line end of its own and an ASCII one followed:
        // the empty line between the two.
        line = {};
        piecePos_ = std::string_view::npos;
        return true;
    }
    const std::size_t before = piecePos_;
    line = cutLine(pieceText, piecePos_);
    const bool cutAtBoundary = before + line.size() < piecePos_;
    if (piecePos_ >= pieceText.size())
        piecePos_ = cutAtBoundary && pieceFollowed_ ? pieceText.size() : std::string_view::npos;
    return true;
}

bool LineCursor::next(std::string_view& line) {
    if (piecePos_ != std::string_view::npos)
        return fromPiece(line);
    const std::size_t n = text_.size();
    if (pos_ >= n)
        return false;
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    const std::size_t start = pos_;
    bool other = false;
    std::size_t i = findLineEnd(s, pos_, n, other);
    // i: an ASCII line end, or the end of the text.
    const std::size_t end = i;
    pos_ = i < n ? pastLineEnd(s, i, n) : i;
    const std::string_view bytes = text_.substr(start, end - start);
    if (!other) {
        line = bytes;
        return true;
    }
    // Characters outside ASCII may be U+0085, U+2028 or U+2029, which end
    // lines too: the piece is cut again as text.
    if (decoder_ && !decoder_->decode(bytes, piece_))
        throw LineDecodeFailed{};
    pieceOwned_ = decoder_ && decoder_->kind() == InPlace::CodePage;
    pieceStart_ = start;
    pieceLength_ = bytes.size();
    pieceFollowed_ = end < n;
    piecePos_ = 0;
    return fromPiece(line);
}

bool isBlankRecord(std::string_view line) {
    return line.find_first_not_of('\t') == std::string_view::npos;
}

} // namespace rowmend
