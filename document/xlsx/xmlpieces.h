#pragma once

#include "document/xlsx/fault.h"
#include "document/xlsx/zippart.h"
#include "document/xlsxfile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend::xlsx {

// ---- XML helpers -------------------------------------------------------------

// Producers differ in namespace prefixes ("x:sheetData"), so elements and
// attributes are matched by their local names. Names are a few bytes long,
// and a workbook has millions: they are looked through here, byte by byte,
// rather than handed to the library's search for each.
inline std::string_view localName(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == ':')
            return s.substr(i + 1);
    return s;
}

// Whether two short texts (names, attribute values) are the same, compared
// here rather than by the library's comparison, for the same reason.
inline bool sameShort(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

pugi::xml_node child(pugi::xml_node node, std::string_view name);

template <class F> void forChildren(pugi::xml_node node, std::string_view name, F&& f) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c.name()) == name)
            f(c);
}

pugi::xml_attribute attribute(pugi::xml_node node, std::string_view name);

// Whitespace-only text is kept where it is an element's only content, so a
// cell holding a blank stays a blank.
constexpr unsigned parseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// A small part (workbook, relationships), read and parsed whole; nothing when
// the archive has no part of that name. The document keeps pointers into `text`.
bool readSmallPart(zip_t* zip, const std::string& name, const XlsxLimits& limits, std::string& text,
                   pugi::xml_document& doc);

// A number as an attribute or value writes it, blanks around it allowed.
bool parseUnsigned(std::string_view s, std::uint64_t& value);

// ---- large parts, piece by piece --------------------------------------------

inline constexpr std::size_t npos = std::string::npos;

// One markup construct: a tag, or a comment, CDATA section, processing
// instruction or declaration (Other).
struct Markup {
    enum Kind { Start, End, Empty, Other } kind = Other;
    std::size_t end = 0;   // one past its last byte
    std::string_view name; // local name of a tag
};

// Reads the markup that starts at text[at] == '<'; false when the text ends
// before it does.
bool scanMarkup(std::string_view text, std::size_t at, Markup& m);

// The value of an attribute (by local name) of a start tag as written, without
// entity decoding; nothing when the tag has none.
std::optional<std::string_view> tagAttribute(std::string_view tag, std::string_view name);

// Parts other than UTF-8 (UTF-16, or another encoding the declaration names)
// are read whole and turned into UTF-8 first; `buf` holds the first bytes.
void toUtf8(PartStream& in, std::string& buf);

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
        read(
            onGroup, onItem, [](std::string_view) -> std::size_t { return 0; },
            [](std::string_view) {});
    }

    // The same, with each wanted item first offered as markup to
    // takePlain(text), where the text starts at the item's '<' and runs on to
    // the end of what has been read (limits.maxItemBytes at most). takePlain
    // may read the item there without the parser and return its length, or
    // return 0 to leave it to the parser. The text moves before the item's
    // turn comes: whatever takePlain keeps must say where it stands in the
    // item, not point into it. The items taken are handed back in their turn
    // by calling onPlain(itemText) once for each, in order; the rest go to
    // the parser and onItem. Nothing changes in when items are handed on or
    // which fault is found first: a run of items is still parsed whole, the
    // stretches between the items taken, before any item of it is handed on.
    // An item taken is not scanned tag by tag, which is most of the cost of a
    // worksheet's cells.
    template <class OnGroup, class OnItem, class TakePlain, class OnPlain>
    void read(OnGroup&& onGroup, OnItem&& onItem, TakePlain&& takePlain, OnPlain&& onPlain) {
        const auto handOn = [&](std::size_t end, bool wanted) {
            parseRun(end, wanted, onItem, onPlain);
        };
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
                    handOn(pos_, wanted);
                if (in_.more(buf_, piece))
                    continue;
                if (inContainer_)
                    damaged(in_.name() + " is not well-formed XML (it ends inside <" +
                            std::string(path_.back()) + ">)");
                return;
            }
            if (inContainer_ && wanted && depth_ == itemDepth - 1 && runStart_ != npos) {
                const std::size_t taken =
                    takePlain(std::string_view(buf_).substr(lt, limits_.maxItemBytes));
                if (taken != 0) {
                    pos_ = lt + taken;
                    items_.push_back({lt, pos_, true});
                    if (pos_ - runStart_ >= piece)
                        handOn(pos_, wanted);
                    continue;
                }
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
                    if (wanted && runStart_ != npos && itemStart_ != npos)
                        items_.push_back({itemStart_, m.end, false});
                    itemStart_ = npos;
                    if (m.end - runStart_ >= piece)
                        handOn(m.end, wanted);
                } else if (depth_ == groupDepth) {
                    handOn(contentEnd, wanted);
                    runStart_ = npos;
                } else if (depth_ == containerDepth) {
                    handOn(contentEnd, wanted);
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
        for (Span& item : items_) {
            item.start -= keep;
            item.end -= keep;
        }
        if (runStart_ != npos)
            runStart_ -= keep;
        if (itemStart_ != npos)
            itemStart_ -= keep;
    }

    // Parses the items from runStart_ up to `end`, in place, and hands them on.
    // Items the caller takes as plain are left out of the parse: the
    // stretches between them are parsed each whole, all before any item is
    // handed on, and then every item goes out in its order.
    template <class OnItem, class OnPlain>
    void parseRun(std::size_t end, bool wanted, OnItem&& onItem, OnPlain&& onPlain) {
        const std::size_t start = runStart_;
        runStart_ = end;
        std::vector<Span> items;
        items.swap(items_);
        if (!wanted || start == npos || end <= start)
            return;
        // The stretches for the parser: before, between and after the plain items.
        std::vector<Span>& stretches = stretches_;
        stretches.clear();
        std::size_t from = start;
        for (const Span& item : items) {
            if (!item.plain)
                continue;
            stretches.push_back({from, item.start});
            from = item.end;
        }
        const std::size_t plainCount = stretches.size();
        stretches.push_back({from, end});
        // Text alone (blanks between cells, or nothing) holds no item and no
        // fault; only stretches with markup get a parse, each a document of
        // its own, kept for the next runs.
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            const Span& s = stretches[i];
            if (std::string_view(buf_).substr(s.start, s.end - s.start).find('<') == npos)
                continue;
            if (docs_.size() <= parsed_.size())
                docs_.push_back(std::make_unique<pugi::xml_document>());
            pugi::xml_document& doc = *docs_[parsed_.size()];
            parsed_.push_back(i);
            const pugi::xml_parse_result r =
                doc.load_buffer_inplace(buf_.data() + s.start, s.end - s.start,
                                        parseOptions | pugi::parse_fragment, pugi::encoding_utf8);
            if (!r) {
                resetDocs();
                damaged(in_.name() + " is not well-formed XML (" + r.description() + ")");
            }
        }
        std::size_t next = 0; // the next parsed stretch
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            const Span& s = stretches[i];
            if (next < parsed_.size() && parsed_[next] == i) {
                for (pugi::xml_node item = docs_[next]->first_child(); item;
                     item = item.next_sibling())
                    if (item.type() == pugi::node_element)
                        onItem(item);
                ++next;
            }
            if (i < plainCount)
                onPlain(std::string_view(buf_).substr(s.end, stretches[i + 1].start - s.end));
        }
        resetDocs();
        items.clear();
        items_.swap(items); // its room serves the next run
    }

    // Lets go of the trees of the stretches parsed last.
    void resetDocs() {
        for (std::size_t k = 0; k < parsed_.size(); ++k)
            docs_[k]->reset();
        parsed_.clear();
    }

    struct Span {
        std::size_t start;
        std::size_t end;
        bool plain = false; // an item takePlain took
    };

    PartStream& in_;
    std::vector<std::string_view> path_;
    bool grouped_;
    const XlsxLimits& limits_;
    std::string buf_;
    // One parse per stretch of a run; kept for the next runs.
    std::vector<std::unique_ptr<pugi::xml_document>> docs_;
    std::vector<std::size_t> parsed_; // the stretches that docs_ holds, in order
    std::vector<Span> stretches_;
    std::vector<Span> items_;     // the items of the run not parsed yet
    std::size_t pos_ = 0;         // where scanning goes on
    std::size_t runStart_ = npos; // first byte of the items not parsed yet
    std::size_t itemStart_ = npos;
    int depth_ = 0;   // of the element opened last
    int matched_ = 0; // how many of the open elements match the path
    bool inContainer_ = false;
};

} // namespace rowmend::xlsx
