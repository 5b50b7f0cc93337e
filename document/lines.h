#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

class PieceDecoder;

// Thrown by LineCursor when a line does not decode: the file then goes the
// slow way, through decodeBytes, which says where.
struct LineDecodeFailed {};

// Cuts UTF-8 text into lines at every line boundary a log file may use: CR LF
// (one boundary), CR, LF, U+000B, U+000C, U+001C, U+001D, U+001E, U+0085,
// U+2028 and U+2029. A boundary at the very end gives no empty last line; two
// boundaries in a row give an empty line between them. The views point into
// `text`, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text);

// The length in bytes of the line boundary that starts at byte i of `text`
// (2 for CR LF and for U+0085, 3 for U+2028 and U+2029), or 0 when none does.
std::size_t lineBoundaryAt(std::string_view text, std::size_t i);

// The fields of one line, cut at every tab: n tabs give n+1 fields.
std::vector<std::string> splitFields(std::string_view line);

// Whether a line holds nothing but tabs (or nothing at all).
bool isBlankRecord(std::string_view line);

// The lines of a log one after another, cut as splitLines cuts them, from
// UTF-8 text or straight from the bytes of a file in an encoding a
// PieceDecoder reads in place: lines of plain ASCII are handed out as they
// stand in the bytes, and only a line holding other bytes is checked (UTF-8)
// or decoded (a code page) on its own. The cursor can be copied to come back
// to where it stood.
class LineCursor {
public:
    // Text already decoded (or taken as it is): nothing is checked.
    explicit LineCursor(std::string_view text) : text_(text) {}
    // Bytes read in place with `decoder`, which must outlive the cursor.
    LineCursor(std::string_view bytes, PieceDecoder& decoder);

    // The next line, valid until the next call; false at the end. Throws
    // LineDecodeFailed for a line that does not decode.
    bool next(std::string_view& line);
    // Where the next line starts, in bytes of the input; only an estimate of
    // progress inside a line that was decoded.
    std::size_t position() const { return pos_; }
    std::size_t size() const { return text_.size(); }
    // The input from where the next line starts (a pending decoded piece not
    // included).
    std::string_view remaining() const { return text_.substr(pos_); }
    // The decoder lines go through (none for text), and another one for a
    // copy of the cursor that runs on a thread of its own.
    PieceDecoder* decoder() const { return decoder_; }
    void setDecoder(PieceDecoder& decoder) { decoder_ = &decoder; }
    // The lines from `from` to `to` of remaining(), both line starts there
    // (see nextLineStart) or its end, as this cursor gives them; the part
    // shares its decoder. Nothing while lines of a decoded piece are pending.
    std::optional<LineCursor> part(std::size_t from, std::size_t to) const;

private:
    bool fromPiece(std::string_view& line);
    std::string_view pieceText() const {
        return pieceOwned_ ? std::string_view(piece_) : text_.substr(pieceStart_, pieceLength_);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    PieceDecoder* decoder_ = nullptr;
    // A piece of the input (up to an ASCII line end) that held other bytes,
    // as text, and where its next line starts; npos when none is pending.
    std::string piece_;
    bool pieceOwned_ = false; // decoded into piece_, else the input's own bytes
    std::size_t pieceStart_ = 0;
    std::size_t pieceLength_ = 0;
    std::size_t piecePos_ = std::string_view::npos;
    bool pieceFollowed_ = false; // an ASCII line end came after the piece
};

// Where the line after the one that holds text[from] starts: just past the
// first ASCII line end at or after `from` (a CR LF taken whole), or
// text.size() when none follows. A cursor over `text` gives a line that
// starts there, whatever came before it.
std::size_t nextLineStart(std::string_view text, std::size_t from);

// The fields of one line without copying: calls each(index, field) for the
// first `limit` fields and returns how many fields the line has in all.
template <class Each>
std::size_t forEachField(std::string_view line, std::size_t limit, Each&& each) {
    std::size_t start = 0;
    std::size_t index = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        const std::size_t end = tab == std::string_view::npos ? line.size() : tab;
        if (index < limit)
            each(index, line.substr(start, end - start));
        ++index;
        if (tab == std::string_view::npos)
            return index;
        start = tab + 1;
    }
}

// How many fields a line has, counting no further than `enough`.
std::size_t countFields(std::string_view line, std::size_t enough);

} // namespace rowmend
