#pragma once

#include <string>
#include <string_view>

namespace ruz::base {

// Text crosses three encodings: the fiscal scanner and the files the system writes use
// Windows-1252 (this system's 8-bit code page), everything else is UTF-8, and some files
// arrive as UTF-16. These conversions never fail: what cannot be decoded becomes U+FFFD,
// what Windows-1252 cannot hold becomes the replacement byte.

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Windows-1252 bytes to code points. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value, as Windows
// does, so a round trip keeps every byte.
std::u32string DecodeWin1252(std::string_view bytes);
// Code points to Windows-1252; a character the code page cannot hold becomes `replacement`.
std::string EncodeWin1252(std::u32string_view text, char replacement = '?');

// UTF-8 bytes to code points; every malformed sequence becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u32string_view text);

// UTF-16 bytes (no byte-order mark) to code points; an unpaired surrogate or a lone last byte
// becomes U+FFFD.
std::u32string DecodeUtf16(std::string_view bytes, bool bigEndian);
// Code points to UTF-16 code units (for values that count in UTF-16 units).
std::u16string EncodeUtf16(std::u32string_view text);

std::string Win1252ToUtf8(std::string_view bytes);
std::string Utf8ToWin1252(std::string_view utf8, char replacement = '?');

// The byte-order mark at the start of a file, if any.
enum class ByteOrderMark { kNone, kUtf8, kUtf16LittleEndian, kUtf16BigEndian };
ByteOrderMark DetectByteOrderMark(std::string_view bytes);
std::size_t ByteOrderMarkSize(ByteOrderMark mark);

}  // namespace ruz::base
