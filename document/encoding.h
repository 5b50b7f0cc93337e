#pragma once

#include "document/savefile.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// Text encodings through ICU converters. Names are those of the encoding list
// plus "cp1255", "utf-8", "utf-8-sig" and "utf-16".

// How many bytes of input the converters take at a time. ICU measures its
// buffers in 32-bit integers, so a text of any size goes through in pieces;
// the result never depends on where they are cut (the tests pass small sizes
// to show that).
inline constexpr std::size_t codecBlockBytes = std::size_t{1} << 20;

// Decodes bytes strictly: any byte sequence the encoding does not define fails.
// "utf-8" keeps a byte-order mark as U+FEFF, "utf-8-sig" and "utf-16" drop it.
// On success `out` holds UTF-8 text.
bool decodeBytes(std::string_view bytes, const std::string& encoding, std::string& out,
                 std::string* error = nullptr, std::size_t blockBytes = codecBlockBytes);

// Why a strict decoding failed: the reason, and where the first byte sequence
// the encoding does not define starts (its offset, and the line counted from
// 1 as the text before it reads). Line 0 when the name is no usable encoding.
struct DecodeError {
    std::string text;
    std::size_t offset = 0;
    std::size_t line = 0;
};

// decodeBytes, saying where it failed.
bool decodeBytes(std::string_view bytes, const std::string& encoding, std::string& out,
                 DecodeError* error, std::size_t blockBytes = codecBlockBytes);

// How the readers of tab-separated logs may take a file's bytes without
// decoding it whole first.
enum class InPlace {
    No,       // only whole: decodeBytes, then the UTF-8 text
    Utf8,     // the bytes are UTF-8 text once checked
    CodePage, // ASCII stands for itself; lines holding other bytes are decoded alone
};

// Decodes short pieces (lines) of a file one at a time, strictly, for
// encodings in which every ASCII byte is that character on its own: such a
// byte is never part of another character, so a line cut at ASCII line ends
// decodes as it does within the whole file. A piece that fails is a file
// that decodeBytes fails too; the caller turns to it for the message.
class PieceDecoder {
public:
    explicit PieceDecoder(const std::string& encoding);
    ~PieceDecoder();
    PieceDecoder(const PieceDecoder&) = delete;
    PieceDecoder& operator=(const PieceDecoder&) = delete;

    InPlace kind() const { return kind_; }
    const std::string& encoding() const { return encoding_; }
    // "utf-8-sig": a byte-order mark at the start of the file is dropped.
    bool dropsSignature() const { return signature_; }
    // Utf8: whether the piece is well-formed UTF-8 (out is untouched).
    // CodePage: the piece decoded into `out` (replacing what it held).
    bool decode(std::string_view bytes, std::string& out);

private:
    bool decodeWithConverter(std::string_view bytes, std::string& out);

    std::string encoding_;
    InPlace kind_ = InPlace::No;
    bool signature_ = false;
    bool noC1_ = false;
    void* converter_ = nullptr;
    std::u16string units_;
    // A code page of one byte a character: the text of each byte from 0x80
    // on, empty where the byte is not defined.
    bool byteWise_ = false;
    std::array<std::string, 128> byteText_;
};

// Encodes UTF-8 text a piece at a time as encodeText does the whole: "?" for
// every character the encoding cannot represent, counted. Pieces must not cut
// a character; a stateful encoding keeps its state until a piece marked last.
class TextEncoder {
public:
    explicit TextEncoder(const std::string& encoding, std::size_t blockBytes = codecBlockBytes);
    ~TextEncoder();
    TextEncoder(const TextEncoder&) = delete;
    TextEncoder& operator=(const TextEncoder&) = delete;

    // False when the name is no usable encoding, or once encoding failed.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // Appends the bytes of the piece (a byte-order mark first where the
    // encoding writes one).
    bool encode(std::string_view utf8, std::string& bytes, bool last);
    std::size_t replaced() const;
    // Whether a piece encodes to the same bytes whatever pieces came before
    // it (each character on its own, ASCII as itself), so that pieces may be
    // encoded apart, by encoders of their own, and joined in order.
    bool piecesStandAlone() const;
    // The byte-order mark, if the encoding writes one, is written by another
    // encoder: this one leaves it out.
    void leaveOutMark();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string encoding_;
    std::string error_;
    bool ok_ = false;
};

struct Encoded {
    bool ok = false;          // false: the name is no usable encoding
    std::string bytes;        // the encoded text
    std::size_t replaced = 0; // characters written as "?"
    std::string error;
};

// Encodes UTF-8 text; every character the encoding cannot represent becomes "?"
// (invisible ones such as U+200D included) and is counted, and so is every
// byte that is not part of a well-formed UTF-8 sequence.
Encoded encodeText(std::string_view utf8, const std::string& encoding,
                   std::size_t blockBytes = codecBlockBytes);

// What bytes meant as UTF-8 hold: how many well-formed sequences of more than
// one byte, and how many bytes that belong to no well-formed sequence.
struct Utf8Census {
    std::size_t multiByte = 0;
    std::size_t invalid = 0;
    std::size_t firstInvalid = 0; // the offset of the first invalid byte
};
Utf8Census utf8Census(std::string_view bytes);

// What a text file's bytes say of their own encoding, asked before the
// "Input:" encoding is. A byte-order mark names UTF-8, UTF-16LE or UTF-16BE
// (a UTF-32 mark, which starts like a UTF-16 one, names none of them).
// Without one, bytes that are well-formed UTF-8 and hold at least one
// multi-byte sequence are UTF-8: text in a code page forms such a sequence
// only by rare chance, never at every byte above ASCII. Bytes of plain ASCII
// say nothing. The readers of ALE, text and CSV files all go by this.
enum class OwnEncoding { None, Utf8Mark, Utf16LeMark, Utf16BeMark, Utf8 };
OwnEncoding ownEncoding(std::string_view bytes);

// The bytes of its byte-order mark (0 without one), and its name as the user
// is told it: "UTF-8" or "UTF-16".
std::size_t markLength(OwnEncoding own);
std::string_view ownEncodingName(OwnEncoding own);

// Whether `encoding` (a name of the encoding list) is the one the bytes name
// (any UTF-8 name for UTF-8, any UTF-16 name for a UTF-16 mark), so that
// reading the file in its own encoding tells the user nothing new.
bool isOwnEncoding(const std::string& encoding, OwnEncoding own);

// The bytes as UTF-8 text: each byte that belongs to no well-formed sequence
// becomes U+FFFD, one for every byte, as the encoder writes one "?" for each.
std::string replaceInvalidUtf8(std::string_view bytes);

// The line, counted from 1, that holds the byte at `offset` of text in an
// encoding that keeps ASCII; CR LF, CR and LF each end a line.
std::size_t lineOfOffset(std::string_view text, std::size_t offset);

// Whether an ICU converter opens for this name.
bool isKnownEncoding(const std::string& encoding);

// The platform's encodings: the IANA name of each ICU converter where it has
// one, else ICU's own name; sorted by code point, each once, without "zlib",
// "quopri" and "base64".
std::vector<std::string> encodingList();

struct WriteResult {
    bool ok = false;          // false: nothing was written, the old file is untouched
    std::size_t replaced = 0; // characters written as "?"
    std::string error;        // why, naming the file
};

// Encodes UTF-8 text as encodeText does and writes the bytes through
// saveFileAtomic. The text is encoded before the file is touched, so an
// unusable encoding name leaves any old file as it was.
WriteResult writeEncoded(const std::filesystem::path& file, std::string_view utf8,
                         const std::string& encoding);

} // namespace rowmend
