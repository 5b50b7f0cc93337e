/*
 * Looks up elements and attributes by local name, parses small parts whole, and finds the bounds
 * of single markup constructs in the text of large ones. A small part goes through readSmallPart
 * into a pugixml tree, which child and attribute search. For a large part, toUtf8 runs on the
 * first bytes before any scanning; scanMarkup then steps from construct to construct, and
 * tagAttribute picks values out of a tag's text. The scanners give views into the caller's text,
 * valid until that text changes.
 */
#include "document/xlsx/xmlpieces.h"

#include "document/encoding.h"
#include "document/utf8.h"

#include <charconv>

namespace rowmend::xlsx {
namespace {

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

} // namespace

// A miss gives an empty handle, on which pugixml calls do nothing, so lookups can be nested
// without checks.
pugi::xml_node child(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c.name()) == name)
            return c;
    return {};
}

pugi::xml_attribute attribute(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (localName(a.name()) == name)
            return a;
    return {};
}

bool readSmallPart(zip_t* zip, const std::string& name, const XlsxLimits& limits, std::string& text,
                   pugi::xml_document& doc) {
    std::optional<PartStream> part = PartStream::open(zip, name, limits.maxWholePartBytes);
    if (!part)
        return false;
    // readAll appends, so `text` must come in empty. The parser then writes into `text` itself,
    // which must not change while `doc` is in use.
    part->readAll(text);
    const pugi::xml_parse_result r =
        doc.load_buffer_inplace(text.data(), text.size(), parseOptions);
    if (!r)
        damaged(name + " is not well-formed XML (" + r.description() + ")");
    return true;
}

// Given " 12 " the value is 12; "-1", "12a", blanks alone and a number past 64 bits fail. "12a"
// still stores 12, so `value` counts only after true.
bool parseUnsigned(std::string_view s, std::uint64_t& value) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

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
            // With just "<!-" read, a comment is still possible; going on would take it for a
            // declaration and end it at the wrong '>'.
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
    while (i < text.size() && !isAsciiSpace(text[i]) && text[i] != '>' && text[i] != '/')
        ++i;
    m.name = localName(text.substr(nameStart, i - nameStart));
    const std::size_t close = closingAngle(text, i, false);
    if (close == npos)
        return false;
    m.end = close + 1;
    // A slash that ends a quoted value has its quote between it and the '>', so it does not make
    // the tag an empty one.
    m.kind = closing ? Markup::End : text[close - 1] == '/' ? Markup::Empty : Markup::Start;
    return true;
}

std::optional<std::string_view> tagAttribute(std::string_view tag, std::string_view name) {
    std::size_t i = 1;
    while (i < tag.size() && !isAsciiSpace(tag[i]) && tag[i] != '>' && tag[i] != '/')
        ++i;
    for (;;) {
        while (i < tag.size() && isAsciiSpace(tag[i]))
            ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && tag[i] != '>' && tag[i] != '/' &&
               !isAsciiSpace(tag[i]))
            ++i;
        const std::string_view attr = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && isAsciiSpace(tag[i]))
            ++i;
        // Also the normal way out: at '>', '/' or the end of the text no name is left. toUtf8
        // passes a declaration cut off before its "?>".
        if (attr.empty() || i >= tag.size() || tag[i] != '=')
            return std::nullopt;
        ++i;
        while (i < tag.size() && isAsciiSpace(tag[i]))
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

void toUtf8(PartStream& in, std::string& buf) {
    std::string encoding;
    if (buf.starts_with("\xFF\xFE") || buf.starts_with("\xFE\xFF")) {
        encoding = "utf-16";
    } else if (buf.starts_with(std::string_view("<\0", 2))) {
        // The lengths given in these tests matter: without one, "\0<" would be an empty view,
        // which every text starts with.
        encoding = "UTF-16LE";
    } else if (buf.starts_with(std::string_view("\0<", 2))) {
        encoding = "UTF-16BE";
    } else if (buf.starts_with("<?xml")) {
        const std::string_view decl = std::string_view(buf).substr(0, buf.find("?>"));
        if (const auto value = tagAttribute(decl, "encoding")) {
            if (!equalsIgnoreAsciiCase(*value, "utf-8") && !equalsIgnoreAsciiCase(*value, "utf8"))
                encoding = *value;
        }
    }
    if (encoding.empty())
        return;
    // A read may stop in the middle of a character, so the rest is appended before decoding.
    // `encoding` is a copy by now; a view into `buf` would not survive its growth. Afterwards `in`
    // is at its end.
    in.readAll(buf);
    std::string text;
    if (!decodeBytes(buf, encoding, text))
        damaged(in.name() + " is not text in its encoding " + encoding);
    buf = std::move(text);
}

} // namespace rowmend::xlsx
