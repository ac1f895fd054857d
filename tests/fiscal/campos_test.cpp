// TCampos, the field reading both readers share, converts the common kinds straight from the
// field's text. What it gives must be what TLeitor::rCampo of the same kind gives, converted as
// TValorCampo converts it (the way the CF-e reader read every field before): the same values and
// the same failures.
#include "fiscal/campos.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "base/errors.h"
#include "fiscal/arquivo_texto.h"

namespace ruz::fiscal {
namespace {

using enum TfcTipoCampo;

// The value `ler` gives, or nothing when it fails with a conversion error.
template <typename Ler>
auto OuFalha(Ler ler) -> std::optional<decltype(ler())> {
  try {
    return ler();
  } catch (const base::ConversionError&) {
    return std::nullopt;
  }
}

// Every kind TCampos converts by itself, read from field "f" of the scanner's group both ways.
void ConfereOsTipos(const TLeitor& leitor, const std::string& rotulo) {
  SCOPED_TRACE(rotulo);
  const TCampos c(leitor);
  const auto campo = [&leitor](TfcTipoCampo tipo) { return leitor.rCampo(tipo, "f"); };

  EXPECT_EQ(OuFalha([&] { return c.Str("f"); }),
            OuFalha([&] { return Win1252ParaUtf8(campo(tcStr).AsString()); }));
  EXPECT_EQ(c.Esp("f"), Win1252ParaUtf8(campo(tcEsp).AsString()));
  EXPECT_EQ(c.Int("f"), campo(tcInt).AsInteger());
  EXPECT_EQ(c.De2("f"), campo(tcDe2).AsCurrency());
  EXPECT_EQ(c.De4("f"), campo(tcDe4).AsCurrency());
  EXPECT_EQ(c.De10("f"), campo(tcDe10).AsDouble());
  EXPECT_EQ(OuFalha([&] { return c.Cod<TfcCSTIcms>("f"); }),
            OuFalha([&] { return StrToEnumeradoOuPadrao<TfcCSTIcms>(campo(tcStr).AsString()); }));
  EXPECT_EQ(c.CodNum<TfcCSOSNIcms>(tcInt, "f"),
            StrToEnumeradoOuPadrao<TfcCSOSNIcms>(std::to_string(campo(tcInt).AsInteger())));
  EXPECT_EQ(c.CodNum<TfcIndicadorTotal>(tcDe2, "f"),
            StrToEnumeradoOuPadrao<TfcIndicadorTotal>(campo(tcDe2).AsString()));
}

// The scanner holding "<g><f>conteudo</f></g>" with "g" as its group.
TLeitor GrupoCom(const std::string& conteudo) {
  TLeitor leitor;
  leitor.Arquivo = "<g><f>" + conteudo + "</f></g>";
  leitor.rExtraiGrupo(1, "g");
  return leitor;
}

TEST(TCampos, EachKindReadsAsTheScannerConvertsIt) {
  const std::string conteudos[] = {
      "",        "   ",         "abc",       " a&amp;b ", "&lt;x&gt;", "&#x41;&#x42;",
      "&#xZZ;",  "a & b",       "\xe9t\xe9", "12",        " 0012 ",    "-5",
      "1a2b3",   "99999999999", "1.5",       "10,50",     " 1e3 ",     "1.000,50",
      "0.00005", "-0.5",        "91",        "10",        "0",         "102",
      "1.0",     "1,00",        "SN",        "sn",        "\t41\n",    "&amp;#x41;",
  };
  for (const std::string& conteudo : conteudos) {
    ConfereOsTipos(GrupoCom(conteudo), "'" + conteudo + "'");
  }

  TLeitor semCampo;
  semCampo.Arquivo = "<g><outro>1</outro></g>";
  semCampo.rExtraiGrupo(1, "g");
  ConfereOsTipos(semCampo, "absent field");
}

TEST(TCampos, GeneratedTextsReadAsTheScannerConvertsThem) {
  const std::string pecas[] = {"0", "1", "9",     "41",     "102", ".", ",", "-",   "+",
                               " ", "e", "&amp;", "&#x31;", "&",   ";", "x", "\xe7"};
  std::mt19937 aleatorio(2017);
  std::uniform_int_distribution<std::size_t> peca(0, std::size(pecas) - 1);
  std::uniform_int_distribution<int> tamanho(0, 8);
  for (int n = 0; n < 20'000; ++n) {
    std::string conteudo;
    for (int k = tamanho(aleatorio); k > 0; --k) conteudo += pecas[peca(aleatorio)];
    ConfereOsTipos(GrupoCom(conteudo), "'" + conteudo + "'");
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace ruz::fiscal
