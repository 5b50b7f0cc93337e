#include "document/encoding.h"

#include "document/excerpt.h"
#include "document/savefile.h"
#include "document/utf8.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <set>

namespace rowmend {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A name as the user picks it, turned into what ICU opens. "utf-8-sig" is not
// an ICU converter: it is UTF-8 with one byte-order mark dropped on reading and
// written on encoding.
struct ResolvedName {
    std::string icuName;
    bool signature = false;
    // Windows-1255 leaves a dozen bytes (0x81, 0x8A, 0x8C-0x90, 0x9A,
    // 0x9C-0x9F) undefined, but ICU's table hands them on as the C1 controls
    // U+0080-U+009F. No defined byte gives a C1 control, so any of them in
    // decoded text is an undefined byte, and none of them can be written.
    bool noC1 = false;
    // "utf-16" as files from Windows have it: without a byte-order mark the
    // text is little-endian, and written text starts with FF FE.
    bool utf16LittleEndian = false;
};

ResolvedName resolve(const std::string& name) {
    if (equalsIgnoreAsciiCase(name, "utf-8-sig") || equalsIgnoreAsciiCase(name, "utf_8_sig"))
        return {"UTF-8", true};
    // ICU already takes "cp1255" as Windows-1255; naming it keeps that from
    // hanging on an alias table.
    if (equalsIgnoreAsciiCase(name, "cp1255") || equalsIgnoreAsciiCase(name, "windows-1255") ||
        equalsIgnoreAsciiCase(name, "ibm-5351_P100-1998"))
        return {"windows-1255", false, true};
    if (equalsIgnoreAsciiCase(name, "utf-16") || equalsIgnoreAsciiCase(name, "utf16"))
        return {"UTF-16", false, false, true};
    return {name, false};
}

// Where the first of U+0080-U+009F (C2 80 - C2 9F in UTF-8) stands, or npos.
std::size_t firstC1Control(std::string_view utf8) {
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i)
        if (utf8[i] == '\xC2' && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(utf8[i + 1]) <= 0x9F)
            return i;
    return std::string_view::npos;
}

bool holdsC1Control(std::string_view utf8) {
    return firstC1Control(utf8) != std::string_view::npos;
}

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";

Converter openConverter(const ResolvedName& name, std::string* error) {
    // An empty name would open ICU's default converter, which is not what the
    // user chose.
    if (name.icuName.empty()) {
        if (error)
            *error = "No encoding named";
        return nullptr;
    }
    UErrorCode err = U_ZERO_ERROR;
    Converter cnv(ucnv_open(name.icuName.c_str(), &err));
    if (U_FAILURE(err) || !cnv) {
        if (error)
            *error =
                "Unknown encoding " + quotedExcerpt(name.icuName) + " (" + u_errorName(err) + ")";
        return nullptr;
    }
    return cnv;
}

// Writes "?" in the target encoding for every character the converter cannot
// represent and counts it. ICU's own substitute callback quietly drops
// default-ignorable characters (U+200D, variation selectors), which would lose
// them without a trace.
struct Substitution {
    std::size_t replaced = 0;
};

void substituteQuestionMark(const void* context, UConverterFromUnicodeArgs* args, const UChar*,
                            int32_t, UChar32 codePoint, UConverterCallbackReason reason,
                            UErrorCode* err) {
    if (reason > UCNV_IRREGULAR)
        return; // reset, close, clone: nothing to write
    ++static_cast<Substitution*>(const_cast<void*>(context))->replaced;
    *err = U_ZERO_ERROR;
    if (codePoint == u'?') {
        // An encoding without "?" itself: its own substitute is all that is left.
        ucnv_cbFromUWriteSub(args, 0, err);
        return;
    }
    static const UChar question = u'?';
    const UChar* source = &question;
    ucnv_cbFromUWriteUChars(args, &source, &question + 1, 0, err);
}

// Walks UTF-8 text: `valid(codePoint, bytes)` for each well-formed sequence,
// `invalid(offset)` for each byte that belongs to none. A byte that cannot go
// on is judged alone and the walk moves on by one byte, so what becomes of a
// byte never depends on what lies more than three bytes after it.
template <class Valid, class Invalid>
void walkUtf8(std::string_view utf8, Valid valid, Invalid invalid) {
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const std::size_t length = utf8.size();
    std::size_t i = 0;
    while (i < length) {
        const std::size_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            invalid(start);
            i = start + 1;
        } else {
            valid(c, i - start);
        }
    }
}

// UTF-8 to UTF-16. Every byte that is not part of a well-formed sequence
// becomes "?" and is counted.
std::u16string toUtf16(std::string_view utf8, std::size_t& badBytes) {
    std::u16string out;
    out.reserve(utf8.size());
    walkUtf8(
        utf8,
        [&](UChar32 c, std::size_t) {
            if (c <= 0xFFFF) {
                out.push_back(static_cast<char16_t>(c));
            } else {
                out.push_back(static_cast<char16_t>(U16_LEAD(c)));
                out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
            }
        },
        [&](std::size_t) {
            out.push_back(u'?');
            ++badBytes;
        });
    return out;
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The end of the piece of UTF-8 text that starts at `start` and holds about
// `block` bytes: moved on past continuation bytes, so a well-formed sequence
// (at most three of them after its lead byte) is never cut in two.
std::size_t utf8BlockEnd(std::string_view utf8, std::size_t start, std::size_t block) {
    if (utf8.size() - start <= block)
        return utf8.size();
    std::size_t end = start + block;
    for (int k = 0; k < 3 && end < utf8.size() && isContinuationByte(utf8[end]); ++k)
        ++end;
    return end;
}

// Blocks of at least one byte and small enough that no converter buffer made
// for one comes near ICU's 32-bit lengths.
std::size_t usableBlock(std::size_t blockBytes) {
    return std::clamp<std::size_t>(blockBytes, 1, codecBlockBytes);
}

// Whether the converter writes every ASCII character as that same byte and
// keeps no state between characters, so ASCII text can be copied unconverted.
bool keepsAscii(UConverter* cnv) {
    switch (ucnv_getType(cnv)) {
    case UCNV_SBCS:
    case UCNV_MBCS:
    case UCNV_UTF8:
    case UCNV_LATIN_1:
    case UCNV_US_ASCII:
        break;
    default:
        return false;
    }
    UErrorCode err = U_ZERO_ERROR;
    Converter probe(ucnv_clone(cnv, &err));
    if (U_FAILURE(err) || !probe)
        return false;
    std::u16string ascii;
    for (char16_t c = 1; c < 0x80; ++c)
        ascii.push_back(c);
    char out[512];
    const int32_t n = ucnv_fromUChars(probe.get(), out, sizeof out, ascii.data(),
                                      static_cast<int32_t>(ascii.size()), &err);
    if (U_FAILURE(err) || n != 0x7F)
        return false;
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(out[i]) != i + 1)
            return false;
    return true;
}

} // namespace

bool decodeBytes(std::string_view bytes, const std::string& encoding, std::string& out,
                 DecodeError* error, std::size_t blockBytes) {
    blockBytes = usableBlock(blockBytes);
    if (error)
        *error = DecodeError{};
    std::string* const why = error ? &error->text : nullptr;
    ResolvedName name = resolve(encoding);
    if (name.utf16LittleEndian && !bytes.starts_with("\xFE\xFF") && !bytes.starts_with("\xFF\xFE"))
        name.icuName = "UTF-16LE";
    Converter source = openConverter(name, why);
    if (!source)
        return false;
    std::string ignored;
    Converter utf8 = openConverter({"UTF-8", false}, &ignored);
    if (!utf8) {
        if (why)
            *why = "UTF-8 converter unavailable";
        return false;
    }
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setToUCallBack(source.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    // Some converters can hand on a lone surrogate; that is no text either.
    ucnv_setFromUCallBack(utf8.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err)) {
        if (why)
            *why = std::string("Cannot set up decoding: ") + u_errorName(err);
        return false;
    }

    // The input goes in blocks; a character cut by a block's end waits in the
    // converter for the rest of its bytes, which only the last block flushes.
    std::string text;
    text.reserve(bytes.size() + 16);
    // Sized to the input as well: a small file should not zero megabytes.
    std::string piece(3 * std::min(blockBytes, bytes.size()) + 64, '\0');
    const char* src = bytes.data();
    const char* const srcEnd = bytes.data() + bytes.size();
    UChar pivot[1024];
    UChar* pivotSource = pivot;
    UChar* pivotTarget = pivot;
    bool reset = true;
    for (;;) {
        const char* const blockEnd =
            src + std::min(static_cast<std::size_t>(srcEnd - src), blockBytes);
        const bool last = blockEnd == srcEnd;
        do {
            char* target = piece.data();
            err = U_ZERO_ERROR;
            ucnv_convertEx(utf8.get(), source.get(), &target, piece.data() + piece.size(), &src,
                           blockEnd, pivot, &pivotSource, &pivotTarget, pivot + 1024, reset, last,
                           &err);
            reset = false;
            text.append(piece.data(), static_cast<std::size_t>(target - piece.data()));
        } while (err == U_BUFFER_OVERFLOW_ERROR);
        if (U_FAILURE(err) || last)
            break;
    }
    if (U_FAILURE(err)) {
        if (error) {
            char invalid[32];
            int8_t invalidLength = sizeof invalid;
            UErrorCode ignore = U_ZERO_ERROR;
            ucnv_getInvalidChars(source.get(), invalid, &invalidLength, &ignore);
            if (U_FAILURE(ignore))
                invalidLength = 0;
            const auto offset = static_cast<std::size_t>(src - bytes.data()) -
                                static_cast<std::size_t>(invalidLength);
            error->text = "Bytes at offset " + std::to_string(offset) + " are not defined in " +
                          encoding + " (" + u_errorName(err) + ")";
            error->offset = offset;
            // What comes before decodes: its line ends are counted as text.
            std::string before;
            error->line = decodeBytes(bytes.substr(0, offset), encoding, before,
                                      static_cast<DecodeError*>(nullptr), blockBytes)
                              ? lineOfOffset(before, before.size())
                              : lineOfOffset(bytes, offset);
        }
        return false;
    }
    if (name.noC1) {
        if (const std::size_t at = firstC1Control(text); at != std::string::npos) {
            if (error) {
                // A single-byte encoding: one byte for every character before it.
                error->offset = static_cast<std::size_t>(
                    std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at),
                                  [](char c) { return !isContinuationByte(c); }));
                error->line = lineOfOffset(text, at);
                error->text = "Bytes at offset " + std::to_string(error->offset) +
                              " are not defined in " + encoding;
            }
            return false;
        }
    }
    if (name.signature && text.starts_with(utf8Bom))
        text.erase(0, utf8Bom.size());
    out = std::move(text);
    return true;
}

namespace {

// Whether every byte below 0x80 decodes to that same character, so ASCII
// needs no converting on the way in.
bool decodesAsciiAsItself(UConverter* cnv) {
    UErrorCode err = U_ZERO_ERROR;
    Converter probe(ucnv_clone(cnv, &err));
    if (U_FAILURE(err) || !probe)
        return false;
    char ascii[0x7F];
    for (int i = 0; i < 0x7F; ++i)
        ascii[i] = static_cast<char>(i + 1);
    UChar units[256];
    const int32_t n = ucnv_toUChars(probe.get(), units, 256, ascii, 0x7F, &err);
    if (U_FAILURE(err) || n != 0x7F)
        return false;
    for (int i = 0; i < n; ++i)
        if (units[i] != i + 1)
            return false;
    return true;
}

bool isWellFormedUtf8(std::string_view bytes) {
    bool ok = true;
    walkUtf8(
        bytes, [](UChar32, std::size_t) {}, [&](std::size_t) { ok = false; });
    return ok;
}

} // namespace

PieceDecoder::PieceDecoder(const std::string& encoding) : encoding_(encoding) {
    const ResolvedName name = resolve(encoding);
    if (name.utf16LittleEndian)
        return;
    Converter cnv = openConverter(name, nullptr);
    if (!cnv)
        return;
    if (ucnv_getType(cnv.get()) == UCNV_UTF8) {
        kind_ = InPlace::Utf8;
        signature_ = name.signature;
        return;
    }
    if (!keepsAscii(cnv.get()) || !decodesAsciiAsItself(cnv.get()))
        return;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err))
        return;
    kind_ = InPlace::CodePage;
    noC1_ = name.noC1;
    converter_ = cnv.release();
    // A code page of one byte a character decodes each byte on its own: the
    // text of every byte is worked out here once, and a piece is decoded by
    // looking its bytes up.
    const UConverterType type = ucnv_getType(static_cast<UConverter*>(converter_));
    if (type != UCNV_SBCS && type != UCNV_LATIN_1)
        return;
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = static_cast<char>(b);
        if (!decodeWithConverter(std::string_view(&byte, 1), byteText_[b - 0x80]))
            byteText_[b - 0x80].clear(); // not defined: the piece does not decode
    }
    byteWise_ = true;
}

PieceDecoder::~PieceDecoder() {
    if (converter_)
        ucnv_close(static_cast<UConverter*>(converter_));
}

bool PieceDecoder::decode(std::string_view bytes, std::string& out) {
    if (kind_ == InPlace::Utf8)
        return isWellFormedUtf8(bytes);
    if (kind_ != InPlace::CodePage)
        return false;
    if (!byteWise_)
        return decodeWithConverter(bytes, out);
    out.clear();
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t ascii = asciiRunLength(bytes.substr(i));
        out.append(bytes.data() + i, ascii);
        i += ascii;
        for (; i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x80; ++i) {
            const std::string& text = byteText_[static_cast<unsigned char>(bytes[i]) - 0x80];
            if (text.empty())
                return false;
            out += text;
        }
    }
    return true;
}

bool PieceDecoder::decodeWithConverter(std::string_view bytes, std::string& out) {
    auto* cnv = static_cast<UConverter*>(converter_);
    // A byte gives at most one UTF-16 unit, and a character beyond the BMP
    // (two units) takes more than one byte: twice the bytes is room enough.
    units_.resize(bytes.size() * 2 + 2);
    UErrorCode err = U_ZERO_ERROR;
    ucnv_resetToUnicode(cnv);
    const int32_t n = ucnv_toUChars(cnv, units_.data(), static_cast<int32_t>(units_.size()),
                                    bytes.data(), static_cast<int32_t>(bytes.size()), &err);
    if (U_FAILURE(err))
        return false;
    out.resize(static_cast<std::size_t>(n) * 3 + 4);
    int32_t length = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, units_.data(), n, &err);
    if (U_FAILURE(err))
        return false;
    out.resize(static_cast<std::size_t>(length));
    return !(noC1_ && holdsC1Control(out));
}

bool decodeBytes(std::string_view bytes, const std::string& encoding, std::string& out,
                 std::string* error, std::size_t blockBytes) {
    DecodeError failure;
    const bool ok = decodeBytes(bytes, encoding, out, error ? &failure : nullptr, blockBytes);
    if (!ok && error)
        *error = std::move(failure.text);
    return ok;
}

struct TextEncoder::Impl {
    ResolvedName name;
    Converter cnv;
    Substitution substitution;
    std::size_t badBytes = 0;
    std::size_t blockBytes = codecBlockBytes;
    bool ascii = false;   // ASCII runs are copied as they are
    bool started = false; // the byte-order mark is out
    UErrorCode err = U_ZERO_ERROR;
    std::string withoutC1;

    // Converts one piece of text a block at a time and appends its bytes. A
    // stateful encoding keeps its state from block to block until a piece
    // marked last ends it.
    bool convert(std::string_view text, std::string& bytes, bool flush) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = utf8BlockEnd(text, start, blockBytes);
            const bool last = end == text.size();
            const std::u16string units = toUtf16(text.substr(start, end - start), badBytes);
            std::size_t done = bytes.size();
            bytes.resize(done + units.size() * 4 + 16);
            char* target = bytes.data() + done;
            const UChar* src = units.data();
            const UChar* const srcEnd = units.data() + units.size();
            for (;;) {
                err = U_ZERO_ERROR;
                ucnv_fromUnicode(cnv.get(), &target, bytes.data() + bytes.size(), &src, srcEnd,
                                 nullptr, last && flush, &err);
                if (err != U_BUFFER_OVERFLOW_ERROR)
                    break;
                done = static_cast<std::size_t>(target - bytes.data());
                bytes.resize(done + 2 * (bytes.size() - done));
                target = bytes.data() + done;
            }
            bytes.resize(static_cast<std::size_t>(target - bytes.data()));
            if (U_FAILURE(err))
                return false;
            if (last)
                return true;
            start = end;
        }
    }
};

TextEncoder::TextEncoder(const std::string& encoding, std::size_t blockBytes)
    : impl_(std::make_unique<Impl>()), encoding_(encoding) {
    Impl& e = *impl_;
    e.blockBytes = usableBlock(blockBytes);
    e.name = resolve(encoding);
    if (e.name.utf16LittleEndian)
        e.name.icuName = "UTF-16LE";
    e.cnv = openConverter(e.name, &error_);
    if (!e.cnv)
        return;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setFromUCallBack(e.cnv.get(), substituteQuestionMark, &e.substitution, nullptr, nullptr,
                          &err);
    if (U_FAILURE(err)) {
        error_ = std::string("Cannot set up encoding: ") + u_errorName(err);
        return;
    }
    e.ascii = keepsAscii(e.cnv.get());
    ok_ = true;
}

TextEncoder::~TextEncoder() = default;

std::size_t TextEncoder::replaced() const {
    return impl_->substitution.replaced + impl_->badBytes;
}

bool TextEncoder::piecesStandAlone() const {
    // Each run of other characters is converted and flushed on its own.
    return ok_ && impl_->ascii;
}

void TextEncoder::leaveOutMark() {
    impl_->started = true;
}

bool TextEncoder::encode(std::string_view utf8, std::string& bytes, bool last) {
    if (!ok_)
        return false;
    Impl& e = *impl_;
    if (!e.started) {
        e.started = true;
        if (e.name.signature)
            bytes += utf8Bom;
        else if (e.name.utf16LittleEndian)
            bytes += "\xFF\xFE";
    }
    // C1 controls that the encoding only seems to hold become "?" too.
    if (e.name.noC1 && holdsC1Control(utf8)) {
        e.withoutC1.clear();
        e.withoutC1.reserve(utf8.size());
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            if (utf8[i] == '\xC2' && i + 1 < utf8.size() &&
                static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
                e.withoutC1 += '?';
                ++e.badBytes;
                ++i;
            } else {
                e.withoutC1 += utf8[i];
            }
        }
        utf8 = e.withoutC1;
    }
    bytes.reserve(bytes.size() + utf8.size() + 16);
    bool ok = true;
    if (e.ascii) {
        // Logs are mostly ASCII: runs of it are copied as they are, and only
        // the other characters go through the converter.
        std::size_t i = 0;
        while (ok && i < utf8.size()) {
            std::size_t j = i + asciiRunLength(utf8.substr(i));
            bytes.append(utf8.data() + i, j - i);
            i = j;
            while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) >= 0x80)
                ++j;
            if (j > i)
                ok = e.convert(utf8.substr(i, j - i), bytes, true);
            i = j;
        }
    } else {
        ok = e.convert(utf8, bytes, last);
    }
    if (!ok) {
        error_ = "Cannot encode text in " + encoding_ + " (" + u_errorName(e.err) + ")";
        ok_ = false;
    }
    return ok;
}

Encoded encodeText(std::string_view utf8, const std::string& encoding, std::size_t blockBytes) {
    Encoded result;
    TextEncoder encoder(encoding, blockBytes);
    if (!encoder.ok()) {
        result.error = encoder.error();
        return result;
    }
    std::string bytes;
    if (!encoder.encode(utf8, bytes, true)) {
        result.error = encoder.error();
        return result;
    }
    result.ok = true;
    result.bytes = std::move(bytes);
    result.replaced = encoder.replaced();
    return result;
}

Utf8Census utf8Census(std::string_view bytes) {
    Utf8Census census;
    walkUtf8(
        bytes,
        [&](UChar32, std::size_t length) {
            if (length > 1)
                ++census.multiByte;
        },
        [&](std::size_t offset) {
            if (census.invalid++ == 0)
                census.firstInvalid = offset;
        });
    return census;
}

OwnEncoding ownEncoding(std::string_view bytes) {
    if (bytes.starts_with(utf8Bom))
        return OwnEncoding::Utf8Mark;
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
        return OwnEncoding::None; // UTF-32LE
    if (bytes.starts_with("\xFF\xFE"))
        return OwnEncoding::Utf16LeMark;
    if (bytes.starts_with("\xFE\xFF"))
        return OwnEncoding::Utf16BeMark;
    // Runs of ASCII are passed eight bytes at a time; the first ill-formed
    // sequence ends the look, which in a code-page file comes at once.
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const std::size_t length = bytes.size();
    std::size_t i = asciiRunLength(bytes);
    if (i == length)
        return OwnEncoding::None;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            return OwnEncoding::None;
        i += asciiRunLength(bytes.substr(i));
    }
    return OwnEncoding::Utf8;
}

std::size_t markLength(OwnEncoding own) {
    switch (own) {
    case OwnEncoding::Utf8Mark:
        return utf8Bom.size();
    case OwnEncoding::Utf16LeMark:
    case OwnEncoding::Utf16BeMark:
        return 2;
    case OwnEncoding::None:
    case OwnEncoding::Utf8:
        break;
    }
    return 0;
}

std::string_view ownEncodingName(OwnEncoding own) {
    switch (own) {
    case OwnEncoding::Utf16LeMark:
    case OwnEncoding::Utf16BeMark:
        return "UTF-16";
    case OwnEncoding::None:
    case OwnEncoding::Utf8Mark:
    case OwnEncoding::Utf8:
        break;
    }
    return "UTF-8";
}

bool isOwnEncoding(const std::string& encoding, OwnEncoding own) {
    if (own == OwnEncoding::None)
        return false;
    std::string ignored;
    Converter cnv = openConverter(resolve(encoding), &ignored);
    if (!cnv)
        return false;
    const UConverterType type = ucnv_getType(cnv.get());
    if (own == OwnEncoding::Utf8 || own == OwnEncoding::Utf8Mark)
        return type == UCNV_UTF8;
    return type == UCNV_UTF16 || type == UCNV_UTF16_BigEndian || type == UCNV_UTF16_LittleEndian;
}

std::string replaceInvalidUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + 16);
    std::size_t copied = 0; // bytes before this offset are in the text
    walkUtf8(
        bytes, [](UChar32, std::size_t) {},
        [&](std::size_t offset) {
            text.append(bytes.substr(copied, offset - copied));
            text += "\xEF\xBF\xBD";
            copied = offset + 1;
        });
    text.append(bytes.substr(copied));
    return text;
}

std::size_t lineOfOffset(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    offset = std::min(offset, text.size());
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

bool isKnownEncoding(const std::string& encoding) {
    return openConverter(resolve(encoding), nullptr) != nullptr;
}

std::vector<std::string> encodingList() {
    std::set<std::string> names;
    const int32_t count = ucnv_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
        const char* icuName = ucnv_getAvailableName(i);
        if (!icuName)
            continue;
        UErrorCode err = U_ZERO_ERROR;
        const char* iana = ucnv_getStandardName(icuName, "IANA", &err);
        names.insert(U_SUCCESS(err) && iana && *iana ? iana : icuName);
    }
    for (const char* notText : {"zlib", "quopri", "base64"})
        names.erase(notText);
    std::vector<std::string> list;
    list.reserve(names.size());
    for (const std::string& name : names)
        if (isKnownEncoding(name))
            list.push_back(name);
    return list;
}

WriteResult writeEncoded(const std::filesystem::path& file, std::string_view utf8,
                         const std::string& encoding) {
    WriteResult result;
    Encoded encoded = encodeText(utf8, encoding);
    if (!encoded.ok) {
        // Encoding comes first, so a bad name leaves the old file as it was.
        result.error = "Could not write " + file.string() + ": " + encoded.error;
        return result;
    }
    result.replaced = encoded.replaced;
    result.ok = saveFileAtomic(file, encoded.bytes, &result.error);
    return result;
}

} // namespace rowmend
