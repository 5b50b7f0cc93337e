#include "document/snapshot.h"

#include "document/inorder.h"
#include "document/jsonwrite.h"
#include "document/utf8.h"

#include <cstring>
#include <exception>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

namespace rowmend {

namespace {

void appendStringArray(std::string& out, const std::vector<std::string>& items) {
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ", ";
        appendJsonString(out, items[i]);
    }
    out += ']';
}

// A reader for snapshot text. It accepts any JSON object but only keeps the
// "header", "report" (before "keys"), "keys" and "body" members; the per-column members mirror
// "body" and are skipped without building anything, which keeps Undo on big logs fast.
class SnapshotParser {
public:
    SnapshotParser(std::string_view text, const std::function<void(std::size_t)>& passed,
                   std::span<const std::size_t> knownRows)
        : s_(text), passed_(passed), knownRows_(knownRows) {}

    bool parse(Ale& out, std::string& error) {
        bool haveHeader = false, haveKeys = false, haveBody = false;
        ws();
        if (!take('{'))
            return fail(error, "not a JSON object");
        ws();
        if (!take('}')) {
            for (;;) {
                ws();
                std::string name;
                if (!string(name))
                    return fail(error, "bad member name");
                ws();
                if (!take(':'))
                    return fail(error, "missing ':'");
                ws();
                bool ok;
                if (name == "header") {
                    ok = stringArray(out.header);
                    haveHeader = true;
                } else if (name == "report" && !haveKeys) {
                    // After "keys" it is the mirror of a column of that name.
                    ok = stringArray(out.report);
                } else if (name == "keys") {
                    ok = stringArray(out.keys);
                    haveKeys = true;
                } else if (name == "body") {
                    ok = body(out.body);
                    haveBody = true;
                } else {
                    ok = skipValue(0);
                }
                if (!ok)
                    return fail(error, "bad value of member \"" + name + "\"");
                if (passed_)
                    passed_(pos_);
                ws();
                if (take(','))
                    continue;
                if (take('}'))
                    break;
                return fail(error, "expected ',' or '}'");
            }
        }
        ws();
        if (pos_ != s_.size())
            return fail(error, "text after the object");
        if (!haveHeader || !haveKeys || !haveBody)
            return fail(error, "a member header, keys or body is missing");
        return true;
    }

private:
    std::string_view s_;
    std::string skipScratch_; // strings skipped that hold escapes
    const std::function<void(std::size_t)>& passed_;
    std::span<const std::size_t> knownRows_;
    std::size_t pos_ = 0;

    bool fail(std::string& error, const std::string& what) {
        error = what + " at byte " + std::to_string(pos_);
        return false;
    }
    void ws() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool take(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool hex4(unsigned& v) {
        if (pos_ + 4 > s_.size())
            return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    // A string as a view: of the text itself when the string has no escape
    // (nearly every cell), else of `scratch`, which holds it unescaped.
    bool string(std::string_view& view, std::string& scratch) {
        if (pos_ >= s_.size() || s_[pos_] != '"')
            return false;
        const std::size_t start = pos_ + 1;
        const std::size_t end = jsonPlainRunEnd(s_, start, false);
        if (end < s_.size() && s_[end] == '"') {
            view = s_.substr(start, end - start);
            pos_ = end + 1;
            return true;
        }
        if (!string(scratch))
            return false;
        view = scratch;
        return true;
    }
    bool string(std::string& out) {
        if (!take('"'))
            return false;
        out.clear();
        for (;;) {
            const std::size_t j = jsonPlainRunEnd(s_, pos_, false);
            out.append(s_.data() + pos_, j - pos_);
            pos_ = j;
            if (pos_ >= s_.size())
                return false;
            const char c = s_[pos_++];
            if (c == '"')
                return true;
            if (c != '\\')
                return false; // raw control character
            if (pos_ >= s_.size())
                return false;
            const char e = s_[pos_++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned v;
                if (!hex4(v))
                    return false;
                char32_t cp = v;
                if (v >= 0xD800 && v <= 0xDBFF) {
                    unsigned lo;
                    if (pos_ + 6 <= s_.size() && s_[pos_] == '\\' && s_[pos_ + 1] == 'u') {
                        const std::size_t save = pos_;
                        pos_ += 2;
                        if (hex4(lo) && lo >= 0xDC00 && lo <= 0xDFFF) {
                            cp = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
                        } else {
                            pos_ = save;
                            cp = 0xFFFD;
                        }
                    } else {
                        cp = 0xFFFD;
                    }
                } else if (v >= 0xDC00 && v <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                appendUtf8(out, cp);
                break;
            }
            default:
                return false;
            }
        }
    }
    // A JSON array whose elements `item` reads one after another.
    template <typename Item> bool elements(Item item) {
        if (!take('['))
            return false;
        ws();
        if (take(']'))
            return true;
        for (;;) {
            ws();
            if (!item())
                return false;
            ws();
            if (take(','))
                continue;
            return take(']');
        }
    }
    bool stringArray(std::vector<std::string>& out) {
        out.clear();
        return elements([&] { return string(out.emplace_back()); });
    }
    // The columns go straight into compact columns; one scratch string
    // serves every cell and one scratch column every column, which is then
    // copied out at its exact size, so no column regrows in fresh memory.
    //
    // A column whose rows are known (knownRows_ not knownAbsent for it) is
    // read through, its cells counted but not kept, and left empty.
    bool body(std::vector<Column>& out) {
        out.clear();
        std::string unescaped;
        std::string_view cell;
        Column scratch;
        return elements([&] {
            const std::size_t c = out.size();
            if (c < knownRows_.size() && knownRows_[c] != Ale::knownAbsent) {
                std::size_t rows = 0;
                const bool ok = elements([&] {
                    ++rows;
                    return string(cell, unescaped);
                });
                out.emplace_back();
                if (passed_)
                    passed_(pos_);
                return ok && rows == knownRows_[c];
            }
            scratch.clearKeepingRoom();
            if (!out.empty())
                scratch.reserve(out.front().size(), 0);
            const bool ok = elements([&] {
                if (!string(cell, unescaped))
                    return false;
                scratch.push_back(cell);
                return true;
            });
            out.push_back(scratch);
            if (passed_)
                passed_(pos_);
            return ok;
        });
    }
    bool skipValue(int depth) {
        if (depth > 512 || pos_ >= s_.size())
            return false;
        const char c = s_[pos_];
        if (c == '"') {
            std::string_view skipped;
            return string(skipped, skipScratch_);
        }
        if (c == '[' || c == '{') {
            const char close = c == '[' ? ']' : '}';
            ++pos_;
            ws();
            if (take(close))
                return true;
            for (;;) {
                ws();
                if (c == '{') {
                    std::string scratch;
                    if (!string(scratch))
                        return false;
                    ws();
                    if (!take(':'))
                        return false;
                    ws();
                }
                if (!skipValue(depth + 1))
                    return false;
                ws();
                if (take(','))
                    continue;
                return take(close);
            }
        }
        // Numbers and the literals true, false, null.
        const std::size_t start = pos_;
        while (pos_ < s_.size() && (isAsciiAlpha(s_[pos_]) || isAsciiDigit(s_[pos_]) ||
                                    s_[pos_] == '-' || s_[pos_] == '+' || s_[pos_] == '.'))
            ++pos_;
        return pos_ > start;
    }
};

// The snapshot text as pieces in order, each one made on its own: fixed text,
// or the cells of up to rowsPerPiece rows of one column. The text of a big log
// is thus made a piece at a time, by one thread or two, and never stands whole
// in memory.
class SnapshotPieces {
public:
    static constexpr std::size_t rowsPerPiece = 8192;

    explicit SnapshotPieces(const Ale& ale) {
        for (const SnapshotPart& part : snapshotLayout(ale)) {
            if (!part.column) {
                pieces_.push_back({nullptr, texts_.size(), 0, false});
                texts_.push_back(part.text);
                continue;
            }
            const Column& cells = ale.body[*part.column];
            const bool plain = snapshotCellsPlain(cells);
            for (std::size_t r = 0; r < cells.size(); r += rowsPerPiece)
                pieces_.push_back({&cells, r, std::min(cells.size(), r + rowsPerPiece), plain});
            cells_ += cells.size();
        }
    }

    std::size_t size() const { return pieces_.size(); }
    std::size_t cells() const { return cells_; }

    // Appends piece i.
    void make(std::size_t i, std::string& out) const {
        const Piece& p = pieces_[i];
        if (!p.column)
            out += texts_[p.first];
        else
            appendSnapshotCells(out, *p.column, p.first, p.last, p.plain);
    }

private:
    struct Piece {
        const Column* column; // none: texts_[first]
        std::size_t first;
        std::size_t last;
        bool plain; // no cell of the column needs escaping
    };

    std::vector<Piece> pieces_;
    std::vector<std::string> texts_;
    std::size_t cells_ = 0;
};

} // namespace

bool writeSnapshot(const Ale& ale, const std::function<bool(std::string_view)>& sink) {
    const SnapshotPieces pieces(ale);
    const auto make = [&](std::size_t i, std::string& out, int) { pieces.make(i, out); };
    // Below a few pieces of cells a second thread costs more than it saves.
    if (pieces.cells() >= 4 * SnapshotPieces::rowsPerPiece)
        return makeInOrder(pieces.size(), make, sink);
    return makeInTurn(pieces.size(), make, sink);
}

std::string snapshotText(const Ale& ale) {
    const SnapshotPieces pieces(ale);
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        pieces.make(i, out);
    return out;
}

std::vector<SnapshotPart> snapshotLayout(const Ale& ale) {
    // {"header": [...], "body": [[...], ...], "keys": [...], then one member
    // per distinct name, where it first occurs, holding the cells of the
    // last column of that name. The three fixed members are never shadowed.
    // A column's opening bracket goes with the text before it and its
    // closing one with the text after.
    std::vector<SnapshotPart> parts;
    std::string text = "{\"header\": ";
    appendStringArray(text, ale.header);
    // The report block only when there is one, so a snapshot of any other
    // log reads as it always has; it comes before "keys", where no mirror
    // member can stand, which is how a reader tells it from the mirror of a
    // column named "report".
    const bool report = !ale.report.empty();
    if (report) {
        text += ", \"report\": ";
        appendStringArray(text, ale.report);
    }
    text += ", \"body\": [";
    const auto column = [&](std::size_t c) {
        text += '[';
        if (!ale.body[c].empty()) {
            parts.push_back({std::move(text), std::nullopt});
            text.clear();
            parts.push_back({{}, c});
        }
        text += ']';
    };
    for (std::size_t c = 0; c < ale.body.size(); ++c) {
        if (c)
            text += ", ";
        column(c);
    }
    text += "], \"keys\": ";
    appendStringArray(text, ale.keys);
    std::unordered_map<std::string_view, std::size_t> last;
    for (std::size_t i = 0; i < ale.keys.size() && i < ale.body.size(); ++i)
        last[ale.keys[i]] = i;
    std::unordered_map<std::string_view, bool> written;
    for (const auto& name : ale.keys) {
        if (name == "header" || name == "body" || name == "keys" || (report && name == "report"))
            continue;
        if (!written.emplace(name, true).second)
            continue;
        text += ", ";
        appendJsonString(text, name);
        text += ": ";
        const auto at = last.find(name);
        if (at == last.end())
            text += "[]";
        else
            column(at->second);
    }
    text += '}';
    parts.push_back({std::move(text), std::nullopt});
    return parts;
}

bool snapshotCellsPlain(const Column& column) {
    const std::string_view stored = column.storedText();
    return jsonPlainRunEnd(stored, 0, true) == stored.size();
}

void appendSnapshotCells(std::string& out, const Column& column, std::size_t from, std::size_t to,
                         bool plain) {
    // No cell needs escaping: each goes out as it stands, all of them copied
    // into room made for the piece at once.
    if (plain) {
        std::size_t bytes = 0;
        for (std::size_t r = from; r < to; ++r)
            bytes += column[r].size() + 4; // the quotes and ", "
        std::size_t at = out.size();
        out.resize(at + bytes);
        char* const o = out.data();
        for (std::size_t r = from; r < to; ++r) {
            if (r) {
                o[at++] = ',';
                o[at++] = ' ';
            }
            const std::string_view cell = column[r];
            o[at++] = '"';
            std::memcpy(o + at, cell.data(), cell.size());
            at += cell.size();
            o[at++] = '"';
        }
        out.resize(at);
        return;
    }
    for (std::size_t r = from; r < to; ++r) {
        if (r)
            out += ", ";
        appendJsonString(out, column[r]);
    }
}

bool fromSnapshotText(Ale& ale, std::string_view text, std::string* error,
                      const std::function<void(std::size_t)>& passed,
                      std::span<const std::size_t> knownRows) {
    Ale parsed;
    std::string why;
    if (!SnapshotParser(text, passed, knownRows).parse(parsed, why)) {
        if (error)
            *error = "damaged snapshot: " + why;
        return false;
    }
    if (parsed.body.size() != parsed.keys.size()) {
        if (error)
            *error = "damaged snapshot: the columns do not match the names";
        return false;
    }
    const auto rowsOf = [&](std::size_t c) {
        return c < knownRows.size() && knownRows[c] != Ale::knownAbsent ? knownRows[c]
                                                                        : parsed.body[c].size();
    };
    for (std::size_t c = 0; c < parsed.body.size(); ++c) {
        if (rowsOf(c) != rowsOf(0)) {
            if (error)
                *error = "damaged snapshot: columns of different lengths";
            return false;
        }
    }
    ale = std::move(parsed);
    return true;
}

} // namespace rowmend
