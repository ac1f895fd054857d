// The regional formats both front ends take from a locale name or the system.

#include "regional/formatos_regionais.h"

#include <gtest/gtest.h>

namespace ruz::regional {
namespace {

TEST(FormatosRegionais, TakesTheFormatsOfALocaleByItsName) {
  const auto brasil = FormatosRegionais("pt_BR");
  ASSERT_TRUE(brasil);
  EXPECT_EQ(brasil->decimalSeparator, ',');
  EXPECT_EQ(brasil->shortDateFormat, "dd/MM/yyyy");
  EXPECT_EQ(brasil->longTimeFormat, "HH:mm:ss");

  const auto eua = FormatosRegionais("en_US");
  ASSERT_TRUE(eua);
  EXPECT_EQ(eua->decimalSeparator, '.');
  EXPECT_EQ(eua->shortDateFormat, "M/d/yy");

  const auto c = FormatosRegionais("C");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->decimalSeparator, ',') << "the C locale counts as Brazilian Portuguese";
  EXPECT_EQ(c->shortDateFormat, "dd/MM/yyyy");

  EXPECT_FALSE(FormatosRegionais("nao_existe"));
}

}  // namespace
}  // namespace ruz::regional
