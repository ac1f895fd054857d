/*
 * Converts text between Windows-1252, UTF-8 and UTF-16 bytes by way of UTF-32 code points, and
 * recognizes byte-order marks. The decoders put kReplacementCharacter in place of malformed input
 * instead of failing, and the encoders substitute a replacement for what the target cannot hold,
 * so any input gives some output. Win1252ToUtf8 and Utf8ToWin1252 chain one decoder and one
 * encoder.
 */
#include "base/text_encoding.h"

#include <array>

namespace ruz::base {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Win1252ToCodePoint(unsigned char byte) {
  // Only 0x80 to 0x9F differ from Latin-1, so one 32-entry table covers the page. Every other byte
  // is its own code point.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// Picks 1 to 4 bytes by range: U+00E9 is below 0x800, so it takes two bytes, 0xC3 and 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u32string DecodeWin1252(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (char b : bytes) out += Win1252ToCodePoint(static_cast<unsigned char>(b));
  return out;
}

std::string EncodeWin1252(std::u32string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    // ASCII and 0xA0 to 0xFF map straight to bytes. Anything else is searched in the table, and a
    // code point missing from it becomes `replacement`.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char mapped = replacement;
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
      if (kHighControls[i] == c) {
        // Entry i of the table stands for byte 0x80 + i.
        mapped = static_cast<char>(0x80 + i);
        break;
      }
    }
    out += mapped;
  }
  return out;
}

std::u32string DecodeUtf8(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += lead;
      ++i;
      continue;
    }
    int length = 0;
    char32_t c = 0;
    // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF leave length 0, so that byte alone becomes one
    // kReplacementCharacter.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07;
    }
    // The second byte's range also rules out overlong forms, surrogates and values past
    // U+10FFFF, so a bad sequence is replaced by one U+FFFD per maximal valid prefix.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    // taken counts the bytes consumed whether valid or not. For E2 82 41, the bytes E2 82 become
    // one kReplacementCharacter and 41 is read next as 'A'.
    int taken = 1;
    bool valid = length > 0;
    while (valid && taken < length) {
      // Input that ends mid-sequence also yields one kReplacementCharacter for the bytes present.
      if (i + taken >= bytes.size()) {
        valid = false;
        break;
      }
      const auto next = static_cast<unsigned char>(bytes[i + taken]);
      const bool inRange = taken == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
      if (!inRange) {
        valid = false;
        break;
      }
      c = (c << 6) | (next & 0x3F);
      ++taken;
    }
    out += valid ? c : kReplacementCharacter;
    i += taken;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    // Surrogates and values past U+10FFFF cannot be written as UTF-8 and become
    // kReplacementCharacter.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
    AppendUtf8(out, c);
  }
  return out;
}

// Reads two-byte units in the given byte order and joins a high surrogate with a following low
// one. Lone surrogates become kReplacementCharacter, and so does a trailing odd byte.
std::u32string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  auto unitAt = [&](std::size_t i) -> char16_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  std::u32string out;
  out.reserve(bytes.size() / 2);
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {
    const char16_t unit = unitAt(i);
    i += 2;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < bytes.size()) {
      const char16_t low = unitAt(i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
        out += static_cast<char32_t>(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                     (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A high surrogate not followed by a low one is replaced alone, and the unit after it is read
    // on its own next.
    out += (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacementCharacter : unit;
  }
  if (i < bytes.size()) out += kReplacementCharacter;
  return out;
}

std::u16string EncodeUtf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
    // gives D83D and DE00.
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      // Values past U+10FFFF become kReplacementCharacter. Other values below 0x10000 go out as
      // single units.
      out += static_cast<char16_t>(c > 0x10FFFF ? kReplacementCharacter : c);
    }
  }
  return out;
}

std::string Win1252ToUtf8(std::string_view bytes) {
  return EncodeUtf8(DecodeWin1252(bytes));
}

std::string Utf8ToWin1252(std::string_view utf8, char replacement) {
  return EncodeWin1252(DecodeUtf8(utf8), replacement);
}

ByteOrderMark DetectByteOrderMark(std::string_view bytes) {
  // The three-byte UTF-8 mark is checked first. The two-byte UTF-16 marks start with different
  // bytes, so the order among them does not matter.
  if (bytes.starts_with("\xEF\xBB\xBF")) return ByteOrderMark::kUtf8;
  if (bytes.starts_with("\xFF\xFE")) return ByteOrderMark::kUtf16LittleEndian;
  if (bytes.starts_with("\xFE\xFF")) return ByteOrderMark::kUtf16BigEndian;
  return ByteOrderMark::kNone;
}

std::size_t ByteOrderMarkSize(ByteOrderMark mark) {
  switch (mark) {
    case ByteOrderMark::kUtf8:
      return 3;
    case ByteOrderMark::kUtf16LittleEndian:
    case ByteOrderMark::kUtf16BigEndian:
      return 2;
    case ByteOrderMark::kNone:
      break;
  }
  return 0;
}

}  // namespace ruz::base
