/*
 * Tests GravarRelatorioXLSX by reading the written workbook back with an external spreadsheet
 * reader and checking the cells it lists, each as "Sheet!Cell kind format value". The workbook has
 * four sheets. Resumo holds the inputs and per-category counts and sums. Comparação has a category
 * column before the table's 25 fields. Lacunas holds numbering gaps per series, and Ocorrências
 * holds the findings. Further tests cover series notes, replacing the file only once it is
 * complete, and spilling rows past a sheet's limit into a second sheet.
 */
#include "results/relatorio_xlsx.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "analise/comparacao_de_teste.h"
#include "results/apoio.h"
#include "results/erros.h"
#include "support/planilha_de_teste.h"

namespace ruz::results {
namespace {

using analise::teste::ChaveNFCe;
using analise::teste::Linha;
using base::DateTime;
using teste::WriteBytes;

class RelatorioXLSX : public teste::TempFolder {
 protected:
  // What the workbook shows, as teste::LerPlanilha lists it.
  std::set<std::string> Ler(const std::filesystem::path& livro, const std::string& folha = {}) {
    const std::vector<std::string> linhas = ruz::teste::LerPlanilha(livro, folder_, folha);
    return std::set<std::string>(linhas.begin(), linhas.end());
  }

  // The generation moment adds the day count of 2 April 2024 to the fraction of a day for 10:30.
  // Resumo B8 shows it as "2024-04-02 10:30" with a date-and-time format.
  static EntradasDoRelatorio Entradas() {
    return {"/dados/loja.fdb",
            "/dados/xml",
            analise::TipoDeDocumento::NFCe,
            DateTime::FromDate(2024, 3, 1),
            DateTime::FromDate(2024, 3, 31),
            "Completa",
            DateTime(DateTime::FromDate(2024, 4, 2).Days() + DateTime::FromTime(10, 30, 0).Days())};
  }
};

// A document matched and equal, a voided number (its day is day 0) and a sale without key and
// XML two numbers further on; one finding.
std::unique_ptr<table::WorkingTable> Tabela() {
  // The expected totals follow from these rows. There are three rows in all, 1234.5 plus 9.99
  // gives 1244.49, and numbers 3 to 4 are missing between the voided number 2 and the sale
  // numbered 5.
  return analise::teste::Comparacao({
      {.chave = ChaveNFCe(1, 1),
       .valorBanco = 1234.5,
       .valorXML = 1234.5,
       .dataXML = DateTime::FromDate(2024, 3, 10),
       .situacaoBanco = "Transmitida",
       .situacaoXML = "Transmitida",
       .numeroBanco = 1,
       .numeroXML = 1,
       .existemAmbos = true,
       .valoresIguais = true,
       .codigoProduto = 7},
      {.chave = analise::teste::ChaveInutilizacao(1, 2, 2),
       .valorXML = 0,
       .dataXML = DateTime(),
       .situacaoXML = "Inutilizada",
       .numeroXML = 2},
      {.valorBanco = 9.99, .situacaoBanco = "Transmitida", .numeroBanco = 5},
  });
}

table::ComplementoDaComparacao Complemento() {
  // One Homologacao finding with number 9. It fills the single Ocorrências data row and the count
  // 1 at Resumo B20.
  return {{{table::TipoOcorrencia::Homologacao, "mar/a.xml", ChaveNFCe(1, 9), 9,
            "NFC-e emitida em homologação"}},
          {}};
}

TEST_F(RelatorioXLSX, ASpreadsheetReaderSeesTheSheetsWithTheRightTypesAndFormats) {
  const auto tabela = Tabela();
  const std::filesystem::path livro = Path("conferencia.xlsx");
  GravarRelatorioXLSX(livro, *tabela, Complemento(), Entradas());
  const std::set<std::string> lido = Ler(livro);

  const std::string chave = ChaveNFCe(1, 1);
  // The voided row's day-0 date appears as the text 30/12/1899, not as a date cell, while the real
  // date is a date cell formatted dd/mm/yyyy. Amounts use #,##0.00. The freeze pane at A2 and the
  // filter A1:Z4 cover the header plus three rows.
  std::vector<std::string> esperado = {
      "folhas Resumo|Comparação|Lacunas|Ocorrências",
      // The inputs and the summary.
      "Resumo!A1 texto General Conferência de XML",
      "Resumo!B3 texto General /dados/loja.fdb",
      "Resumo!B4 texto General /dados/xml",
      "Resumo!B5 texto General NFC-e (modelo 65)",
      "Resumo!B6 data dd/mm/yyyy 2024-03-01 00:00",
      "Resumo!C6 data dd/mm/yyyy 2024-03-31 00:00",
      "Resumo!B7 texto General Completa",
      "Resumo!B8 data dd/mm/yyyy hh:mm 2024-04-02 10:30",
      "Resumo!A10 texto General Categoria",
      "Resumo!A11 texto General Inutilizada",
      "Resumo!B11 numero General 1",
      "Resumo!A12 texto General Só no banco",
      "Resumo!E12 numero #,##0.00 9.99",
      "Resumo!A17 texto General Conferido",
      "Resumo!D17 numero #,##0.00 1234.5",
      "Resumo!A18 texto General Total",
      "Resumo!B18 numero General 3",
      "Resumo!E18 numero #,##0.00 1244.49",
      "Resumo!A20 texto General Ocorrências",
      "Resumo!B20 numero General 1",
      "Resumo!A21 texto General Lacunas de numeração",
      "Resumo!B21 numero General 1",
      "Resumo!B22 numero General 2",
      // The comparison rows: category first, then the fields by type.
      "painel Comparação A2 filtro A1:Z4",
      "Comparação!A1 texto General Divergência",
      "Comparação!A2 texto General Conferido",
      "Comparação!A3 texto General Inutilizada",
      "Comparação!A4 texto General Só no banco",
      "Comparação!B2 texto General " + chave,
      "Comparação!B3 texto General " + analise::teste::ChaveInutilizacao(1, 2, 2),
      "Comparação!C2 numero #,##0.00 1234.5",
      "Comparação!C4 numero #,##0.00 9.99",
      "Comparação!H2 data dd/mm/yyyy 2024-03-10 00:00",
      "Comparação!H3 texto General 30/12/1899",
      "Comparação!K2 texto General Transmitida",
      "Comparação!M2 numero General 1",
      "Comparação!N3 numero General 2",
      "Comparação!P2 texto General X",
      "Comparação!T2 numero General 7",
      "Comparação!Z2 numero #,##0.00 0",
      // The gap between the voided number and the sale.
      "painel Lacunas A2 filtro A1:E2",
      "Lacunas!A2 numero General 1",
      "Lacunas!B2 numero General 3",
      "Lacunas!C2 numero General 4",
      "Lacunas!D2 numero General 2",
      "Lacunas!E2 texto General 3\u20134 (2 números)",
      "painel Ocorrências A2 filtro A1:E2",
      "Ocorrências!A2 texto General Homologação (teste)",
      "Ocorrências!B2 texto General mar/a.xml",
      "Ocorrências!C2 texto General " + ChaveNFCe(1, 9),
      "Ocorrências!D2 numero General 9",
      "Ocorrências!E2 texto General NFC-e emitida em homologação",
  };
  // The header: every field of the table, in its order, after the category.
  const char* colunas = "BCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Guards the column letters: 25 fields fill B through Z exactly, after the category in A.
  ASSERT_EQ(tabela->Fields().size(), 25u);
  for (std::size_t f = 0; f < tabela->Fields().size(); ++f) {
    esperado.push_back(std::string("Comparação!") + colunas[f] + "1 texto General " +
                       tabela->Fields()[f].name);
  }
  for (const std::string& linha : esperado) EXPECT_TRUE(lido.contains(linha)) << linha;
  // Nothing past the last row, and no cell for a null.
  EXPECT_FALSE(lido.contains("Comparação!A5 texto General Conferido"));
  for (const std::string& linha : lido) {
    EXPECT_FALSE(linha.starts_with("Comparação!E2 ")) << linha;  // ValorBancoInut is null
    EXPECT_FALSE(linha.starts_with("Comparação!B4 ")) << linha;  // the sale has no key
  }
}

TEST_F(RelatorioXLSX, SeriesWithoutGapsSuspiciousOnesAndNumbersWithoutASeriesHaveTheirNote) {
  // Series 1 has numbers 1 and 2, so its gap count is 0. Series 2 jumps from 1 to 1,500,000 and is
  // noted as suspicious, with its gaps not listed. The sale numbered 7 has no key and so no
  // series: it gets a row with 1 in column D and nothing in column A.
  const auto tabela = analise::teste::Comparacao({
      {.chave = ChaveNFCe(1, 1), .numeroXML = 1},
      {.chave = ChaveNFCe(1, 2), .numeroXML = 2},
      {.chave = ChaveNFCe(2, 1), .numeroXML = 1},
      {.chave = ChaveNFCe(2, 1'500'000), .numeroXML = 1'500'000},
      {.numeroBanco = 7},
  });
  const std::filesystem::path livro = Path("lacunas.xlsx");
  GravarRelatorioXLSX(livro, *tabela, {}, Entradas());
  const std::set<std::string> lido = Ler(livro);
  for (const std::string linha : {
           "Lacunas!A2 numero General 1",
           "Lacunas!D2 numero General 0",
           "Lacunas!E2 texto General Sem lacunas dos números 1 a 2 (2 números)",
           "Lacunas!A3 numero General 2",
           "Lacunas!C3 numero General 1500000",
           "Lacunas!D3 numero General 1500000",
           "Lacunas!E3 texto General Intervalo suspeito dos números 1 a 1.500.000 (1.500.000 "
           "números): lacunas não listadas",
           "Lacunas!D4 numero General 1",
           "Lacunas!E4 texto General Números de vendas sem chave, de série desconhecida (a loja "
           "não tem uma série única): fora das lacunas",
           "Resumo!B23 numero General 1",
           "Resumo!B24 numero General 1",
       }) {
    EXPECT_TRUE(lido.contains(linha)) << linha;
  }
  EXPECT_FALSE(lido.contains("Lacunas!A4 numero General 1"));
}

TEST_F(RelatorioXLSX, ReplacesTheFileOnlyWhenComplete) {
  const auto tabela = Tabela();
  const std::filesystem::path livro = Path("conferencia.xlsx");
  WriteBytes(livro, "antigo");
  // After writing over an existing file, the folder holds only the report, so no temporary file is
  // left beside it.
  GravarRelatorioXLSX(livro, *tabela, Complemento(), Entradas());
  EXPECT_TRUE(Ler(livro).contains("Comparação!A2 texto General Conferido"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"conferencia.xlsx"});

  // A report that cannot be written leaves nothing behind.
  const std::filesystem::path semPasta = Path("nao-existe") / "conferencia.xlsx";
  // The parent folder is missing, so the call throws ArquivoError without creating it, and the
  // earlier report stays the only entry.
  EXPECT_THROW(GravarRelatorioXLSX(semPasta, *tabela, Complemento(), Entradas()), ArquivoError);
  EXPECT_FALSE(std::filesystem::exists(semPasta.parent_path()));
  EXPECT_EQ(Entries(), std::vector<std::string>{"conferencia.xlsx"});
}

TEST_F(RelatorioXLSX, RowsBeyondWhatASheetHoldsGoOnInTheNextSheet) {
  // A sheet holds 1,048,576 rows: the header and 1,048,575 rows fill the first one.
  constexpr int kLinhas = 1'048'576;
  auto tabela = table::NovaTabelaComparacao();
  tabela->Create();
  // One row per note number from 1 to 1,048,576. With the header, that is one row more than the
  // first sheet holds, so only number 1048576 goes on to the next sheet.
  for (int numero = 1; numero <= kLinhas; ++numero) {
    tabela->Append();
    tabela->FieldAt(table::CamposComparacao::NumeroNotaBanco).SetInteger(numero);
    tabela->Post();
  }
  const std::filesystem::path livro = Path("grande.xlsx");
  GravarRelatorioXLSX(livro, *tabela, {}, Entradas());
  // Naming a sheet makes the reader open the workbook in read-only mode and print each sheet's
  // extent, listing cells only for "Comparação (2)".
  const std::set<std::string> lido = Ler(livro, "Comparação (2)");
  // The second sheet repeats the header in row 1, so its single data row is row 2. In the sheet
  // order it comes right after the first Comparação sheet.
  for (const std::string linha : {
           "folhas Resumo|Comparação|Comparação (2)|Lacunas|Ocorrências",
           "extensao Comparação A1:Z1048576",
           "extensao Comparação (2) A1:Z2",
           "Comparação (2)!A1 texto General Divergência",
           "Comparação (2)!B1 texto General Chave",
           "Comparação (2)!A2 texto General Só no banco",
           "Comparação (2)!M2 numero General 1048576",
       }) {
    EXPECT_TRUE(lido.contains(linha)) << linha;
  }
}

}  // namespace
}  // namespace ruz::results
