#include "base/ascii.h"

#include <gtest/gtest.h>

namespace ruz::base {
namespace {

TEST(Ascii, OnlyTheAsciiLettersChangeCase) {
  // "ção" in UTF-8 and "Ç" in Windows-1252 keep every byte.
  EXPECT_EQ(MaiusculasAscii("vnf_1 a\xC3\xA7\xC3\xA3o \xC7"), "VNF_1 A\xC3\xA7\xC3\xA3O \xC7");
  EXPECT_TRUE(IguaisSemCaixaAscii("Money", "MONEY"));
  EXPECT_TRUE(IguaisSemCaixaAscii("", ""));
  EXPECT_FALSE(IguaisSemCaixaAscii("utf-8", "UTF-8 "));
  EXPECT_FALSE(IguaisSemCaixaAscii("\xE7", "\xC7")) << "ç and Ç in Windows-1252 are not ASCII";
  EXPECT_EQ(MinusculaAscii('Z'), 'z');
  EXPECT_EQ(MaiusculaAscii('{'), '{');
}

}  // namespace
}  // namespace ruz::base
