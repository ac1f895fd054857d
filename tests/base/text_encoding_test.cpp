/*
 * Checks the text conversions: Windows-1252 to and from UTF-8, UTF-8 and UTF-16 decoding into code
 * points with U+FFFD for bad input, and recognition of byte-order marks.
 */
#include "base/text_encoding.h"

#include <gtest/gtest.h>

namespace ruz::base {
namespace {

TEST(TextEncoding, Win1252RoundTripsEveryByte) {
  std::string all;
  // All 256 byte values, so that every Windows-1252 code, including 0x80–0x9F, has to come back
  // unchanged.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
  EXPECT_EQ(Win1252ToUtf8("\x80\xE3"), "\u20AC\u00E3");
}

TEST(TextEncoding, CharactersOutsideWin1252BecomeTheReplacement) {
  // Code points that Windows-1252 cannot hold, whether in the BMP or beyond it, each become a
  // single '?'.
  EXPECT_EQ(Utf8ToWin1252("a\u4E2Db\U0001F600"), "a?b?");
}

TEST(TextEncoding, MalformedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xC3"), std::u32string(U"a\uFFFD"));
  // An overlong form is refused byte by byte, giving one replacement per byte.
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD"));            // overlong
  // A UTF-8-encoded surrogate is refused, giving three replacements for its three bytes.
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), std::u32string(U"\uFFFD\uFFFD\uFFFD"));  // surrogate
  EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), std::u32string(U"\u20AC"));
}

TEST(TextEncoding, Utf16BothByteOrdersAndBrokenInput) {
  EXPECT_EQ(DecodeUtf16(std::string("a\0\xE3\0", 4), false), std::u32string(U"a\u00E3"));
  EXPECT_EQ(DecodeUtf16(std::string("\0a\0\xE3", 4), true), std::u32string(U"a\u00E3"));
  // A little-endian surrogate pair, D83D then DE00, combines into one code point.
  EXPECT_EQ(DecodeUtf16(std::string("\x3D\xD8\x00\xDE", 4), false), std::u32string(U"\U0001F600"));
  // The lone high surrogate D83D is followed by a single leftover byte that cannot form a unit;
  // each becomes U+FFFD.
  EXPECT_EQ(DecodeUtf16(std::string("\x3D\xD8"
                                    "a",
                                    3),
                        false),
            std::u32string(U"\uFFFD\uFFFD"));
}

TEST(TextEncoding, ByteOrderMarks) {
  EXPECT_EQ(DetectByteOrderMark("\xEF\xBB\xBF<"), ByteOrderMark::kUtf8);
  EXPECT_EQ(DetectByteOrderMark("\xFF\xFE<"), ByteOrderMark::kUtf16LittleEndian);
  // A mark with nothing after it is still recognised.
  EXPECT_EQ(DetectByteOrderMark("\xFE\xFF"), ByteOrderMark::kUtf16BigEndian);
  EXPECT_EQ(DetectByteOrderMark("<?xml"), ByteOrderMark::kNone);
}

}  // namespace
}  // namespace ruz::base
