/*
 * Tests EscreverOcorrenciasCSV. It writes a fixed header, then one CRLF-ended line per finding
 * with its type as a label and an absent number as an empty cell. Any cell holding ";", a quote or
 * a line break is quoted, with inner quotes doubled and the line break kept.
 */
#include "results/ocorrencias_csv.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ruz::results {
namespace {

TEST(OcorrenciasCSV, OneLinePerFindingWithItsCellsEscaped) {
  const table::ComplementoDaComparacao complemento{
      {{table::TipoOcorrencia::Homologacao, "a.xml", "3524", 7, "NFC-e de teste"},
       {table::TipoOcorrencia::ArquivoIlegivel, "mês;1.zip!x \"y\".xml", "", std::nullopt,
        "linha 1\nlinha 2"}},
      {}};
  std::ostringstream saida;
  EscreverOcorrenciasCSV(complemento, saida);
  EXPECT_EQ(saida.str(),
            "Tipo;Arquivo;Chave;Numero;Descricao\r\n"
            "Homologa\xE7\xE3o (teste);a.xml;3524;7;NFC-e de teste\r\n"
            "Arquivo ileg\xEDvel;\"m\xEAs;1.zip!x \"\"y\"\".xml\";;;\"linha 1\nlinha 2\"\r\n");
}

}  // namespace
}  // namespace ruz::results
