#include "document/snapshot.h"

#include "document/jsonwrite.h"
#include "document/savefile.h"
#include "document/utf8.h"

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
// "header", "keys" and "body" members; the per-column members mirror "body"
// and are skipped without building anything, which keeps Undo on big logs fast.
class SnapshotParser {
public:
    SnapshotParser(std::string_view text, const std::function<void(std::size_t)>& passed)
        : s_(text), passed_(passed) {}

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
    const std::function<void(std::size_t)>& passed_;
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
    bool string(std::string& out) {
        if (!take('"'))
            return false;
        out.clear();
        for (;;) {
            std::size_t j = pos_;
            while (j < s_.size() && s_[j] != '"' && s_[j] != '\\' &&
                   static_cast<unsigned char>(s_[j]) >= 0x20)
                ++j;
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
    bool body(std::vector<Column>& out) {
        out.clear();
        std::string cell;
        Column scratch;
        return elements([&] {
            scratch.clearKeepingRoom();
            if (!out.empty())
                scratch.reserve(out.front().size(), 0);
            const bool ok = elements([&] {
                if (!string(cell))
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
            std::string scratch;
            return string(scratch);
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

// Writes the snapshot text of a document into `out`, handing it to `flush`
// whenever a megabyte has gathered; `flush` empties `out` and says whether
// the text could be taken. A snapshot of a big log thus never needs to stand
// in memory whole on its way to a file.
template <typename Flush> bool writeSnapshotText(const Ale& ale, std::string& out, Flush&& flush) {
    constexpr std::size_t chunk = 1 << 20;
    // One column as a JSON array, handed on whenever a megabyte has gathered.
    auto cells = [&](const Column& column) {
        out += '[';
        for (std::size_t r = 0; r < column.size(); ++r) {
            if (r)
                out += ", ";
            appendJsonString(out, column[r]);
            if (out.size() >= chunk && !flush(out))
                return false;
        }
        out += ']';
        return true;
    };
    out += "{\"header\": ";
    appendStringArray(out, ale.header);
    out += ", \"body\": [";
    for (std::size_t c = 0; c < ale.body.size(); ++c) {
        if (c)
            out += ", ";
        if (!cells(ale.body[c]))
            return false;
    }
    out += "], \"keys\": ";
    appendStringArray(out, ale.keys);

    // One member per distinct name, where it first occurs, holding the cells of
    // the last column of that name. The three fixed members are never shadowed.
    std::unordered_map<std::string_view, std::size_t> last;
    for (std::size_t i = 0; i < ale.keys.size() && i < ale.body.size(); ++i)
        last[ale.keys[i]] = i;
    std::unordered_map<std::string_view, bool> written;
    for (const auto& name : ale.keys) {
        if (name == "header" || name == "body" || name == "keys")
            continue;
        if (!written.emplace(name, true).second)
            continue;
        out += ", ";
        appendJsonString(out, name);
        out += ": ";
        const auto at = last.find(name);
        if (at == last.end())
            out += "[]";
        else if (!cells(ale.body[at->second]))
            return false;
    }
    out += '}';
    return true;
}

} // namespace

bool writeSnapshot(const Ale& ale, const std::function<bool(std::string_view)>& sink) {
    // Each full block goes to the sink on a second thread while the next
    // one is gathered.
    BlockHandoff handoff([&](std::string& text) { return sink(text); });
    std::string buffer;
    const bool written =
        writeSnapshotText(ale, buffer, [&](std::string& text) { return handoff.hand(text); });
    const bool handed = handoff.finish();
    return written && handed && (buffer.empty() || sink(buffer));
}

std::string snapshotText(const Ale& ale) {
    std::string out;
    writeSnapshotText(ale, out, [](std::string&) { return true; });
    return out;
}

bool fromSnapshotText(Ale& ale, std::string_view text, std::string* error,
                      const std::function<void(std::size_t)>& passed) {
    Ale parsed;
    std::string why;
    if (!SnapshotParser(text, passed).parse(parsed, why)) {
        if (error)
            *error = "damaged snapshot: " + why;
        return false;
    }
    if (parsed.body.size() != parsed.keys.size()) {
        if (error)
            *error = "damaged snapshot: the columns do not match the names";
        return false;
    }
    for (const auto& col : parsed.body) {
        if (col.size() != parsed.body.front().size()) {
            if (error)
                *error = "damaged snapshot: columns of different lengths";
            return false;
        }
    }
    ale = std::move(parsed);
    return true;
}

} // namespace rowmend
