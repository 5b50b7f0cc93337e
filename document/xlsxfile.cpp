#include "document/xlsxfile.h"

#include "document/encoding.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace rowmend {
namespace {

// Thrown inside the reader only; readxlsx turns it into the message of a load
// that ends.
struct XlsxFault {
    std::string reason;
};

[[noreturn]] void fail(std::string reason) {
    throw XlsxFault{std::move(reason)};
}

[[noreturn]] void damaged(const std::string& detail) {
    fail("The workbook is damaged: " + detail + ".");
}

[[noreturn]] void tooLarge(const std::string& what) {
    fail("The workbook is too large to load: " + what + ".");
}

// The sheet limits of the format itself: XFD is the last column.
constexpr std::uint32_t maxColumn = 16384;
constexpr std::uint32_t maxRow = 1048576;

constexpr std::size_t npos = std::string::npos;

std::string sizeText(std::uint64_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// ---- the zip container -----------------------------------------------------

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

Zip openZip(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        fail("It is a folder, not a workbook.");
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (z)
        return Zip(z);
    switch (code) {
    case ZIP_ER_NOZIP: {
        // Password-protected workbooks and old .xls files are compound
        // documents, not zips; the user can do something about those.
        char head[8] = {};
        std::ifstream(path, std::ios::binary).read(head, sizeof head);
        if (std::string_view(head, sizeof head) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")
            fail("The file is a password-protected workbook or an old .xls file; save it as an "
                 "unprotected .xlsx workbook and open that.");
        fail("The file is not an XLSX workbook.");
    }
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
    case ZIP_ER_READ:
        fail("The file could not be read: " + zipErrorText(code) + ".");
    default:
        damaged(zipErrorText(code));
    }
}

// The unpacked bytes of one part, read as they are wanted. The size the archive
// claims is checked first, and the bytes are counted while reading too, since a
// hostile archive may claim any size it likes.
class PartStream {
public:
    // Nothing when the archive has no part of that name.
    static std::optional<PartStream> open(zip_t* zip, const std::string& name,
                                          std::uint64_t limit) {
        zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
        if (index < 0)
            index = zip_name_locate(zip, name.c_str(), ZIP_FL_NOCASE);
        if (index < 0)
            return std::nullopt;
        PartStream part(name, limit);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
            damaged(name + ": " + zip_strerror(zip));
        if (st.valid & ZIP_STAT_SIZE) {
            part.claimed_ = st.size;
            if (st.size > limit)
                part.tooLarge();
        }
        part.file_.reset(zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0));
        if (!part.file_ && zip_error_code_zip(zip_get_error(zip)) == ZIP_ER_NOPASSWD)
            fail("The workbook is password-protected; save it without a password and open that.");
        if (!part.file_)
            damaged(name + ": " + zip_strerror(zip));
        return part;
    }

    const std::string& name() const { return name_; }

    // Appends up to `want` more bytes to `buf`; false when none are left.
    bool more(std::string& buf, std::size_t want) {
        if (ended_)
            return false;
        const std::size_t old = buf.size();
        buf.resize(old + want);
        const zip_int64_t n = zip_fread(file_.get(), buf.data() + old, want);
        if (n < 0)
            damaged(name_ + ": " + zip_file_strerror(file_.get()));
        buf.resize(old + static_cast<std::size_t>(n));
        read_ += static_cast<std::uint64_t>(n);
        if (read_ > limit_)
            tooLarge();
        ended_ = n == 0;
        return !ended_;
    }

    // All that is left of the part, appended to `buf`.
    void readAll(std::string& buf) {
        buf.reserve(buf.size() +
                    static_cast<std::size_t>(std::min<std::uint64_t>(claimed_, 16u << 20)));
        while (more(buf, 1 << 16)) {
        }
    }

    // Reads the rest and throws it away: a damaged part shows only at its end,
    // where the checksum is tested.
    void drain() {
        std::string scratch;
        while (more(scratch, 1 << 16))
            scratch.clear();
    }

private:
    PartStream(std::string name, std::uint64_t limit) : name_(std::move(name)), limit_(limit) {}

    [[noreturn]] void tooLarge() const {
        rowmend::tooLarge("its part " + name_ + " unpacks to more than " + sizeText(limit_));
    }

    std::unique_ptr<zip_file_t, ZipFileCloser> file_;
    std::string name_;
    std::uint64_t limit_ = 0;
    std::uint64_t claimed_ = 0;
    std::uint64_t read_ = 0;
    bool ended_ = false;
};

// ---- XML helpers -------------------------------------------------------------

// Producers differ in namespace prefixes ("x:sheetData"), so elements and
// attributes are matched by their local names.
std::string_view localName(std::string_view s) {
    const auto colon = s.find(':');
    return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

pugi::xml_node child(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c.name()) == name)
            return c;
    return {};
}

template <class F> void forChildren(pugi::xml_node node, std::string_view name, F&& f) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c.name()) == name)
            f(c);
}

pugi::xml_attribute attribute(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (localName(a.name()) == name)
            return a;
    return {};
}

// Whitespace-only text is kept where it is an element's only content, so a
// cell holding a blank stays a blank.
constexpr unsigned parseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// A small part (workbook, relationships), read and parsed whole; nothing when
// the archive has no part of that name. The document keeps pointers into `text`.
bool readSmallPart(zip_t* zip, const std::string& name, const XlsxLimits& limits, std::string& text,
                   pugi::xml_document& doc) {
    std::optional<PartStream> part = PartStream::open(zip, name, limits.maxWholePartBytes);
    if (!part)
        return false;
    part->readAll(text);
    const pugi::xml_parse_result r =
        doc.load_buffer_inplace(text.data(), text.size(), parseOptions);
    if (!r)
        damaged(name + " is not well-formed XML (" + r.description() + ")");
    return true;
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool parseUnsigned(std::string_view s, std::uint64_t& value) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// ---- text --------------------------------------------------------------------

// Appends UTF-8 text with every ill-formed sequence replaced by U+FFFD: the XML
// parser takes bytes as they come, and a cell must hold text. Each maximal
// start of a sequence that cannot be completed counts once, as Unicode
// recommends: "\xE2\x82" is one replacement, "\xC0\xAF" two.
void appendValidUtf8(std::string& out, std::string_view in) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
            high = b == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        }
        std::size_t good = length == 0 ? 0 : 1;
        while (good > 0 && good < length && i + good < in.size()) {
            const unsigned char next = byte(i + good);
            if (good == 1 ? next < low || next > high : next < 0x80 || next > 0xBF)
                break;
            ++good;
        }
        if (length != 0 && good == length) {
            out.append(in.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            i += std::max<std::size_t>(good, 1);
        }
    }
}

// Text of the string types: OOXML writes characters XML cannot hold as
// "_xHHHH_" (and a literal "_x" as "_x005F_x").
std::string unescapeXString(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            unsigned cp = 0;
            bool ok = true;
            for (std::size_t k = 2; k < 6; ++k) {
                const int h = hex(s[i + k]);
                ok = ok && h >= 0;
                cp = cp * 16 + static_cast<unsigned>(std::max(h, 0));
            }
            // NUL and lone surrogates are no text; such an escape stays as written.
            if (ok && cp != 0 && (cp < 0xD800 || cp > 0xDFFF)) {
                if (cp < 0x80) {
                    out += static_cast<char>(cp);
                } else if (cp < 0x800) {
                    out += static_cast<char>(0xC0 | (cp >> 6));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (cp >> 12));
                    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                }
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The text of a shared or inline string: its own <t>, or its rich-text runs
// joined. Phonetic runs (<rPh>) are reading aids, not part of the text.
std::string stringItemText(pugi::xml_node item) {
    std::string text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view name = localName(c.name());
        if (name == "t")
            text += c.child_value();
        else if (name == "r")
            text += child(c, "t").child_value();
    }
    return unescapeXString(text);
}

// ---- large parts, piece by piece --------------------------------------------

// One markup construct: a tag, or a comment, CDATA section, processing
// instruction or declaration (Other).
struct Markup {
    enum Kind { Start, End, Empty, Other } kind = Other;
    std::size_t end = 0;   // one past its last byte
    std::string_view name; // local name of a tag
};

// Where the '>' that ends a tag or declaration stands: the first one from
// `from` outside quoted values (and, for a declaration, outside brackets).
std::size_t closingAngle(std::string_view text, std::size_t from, bool brackets) {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (brackets && (c == '[' || c == ']')) {
            depth += c == '[' ? 1 : -1;
        } else if (c == '>' && depth <= 0) {
            return i;
        }
    }
    return npos;
}

// Reads the markup that starts at text[at] == '<'; false when the text ends
// before it does.
bool scanMarkup(std::string_view text, std::size_t at, Markup& m) {
    const auto closedBy = [&](std::string_view close, std::size_t from) {
        const std::size_t p = text.find(close, from);
        m.end = p == npos ? 0 : p + close.size();
        return p != npos;
    };
    const std::string_view rest = text.substr(at);
    m.kind = Markup::Other;
    if (rest.size() < 2)
        return false;
    if (rest[1] == '?')
        return closedBy("?>", at + 2);
    if (rest[1] == '!') {
        for (std::string_view open : {"<!--", "<![CDATA["}) {
            if (rest.size() < open.size() && open.starts_with(rest))
                return false; // cannot tell yet
            if (rest.starts_with(open))
                return closedBy(open[2] == '-' ? "-->" : "]]>", at + open.size());
        }
        // A declaration (DOCTYPE), with its internal subset in brackets.
        const std::size_t close = closingAngle(text, at + 2, true);
        m.end = close == npos ? 0 : close + 1;
        return close != npos;
    }
    const bool closing = rest[1] == '/';
    std::size_t i = at + (closing ? 2 : 1);
    const std::size_t nameStart = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) &&
           text[i] != '>' && text[i] != '/')
        ++i;
    m.name = localName(text.substr(nameStart, i - nameStart));
    const std::size_t close = closingAngle(text, i, false);
    if (close == npos)
        return false;
    m.end = close + 1;
    m.kind = closing ? Markup::End : text[close - 1] == '/' ? Markup::Empty : Markup::Start;
    return true;
}

// The value of an attribute (by local name) of a start tag as written, without
// entity decoding; nothing when the tag has none.
std::optional<std::string_view> tagAttribute(std::string_view tag, std::string_view name) {
    std::size_t i = 1;
    while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i])) && tag[i] != '>' &&
           tag[i] != '/')
        ++i;
    for (;;) {
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && tag[i] != '>' && tag[i] != '/' &&
               !std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        const std::string_view attr = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (attr.empty() || i >= tag.size() || tag[i] != '=')
            return std::nullopt;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            return std::nullopt;
        const std::size_t close = tag.find(tag[i], i + 1);
        if (close == npos)
            return std::nullopt;
        if (localName(attr) == name)
            return tag.substr(i + 1, close - i - 1);
        i = close + 1;
    }
}

// Parts other than UTF-8 (UTF-16, or another encoding the declaration names)
// are read whole and turned into UTF-8 first; `buf` holds the first bytes.
void toUtf8(PartStream& in, std::string& buf) {
    std::string encoding;
    if (buf.starts_with("\xFF\xFE") || buf.starts_with("\xFE\xFF")) {
        encoding = "utf-16";
    } else if (buf.starts_with(std::string_view("<\0", 2))) {
        encoding = "UTF-16LE";
    } else if (buf.starts_with(std::string_view("\0<", 2))) {
        encoding = "UTF-16BE";
    } else if (buf.starts_with("<?xml")) {
        const std::string_view decl = std::string_view(buf).substr(0, buf.find("?>"));
        if (const auto value = tagAttribute(decl, "encoding")) {
            std::string lower(*value);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower != "utf-8" && lower != "utf8")
                encoding = *value;
        }
    }
    if (encoding.empty())
        return;
    in.readAll(buf);
    std::string text;
    if (!decodeBytes(buf, encoding, text))
        damaged(in.name() + " is not text in its encoding " + encoding);
    buf = std::move(text);
}

// Hands the children of one element of a large part to the XML parser a piece
// at a time, so the tree of the whole part, about ten times its size, is never
// built. The element is found by the local names on its path from the root.
// Plain, its children are the items; grouped, its children are groups (rows),
// announced by their start tags, and their children are the items. Items come
// in runs of about limits.pieceBytes and are never cut; one item larger than
// limits.maxItemBytes ends the read. The rest of the part is read but not looked
// at once the element has ended.
class PieceReader {
public:
    PieceReader(PartStream& in, std::vector<std::string_view> path, bool grouped,
                const XlsxLimits& limits)
        : in_(in), path_(std::move(path)), grouped_(grouped), limits_(limits) {}

    // onGroup(startTag, localName) says whether the group's items are wanted;
    // onItem(node) gets each wanted item.
    template <class OnGroup, class OnItem> void read(OnGroup&& onGroup, OnItem&& onItem) {
        const std::size_t piece = std::max<std::size_t>(limits_.pieceBytes, 16);
        // The declaration, which may name the encoding, is read whole first.
        in_.more(buf_, piece);
        while (buf_.starts_with("<?xml") && buf_.find("?>") == npos && buf_.size() < 4096 &&
               in_.more(buf_, piece)) {
        }
        toUtf8(in_, buf_);
        const int containerDepth = static_cast<int>(path_.size());
        const int groupDepth = grouped_ ? containerDepth + 1 : -1;
        const int itemDepth = containerDepth + (grouped_ ? 2 : 1);
        bool wanted = !grouped_;
        for (;;) {
            compact(piece);
            if (itemStart_ != npos && pos_ - itemStart_ > limits_.maxItemBytes)
                tooLarge("one of the entries of its part " + in_.name() + " takes more than " +
                         sizeText(limits_.maxItemBytes));
            const std::size_t lt = buf_.find('<', pos_);
            if (lt == npos) {
                pos_ = buf_.size();
                // Long text between items counts for nothing; it is let go
                // rather than kept for the next run.
                if (itemStart_ == npos && runStart_ != npos && pos_ - runStart_ > piece)
                    parseRun(pos_, wanted, onItem);
                if (in_.more(buf_, piece))
                    continue;
                if (inContainer_)
                    damaged(in_.name() + " is not well-formed XML (it ends inside <" +
                            std::string(path_.back()) + ">)");
                return;
            }
            Markup m;
            bool complete = false;
            while (!(complete = scanMarkup(buf_, lt, m)) &&
                   buf_.size() - lt <= limits_.maxItemBytes)
                if (!in_.more(buf_, std::max(piece, buf_.size() - lt)))
                    damaged(in_.name() + " is not well-formed XML (it ends inside its markup)");
            if (!complete || m.end - lt > limits_.maxItemBytes)
                tooLarge("a tag or comment of its part " + in_.name() + " takes more than " +
                         sizeText(limits_.maxItemBytes));
            pos_ = m.end;
            // A closing tag with nothing open is a fault of the markup outside
            // the element read; it is passed over.
            if (m.kind == Markup::Other || (m.kind == Markup::End && depth_ == 0))
                continue;
            if (m.kind != Markup::End) {
                ++depth_;
                if (!inContainer_) {
                    if (depth_ <= containerDepth && matched_ == depth_ - 1 &&
                        m.name == path_[static_cast<std::size_t>(depth_ - 1)])
                        matched_ = depth_;
                    if (matched_ == containerDepth && depth_ == containerDepth) {
                        inContainer_ = true;
                        runStart_ = grouped_ ? npos : m.end;
                    }
                } else if (depth_ == groupDepth) {
                    wanted = onGroup(std::string_view(buf_).substr(lt, m.end - lt), m.name);
                    runStart_ = m.end;
                } else if (depth_ == itemDepth) {
                    itemStart_ = lt;
                }
            }
            if (m.kind != Markup::Start) {
                const std::size_t contentEnd = m.kind == Markup::Empty ? m.end : lt;
                if (!inContainer_) {
                    matched_ = std::min(matched_, depth_ - 1);
                } else if (depth_ == itemDepth) {
                    itemStart_ = npos;
                    if (m.end - runStart_ >= piece)
                        parseRun(m.end, wanted, onItem);
                } else if (depth_ == groupDepth) {
                    parseRun(contentEnd, wanted, onItem);
                    runStart_ = npos;
                } else if (depth_ == containerDepth) {
                    parseRun(contentEnd, wanted, onItem);
                    in_.drain();
                    return;
                }
                --depth_;
            }
        }
    }

private:
    // Drops what has been read and is no longer needed.
    void compact(std::size_t piece) {
        const std::size_t keep = std::min({runStart_, itemStart_, pos_});
        if (keep < piece || keep < buf_.size() / 2)
            return;
        buf_.erase(0, keep);
        pos_ -= keep;
        if (runStart_ != npos)
            runStart_ -= keep;
        if (itemStart_ != npos)
            itemStart_ -= keep;
    }

    // Parses the items from runStart_ up to `end`, in place, and hands them on.
    template <class OnItem> void parseRun(std::size_t end, bool wanted, OnItem&& onItem) {
        const std::size_t start = runStart_;
        runStart_ = end;
        if (!wanted || start == npos || end <= start)
            return;
        const pugi::xml_parse_result r =
            doc_.load_buffer_inplace(buf_.data() + start, end - start,
                                     parseOptions | pugi::parse_fragment, pugi::encoding_utf8);
        if (!r)
            damaged(in_.name() + " is not well-formed XML (" + r.description() + ")");
        for (pugi::xml_node item = doc_.first_child(); item; item = item.next_sibling())
            if (item.type() == pugi::node_element)
                onItem(item);
        doc_.reset();
    }

    PartStream& in_;
    std::vector<std::string_view> path_;
    bool grouped_;
    const XlsxLimits& limits_;
    std::string buf_;
    pugi::xml_document doc_;
    std::size_t pos_ = 0;         // where scanning goes on
    std::size_t runStart_ = npos; // first byte of the items not parsed yet
    std::size_t itemStart_ = npos;
    int depth_ = 0;   // of the element opened last
    int matched_ = 0; // how many of the open elements match the path
    bool inContainer_ = false;
};

// ---- package structure ---------------------------------------------------------

struct Relationship {
    std::string type;
    std::string target; // a part name within the package
};

// Resolves a relationship target against the folder of the part that owns it.
std::string resolveTarget(const std::string& folder, std::string_view target) {
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                  : folder + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t slash = joined.find('/', start);
        if (slash == std::string::npos)
            slash = joined.size();
        const std::string seg = joined.substr(start, slash - start);
        if (seg == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The relationships of a part, by id; empty when it has none.
std::map<std::string, Relationship> relationshipsOf(zip_t* zip, const std::string& part,
                                                    const XlsxLimits& limits) {
    const std::string folder = folderOf(part);
    const std::string relsName = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    std::map<std::string, Relationship> rels;
    std::string text;
    pugi::xml_document doc;
    if (!readSmallPart(zip, relsName, limits, text, doc))
        return rels;
    forChildren(child(doc, "Relationships"), "Relationship", [&](pugi::xml_node r) {
        if (std::string_view(attribute(r, "TargetMode").value()) == "External")
            return;
        rels[attribute(r, "Id").value()] = {attribute(r, "Type").value(),
                                            resolveTarget(folder, attribute(r, "Target").value())};
    });
    return rels;
}

std::optional<std::string> targetOfType(const std::map<std::string, Relationship>& rels,
                                        std::string_view typeTail) {
    for (const auto& [id, rel] : rels)
        if (endsWith(rel.type, typeTail))
            return rel.target;
    return std::nullopt;
}

// ---- number formats ------------------------------------------------------------

// What a number format shows of a serial day number: nothing of a date; a date;
// a time of day; both; a date, a time or both as the value has them (formats
// whose meaning depends on the locale); or a time elapsed, counted in hours,
// minutes or seconds as its largest unit.
enum class DateKind : unsigned char {
    None,
    Date,
    Time,
    DateTime,
    ByValue,
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds
};

// The built-in formats that show dates and times.
DateKind builtinKind(std::uint64_t id) {
    if (id >= 14 && id <= 17)
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || id == 45 || id == 47)
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    if (id == 46)
        return DateKind::ElapsedHours;
    // The East-Asian built-in formats: dates or times by the workbook's locale.
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::ByValue;
    return DateKind::None;
}

// What a format code shows: its date and time letters count only outside
// quoted text, escapes, fill and padding characters and brackets, except the
// elapsed-time brackets [h], [mm], [ss]. Only the first section is looked at.
// An "m" alone is a month; beside h or s it counts as minutes.
DateKind formatCodeKind(std::string_view code) {
    bool date = false;
    bool time = false;
    bool m = false;
    int elapsed = 0; // largest elapsed unit: 3 hours, 2 minutes, 1 seconds
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';')
            break;
        if (c == '"') {
            const auto close = code.find('"', i + 1);
            if (close == std::string_view::npos)
                break;
            i = close;
            continue;
        }
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        if (c == '[') {
            const auto close = code.find(']', i + 1);
            if (close == std::string_view::npos)
                break;
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) {
                time = true;
                const char unit = static_cast<char>(std::tolower(inside.front()));
                elapsed = std::max(elapsed, unit == 'h' ? 3 : unit == 'm' ? 2 : 1);
            }
            i = close;
            continue;
        }
        switch (c) {
        case 'y':
        case 'Y':
        case 'd':
        case 'D':
            date = true;
            break;
        case 'h':
        case 'H':
        case 's':
        case 'S':
            time = true;
            break;
        case 'm':
        case 'M':
            m = true;
            break;
        default:
            break;
        }
    }
    if (m && !time)
        date = true;
    if (elapsed > 0 && !date)
        return elapsed == 3   ? DateKind::ElapsedHours
               : elapsed == 2 ? DateKind::ElapsedMinutes
                              : DateKind::ElapsedSeconds;
    if (date && time)
        return DateKind::DateTime;
    return date ? DateKind::Date : time ? DateKind::Time : DateKind::None;
}

// The date kind of every cell style (the index a cell's "s" names), read from
// the number formats and cell styles of the style part.
std::vector<DateKind> readStyles(PartStream& in, const XlsxLimits& limits) {
    std::map<std::uint64_t, DateKind> custom;
    std::vector<std::uint64_t> formatIds; // of each cell style; none: no format
    constexpr std::uint64_t noFormat = std::numeric_limits<std::uint64_t>::max();
    std::string_view wantedItem; // "numFmt" in the number formats, "xf" in the cell styles
    PieceReader reader(in, {"styleSheet"}, true, limits);
    reader.read(
        [&](std::string_view, std::string_view group) {
            wantedItem = group == "numFmts" ? "numFmt" : group == "cellXfs" ? "xf" : "";
            return !wantedItem.empty();
        },
        [&](pugi::xml_node item) {
            const std::string_view name = localName(item.name());
            if (name != wantedItem)
                return;
            if (custom.size() + formatIds.size() >= limits.maxStyles)
                tooLarge("its style part holds more than " + std::to_string(limits.maxStyles) +
                         " styles");
            std::uint64_t id = 0;
            const bool hasId = parseUnsigned(attribute(item, "numFmtId").value(), id);
            if (name == "numFmt") {
                if (hasId)
                    custom[id] = formatCodeKind(attribute(item, "formatCode").value());
            } else {
                formatIds.push_back(hasId ? id : noFormat);
            }
        });
    std::vector<DateKind> kinds;
    kinds.reserve(formatIds.size());
    for (std::uint64_t id : formatIds) {
        const auto it = custom.find(id);
        kinds.push_back(id == noFormat       ? DateKind::None
                        : it != custom.end() ? it->second
                                             : builtinKind(id));
    }
    return kinds;
}

// ---- cell values -------------------------------------------------------------

std::string clockText(long long seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buf;
}

std::string dateText(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buf;
}

// A date and a time of day in the shape the format shows. `dayZero`: the value
// was below one day, a time without a date.
std::string momentText(const std::string& date, long long seconds, bool dayZero, DateKind kind) {
    switch (kind) {
    case DateKind::Date:
        return date; // the format shows no time, so none is made up from the fraction
    case DateKind::Time:
        // A time format over a value with a date still gets the date: it is data.
        return dayZero ? clockText(seconds) : date + " " + clockText(seconds);
    case DateKind::ByValue:
    case DateKind::None:
        if (dayZero && seconds != 0)
            return clockText(seconds);
        return seconds == 0 ? date : date + " " + clockText(seconds);
    default:
        return date + " " + clockText(seconds);
    }
}

// A serial day number in the shape its format shows: "YYYY-MM-DD",
// "HH:MM:SS", both, or elapsed time ("36:00:00" for 1.5 days under [h]:mm:ss).
// Serials are days since 1899-12-30 (1900 system; 1900-02-29 is the day Lotus
// counted by mistake and spreadsheets still number) or since 1904-01-01. The
// value is rounded to the nearest second first, halves away from zero, so a
// date never shows a day that its time rounds over into.
std::string serialText(double serial, bool date1904, DateKind kind) {
    const double lastSerial = date1904 ? 2957003 : 2958465; // 9999-12-31
    if (!std::isfinite(serial) || serial < 0 || serial >= lastSerial + 1)
        return xlsxNumberText(serial);
    const long long total = std::llround(serial * 86400.0);
    char buf[48];
    switch (kind) {
    case DateKind::ElapsedHours:
        return clockText(total);
    case DateKind::ElapsedMinutes:
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", total / 60, total % 60);
        return buf;
    case DateKind::ElapsedSeconds:
        std::snprintf(buf, sizeof buf, "%02lld", total);
        return buf;
    default:
        break;
    }
    const long long days = total / 86400;
    const long long seconds = total % 86400;
    using namespace std::chrono;
    std::string date;
    if (!date1904 && days == 60) {
        date = "1900-02-29";
    } else {
        const sys_days epoch = date1904    ? sys_days{year{1904} / 1 / 1}
                               : days < 60 ? sys_days{year{1899} / 12 / 31}
                                           : sys_days{year{1899} / 12 / 30};
        date = dateText(epoch + std::chrono::days{days});
    }
    return momentText(date, seconds, days == 0, kind);
}

// A date cell of ISO 8601 text (t="d": "2024-01-01T12:00:00Z"), in the same
// shapes as serial dates; text that is no such date stays as it is.
std::string isoDateText(std::string_view text, DateKind kind) {
    std::string_view s = text;
    if (!s.empty() && s.back() == 'Z')
        s.remove_suffix(1);
    auto number = [&](std::size_t digits, int& value) {
        if (s.size() < digits)
            return false;
        const auto [p, ec] = std::from_chars(s.data(), s.data() + digits, value);
        if (ec != std::errc() || p != s.data() + digits)
            return false;
        s.remove_prefix(digits);
        return true;
    };
    auto separator = [&](char c) {
        if (s.empty() || s.front() != c)
            return false;
        s.remove_prefix(1);
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (!number(4, y) || !separator('-') || !number(2, mo) || !separator('-') || !number(2, d))
        return std::string(text);
    double fraction = 0;
    if (separator('T')) {
        if (!number(2, h) || !separator(':') || !number(2, mi))
            return std::string(text);
        if (separator(':') && !number(2, sec))
            return std::string(text);
        if (!s.empty() && s.front() == '.') {
            const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), fraction);
            if (ec != std::errc() || p != s.data() + s.size())
                return std::string(text);
            s = {};
        }
    }
    using namespace std::chrono;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)},
                             day{static_cast<unsigned>(d)}};
    if (!s.empty() || !ymd.ok() || h > 23 || mi > 59 || sec > 59)
        return std::string(text);
    long long seconds = std::llround(h * 3600.0 + mi * 60.0 + sec + fraction);
    const sys_days date = sys_days{ymd} + std::chrono::days{seconds / 86400};
    seconds %= 86400;
    switch (kind) {
    case DateKind::Date:
    case DateKind::None:
    case DateKind::ByValue:
        return momentText(dateText(date), seconds, false, kind);
    default:
        return dateText(date) + " " + clockText(seconds);
    }
}

// The shared-string table: all texts in one block, so that millions of short
// strings do not cost an allocation each.
class StringTable {
public:
    void add(std::string_view text) {
        appendValidUtf8(bytes_, text);
        ends_.push_back(bytes_.size());
    }
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(start, ends_[i] - start);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

StringTable readSharedStrings(PartStream& in, const XlsxLimits& limits) {
    StringTable table;
    PieceReader reader(in, {"sst"}, false, limits);
    reader.read([](std::string_view, std::string_view) { return true; },
                [&](pugi::xml_node si) {
                    if (localName(si.name()) != "si")
                        return;
                    if (table.size() >= limits.maxSharedStrings)
                        tooLarge("its shared-string part holds more than " +
                                 std::to_string(limits.maxSharedStrings) + " strings");
                    table.add(stringItemText(si));
                });
    return table;
}

// One cell with a value, kept small: a sheet may have millions.
struct CellRef {
    std::size_t at;     // shared: the string's index; else where its text starts in `texts`
    std::uint32_t size; // of its own text
    std::uint32_t row;
    std::uint16_t column;
    bool shared;
};

struct SheetCells {
    std::vector<CellRef> cells;
    std::string texts; // the cells' own texts, one after another
};

struct CellContext {
    const StringTable& sharedStrings;
    const std::vector<DateKind>& styles;
    bool date1904;
};

// The text of a cell that is not a shared string; empty for a cell without a
// value. A shared string's index goes to *shared instead.
std::string cellText(pugi::xml_node c, const CellContext& ctx, std::optional<std::size_t>* shared) {
    const std::string_view type = attribute(c, "t").value();
    if (type == "inlineStr")
        return stringItemText(child(c, "is"));
    const pugi::xml_node v = child(c, "v");
    if (!v)
        return {};
    const std::string_view value = v.child_value();
    if (value.empty())
        return {}; // an empty <v/> is no value, whatever the type says
    if (type == "s") {
        std::uint64_t index = 0;
        if (!parseUnsigned(value, index) || index >= ctx.sharedStrings.size())
            damaged("a cell names shared string " + std::string(value) + ", which does not exist");
        *shared = static_cast<std::size_t>(index);
        return {};
    }
    if (type == "str")
        return unescapeXString(value);
    if (type == "b") {
        if (value == "1" || value == "true")
            return "TRUE";
        if (value == "0" || value == "false")
            return "FALSE";
        return std::string(value);
    }
    if (type == "e")
        return std::string(value);
    std::uint64_t style = 0;
    const DateKind kind =
        parseUnsigned(attribute(c, "s").value(), style) && style < ctx.styles.size()
            ? ctx.styles[static_cast<std::size_t>(style)]
            : DateKind::None;
    if (type == "d")
        return isoDateText(value, kind);

    std::string_view digits = value;
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    double number = 0;
    const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc() || p != digits.data() + digits.size() || digits.empty() ||
        !std::isfinite(number))
        return std::string(value); // not a number after all: keep what it says
    if (kind != DateKind::None)
        return serialText(number, ctx.date1904, kind);
    return xlsxNumberText(number);
}

// "BC12" as column 55, row 12; the row is 0 when the reference has none.
bool parseCellRef(std::string_view ref, std::uint32_t& column, std::uint64_t& row) {
    std::size_t i = 0;
    std::uint64_t col = 0;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) {
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ref[i])));
        col = col * 26 + static_cast<std::uint64_t>(up - 'A' + 1);
        if (col > maxColumn)
            return false;
        ++i;
    }
    if (i == 0)
        return false;
    column = static_cast<std::uint32_t>(col);
    row = 0;
    return i == ref.size() || parseUnsigned(ref.substr(i), row);
}

// The cells with a value of the first worksheet, read a piece at a time.
SheetCells readSheet(PartStream& in, const CellContext& ctx, const XlsxLimits& limits) {
    SheetCells sheet;
    std::uint64_t rowIndex = 0;
    std::uint32_t column = 0;
    PieceReader reader(in, {"worksheet", "sheetData"}, true, limits);
    reader.read(
        [&](std::string_view tag, std::string_view name) {
            if (name != "row")
                return false;
            if (const auto r = tagAttribute(tag, "r")) {
                if (!parseUnsigned(*r, rowIndex))
                    damaged("a row is numbered \"" + std::string(*r) + "\"");
            } else {
                ++rowIndex;
            }
            if (rowIndex == 0)
                damaged("it has a row number 0");
            if (rowIndex > maxRow)
                damaged("a row lies beyond row " + std::to_string(maxRow));
            column = 0;
            return true;
        },
        [&](pugi::xml_node c) {
            if (localName(c.name()) != "c")
                return;
            const pugi::xml_attribute ref = attribute(c, "r");
            std::uint64_t refRow = 0;
            if (ref) {
                if (!parseCellRef(ref.value(), column, refRow))
                    damaged(std::string("a cell has the position \"") + ref.value() +
                            "\", beyond column XFD or no position at all");
            } else if (++column > maxColumn) {
                damaged("a row holds cells beyond column XFD");
            }
            std::optional<std::size_t> shared;
            const std::string text = cellText(c, ctx, &shared);
            if (shared ? ctx.sharedStrings[*shared].empty() : text.empty())
                return;
            if (sheet.cells.size() >= limits.maxCells)
                tooLarge("its first worksheet holds more than " + std::to_string(limits.maxCells) +
                         " cells");
            CellRef cell{0, 0, static_cast<std::uint32_t>(rowIndex),
                         static_cast<std::uint16_t>(column), shared.has_value()};
            if (shared) {
                cell.at = *shared;
            } else {
                cell.at = sheet.texts.size();
                appendValidUtf8(sheet.texts, text);
                if (sheet.texts.size() - cell.at > std::numeric_limits<std::uint32_t>::max())
                    tooLarge("one of its cells holds too long a text");
                cell.size = static_cast<std::uint32_t>(sheet.texts.size() - cell.at);
            }
            sheet.cells.push_back(cell);
        });
    return sheet;
}

// Fills the document with the cells as a table that starts at the first row and
// the first column that hold a value: that row names the columns, and the rows
// below it without a value become rows of empty cells. Its size is checked
// before anything is made.
void fillDocument(Ale& ale, const SheetCells& sheet, const StringTable& strings,
                  const XlsxLimits& limits) {
    if (sheet.cells.empty())
        return;
    std::uint32_t firstRow = sheet.cells.front().row, lastRow = firstRow;
    std::uint16_t firstCol = sheet.cells.front().column, lastCol = firstCol;
    for (const CellRef& c : sheet.cells) {
        firstRow = std::min(firstRow, c.row);
        lastRow = std::max(lastRow, c.row);
        firstCol = std::min(firstCol, c.column);
        lastCol = std::max(lastCol, c.column);
    }
    const std::uint64_t rows = std::uint64_t{lastRow} - firstRow + 1;
    const std::uint64_t cols = std::uint64_t{lastCol} - firstCol + 1;
    if (rows * cols > limits.maxCells)
        tooLarge("its first worksheet spans " + std::to_string(rows) + " rows and " +
                 std::to_string(cols) + " columns");
    // Rows without a value between rows with one are kept as empty rows, but a
    // sheet that is mostly such rows (two cells a million rows apart) would
    // make a huge table out of nothing.
    std::vector<bool> hasValue(static_cast<std::size_t>(rows));
    for (const CellRef& c : sheet.cells)
        hasValue[c.row - firstRow] = true;
    const auto filled =
        static_cast<std::uint64_t>(std::count(hasValue.begin(), hasValue.end(), true));
    if (rows - filled > filled + limits.maxEmptyRows)
        tooLarge("its first worksheet spans " + std::to_string(rows) + " rows, of which only " +
                 std::to_string(filled) + " hold a value");

    ale.keys.assign(static_cast<std::size_t>(cols), {});
    ale.body.assign(static_cast<std::size_t>(cols),
                    std::vector<std::string>(static_cast<std::size_t>(rows - 1)));
    for (const CellRef& c : sheet.cells) {
        const std::string_view text =
            c.shared ? strings[c.at] : std::string_view(sheet.texts).substr(c.at, c.size);
        const std::size_t col = c.column - firstCol;
        if (c.row == firstRow)
            ale.keys[col] = text;
        else
            ale.body[col][c.row - firstRow - 1] = text;
    }
}

void readWorkbook(Ale& ale, const std::filesystem::path& path, const XlsxLimits& limits) {
    const Zip zip = openZip(path);
    const auto rootRels = relationshipsOf(zip.get(), "", limits);
    const std::string workbookPart =
        targetOfType(rootRels, "/officeDocument").value_or("xl/workbook.xml");
    std::string workbookText;
    pugi::xml_document workbook;
    if (!readSmallPart(zip.get(), workbookPart, limits, workbookText, workbook))
        fail("The file is not an XLSX workbook: it has no workbook part.");
    const pugi::xml_node wb = child(workbook, "workbook");
    const std::string_view date1904Flag = attribute(child(wb, "workbookPr"), "date1904").value();
    const bool date1904 = date1904Flag == "1" || date1904Flag == "true";

    const auto rels = relationshipsOf(zip.get(), workbookPart, limits);
    std::optional<std::string> sheetPart;
    forChildren(child(wb, "sheets"), "sheet", [&](pugi::xml_node sheet) {
        const auto it = rels.find(attribute(sheet, "id").value());
        if (!sheetPart && it != rels.end() && endsWith(it->second.type, "/worksheet"))
            sheetPart = it->second.target;
    });
    if (!sheetPart)
        fail("The workbook has no worksheet.");

    StringTable sharedStrings;
    if (const auto part = targetOfType(rels, "/sharedStrings"))
        if (auto in = PartStream::open(zip.get(), *part, limits.maxPartBytes))
            sharedStrings = readSharedStrings(*in, limits);
    std::vector<DateKind> styles;
    if (const auto part = targetOfType(rels, "/styles"))
        if (auto in = PartStream::open(zip.get(), *part, limits.maxPartBytes))
            styles = readStyles(*in, limits);

    auto sheetIn = PartStream::open(zip.get(), *sheetPart, limits.maxPartBytes);
    if (!sheetIn)
        damaged("its first worksheet " + *sheetPart + " is missing");
    const SheetCells cells = readSheet(*sheetIn, {sharedStrings, styles, date1904}, limits);
    fillDocument(ale, cells, sharedStrings, limits);
}

} // namespace

std::string xlsxNumberText(double value) {
    if (value == 0)
        return "0"; // negative zero too
    const double magnitude = std::fabs(value);
    const auto format = magnitude >= 1e-4 && magnitude < 1e16 ? std::chars_format::fixed
                                                              : std::chars_format::scientific;
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format);
    return std::string(buf, ec == std::errc() ? end : buf);
}

LoadResult readxlsx(Ale& ale, const std::filesystem::path& path, const XlsxLimits& limits) {
    try {
        readWorkbook(ale, path, limits);
    } catch (const XlsxFault& fault) {
        ale = Ale{};
        return loadEnds(path, fault.reason);
    } catch (const std::bad_alloc&) {
        ale = Ale{};
        return loadEnds(path, "The workbook is too large to load into memory.");
    }
    if (ale.keys.empty())
        return loadEnds(path, "The first worksheet holds no column names.");
    return {true, {}};
}

} // namespace rowmend
