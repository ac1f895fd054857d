// The summary of the end, its JSON and money formats, the kind of a loaded backup and the
// warning for a folder without documents of the kind, on comparison tables built here and
// analysed by the real analysis.

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <sstream>

#include "analise/analise.h"
#include "analise/comparacao_de_teste.h"
#include "cli/cli.h"
#include "cli/formato_regional.h"
#include "cli/json.h"
#include "cli/resumo.h"
#include "cli/sem_documentos.h"
#include "cli/tipo_do_backup.h"
#include "leitores.h"
#include "support/arquivos_de_teste.h"

namespace ruz::cli {
namespace {

using analise::TipoDeDocumento;
using analise::teste::ChaveCFe;
using analise::teste::ChaveInutilizacao;
using analise::teste::ChaveNFCe;
using analise::teste::Comparacao;
using analise::teste::Linha;
using base::Currency;
using teste::Linhas;

// ---- JSON texts -----------------------------------------------------------------------------

TEST(TextoJSON, EscapesAndKeepsOnlyValidUtf8) {
  const std::pair<std::string, std::string> casos[] = {
      {"", R"("")"},
      {"/dados/loja.fdb", R"("/dados/loja.fdb")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"linha\ncom\ttab\r", R"("linha\ncom\ttab\r")"},
      {std::string("nulo\0fim", 8), R"("nulo\u0000fim")"},
      {"\x1b[K\x7f", R"("\u001b[K\u007f")"},
      {"Só no banco – R$\u00a01,00 \U0001F4B0", "\"Só no banco – R$\u00a01,00 \U0001F4B0\""},
      // Latin-1 bytes of a file name, a lone continuation byte, an overlong '/', a surrogate
      // half and a sequence cut short: each bad byte becomes U+FFFD.
      {"nota\xe7\xe3o.xml", R"("nota\ufffd\ufffdo.xml")"},
      {"a\x80z", R"("a\ufffdz")"},
      {"\xc0\xaf", R"("\ufffd\ufffd")"},
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"fim\xe2\x82", R"("fim\ufffd\ufffd")"},
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
  };
  // Streaming the input after the expectation names the failing case in the test output.
  for (const auto& [texto, json] : casos) EXPECT_EQ(TextoJSON(texto), json) << texto;
}

// The writer places every comma itself. Here that covers members after a nested object or list
// closes, list items of mixed kinds, and an empty list written as "[]". Nothing is inserted
// between tokens, so the whole value is one compact line.
TEST(EscritorJSON, SeparatesTheMembersAndValuesOfListsAndObjects) {
  std::ostringstream saida;
  EscritorJSON json(saida);
  json.AbrirObjeto();
  // Chave returns something the value call can be chained on. A key followed by its value makes
  // one member.
  json.Chave("a").Inteiro(-3);
  json.Chave("vazia").AbrirLista();
  json.FecharLista();
  json.Chave("lista").AbrirLista();
  json.Inteiro(1);
  json.AbrirObjeto();
  json.Chave("x").Logico(true);
  // An empty optional through TextoOuNulo writes the same null that Nulo writes on the next line.
  json.Chave("y").TextoOuNulo(std::nullopt);
  json.Chave("z").Nulo();
  json.FecharObjeto();
  json.Texto("t");
  json.FecharLista();
  json.Chave("fim").Logico(false);
  json.FecharObjeto();
  EXPECT_EQ(saida.str(),
            R"({"a":-3,"vazia":[],"lista":[1,{"x":true,"y":null,"z":null},"t"],"fim":false})");
}

// ---- Money ----------------------------------------------------------------------------------

TEST(FormatoRegional, WritesMoneyInTheCurrencyFormatOfTheLocale) {
  // Each case pairs a locale name and an amount given as a double with the exact text expected,
  // no-break spaces included.
  struct Caso {
    const char* localidade;
    double valor;
    std::string esperado;
  };
  // en_US puts the symbol first with no space. de_DE puts it last after a no-break space. The "C"
  // locale falls back to the Brazilian layout, so it matches the pt_BR line exactly.
  const Caso casos[] = {
      {"pt_BR", 1234.5, "R$\u00a01.234,50"},
      {"pt_BR", 0, "R$\u00a00,00"},
      {"pt_BR", 1234567.89, "R$\u00a01.234.567,89"},
      {"C", 1234.5, "R$\u00a01.234,50"},  // no regional settings: Brazilian
      {"en_US", 1234.5, "$1,234.50"},
      {"de_DE", 1234.5, "1.234,50\u00a0€"},
      // Half a cent goes away from zero, a smaller part goes.
      {"en_US", 0.005, "$0.01"},
      {"en_US", 0.0049, "$0.00"},
      {"pt_BR", 2.675, "R$\u00a02,68"},
  };
  for (const Caso& caso : casos) {
    // Da takes the locale name and yields an optional-like value. It is empty for a name it cannot
    // use, which is why it is asserted before being dereferenced.
    const auto formato = FormatoRegional::Da(std::string(caso.localidade));
    ASSERT_TRUE(formato) << caso.localidade;
    EXPECT_EQ(formato->Dinheiro(Currency::FromDouble(caso.valor)), caso.esperado)
        << caso.localidade << " " << caso.valor;
  }
  // An unknown locale name gives no format at all rather than a fallback. Only "C" falls back, as
  // the case above shows.
  EXPECT_FALSE(FormatoRegional::Da(std::string("xx_nada")));
  // Dates use the locale's short form: 9 March 2024 in en_US prints as month/day/two-digit year,
  // "3/9/24".
  EXPECT_EQ(FormatoRegional::Da(std::string("en_US"))->Data(base::DateTime::FromDate(2024, 3, 9)),
            "3/9/24");
}

// Currency units are hundredths of a cent, so 10000 units are 100 cents. Rounding goes half away
// from zero: 12350 units are 123.5 cents, giving 124, and -12350 gives -124. Anything under half,
// such as 49 or -49, gives 0.
TEST(Centavos, RoundsHalfACentAwayFromZero) {
  const std::pair<std::int64_t, std::int64_t> casos[] = {
      {0, 0},       {49, 0},      {50, 1},        {-49, 0},     {-50, -1},
      {12345, 123}, {12350, 124}, {-12350, -124}, {10000, 100}, {-1, 0},
  };
  for (const auto& [unidades, centavos] : casos) {
    EXPECT_EQ(Centavos(Currency::FromUnits(unidades)), centavos) << unidades;
  }
}

// ---- The summary ----------------------------------------------------------------------------

// A store of two NFC-e series: series 1 with the numbers 1, 3, 5... 25 (12 gaps of one number,
// two voided among them) and a sale without XML; series 2 with a number typed wrong, too far
// for its gaps to be listed; a sale without key, whose series cannot be told.
std::unique_ptr<table::WorkingTable> LojaDeDuasSeries() {
  // The odd numbers 1 to 25 make 13 sales present in both the database and the XML at 10.00 each.
  std::vector<Linha> linhas;
  for (int numero = 1; numero <= 25; numero += 2) {
    // Number 7 differs by one cent, so it alone lands in "Valor diferente" (10,01 against 10,00).
    // The other 12 are "Conferido", at 12 × 10,00 = 120,00 on each side.
    const bool diferente = numero == 7;
    linhas.push_back({.chave = ChaveNFCe(1, numero),
                      .valorBanco = 10.0,
                      .valorXML = diferente ? 10.01 : 10.0,
                      .situacaoBanco = "Transmitida",
                      .situacaoXML = "Transmitida",
                      .numeroBanco = numero,
                      .numeroXML = numero,
                      .existemAmbos = true,
                      .valoresIguais = !diferente});
  }
  // One voiding key for the range 30 to 31 gives one row per voided number. Both rows count under
  // "Inutilizada" at zero value, and both count as present numbers when the gaps are found.
  linhas.push_back({.chave = ChaveInutilizacao(1, 30, 31),
                    .valorXML = 0,
                    .situacaoXML = "Inutilizada",
                    .numeroXML = 30});
  linhas.push_back({.chave = ChaveInutilizacao(1, 30, 31),
                    .valorXML = 0,
                    .situacaoXML = "Inutilizada",
                    .numeroXML = 31});
  // Number 32 exists only in the database. With the keyless sale of 3 it makes "Só no banco" 2
  // documents worth 1.234,50 + 3,00 = 1.237,50. It also sets the series' highest number to 32.
  linhas.push_back({.chave = ChaveNFCe(1, 32),
                    .valorBanco = 1234.5,
                    .situacaoBanco = "Transmitida",
                    .numeroBanco = 32});
  // Series 2 has XML-only numbers 1 and 2,000,000 at 5 each, so "Só no XML" holds 2 documents
  // worth 10,00. The span between them is the one the summary marks suspicious and does not list.
  linhas.push_back(
      {.chave = ChaveNFCe(2, 1), .valorXML = 5, .situacaoXML = "Transmitida", .numeroXML = 1});
  linhas.push_back({.chave = ChaveNFCe(2, 2'000'000),
                    .valorXML = 5,
                    .situacaoXML = "Transmitida",
                    .numeroXML = 2'000'000});
  // No key means no series. With two series present, this number 77 is reported apart instead of
  // being placed in either.
  linhas.push_back({.valorBanco = 3, .situacaoBanco = "Transmitida", .numeroBanco = 77});
  return Comparacao(linhas);
}

// Builds the end summary from the real analysis, the way the command line's result is checked
// here. The file paths and failure counts are left empty for each test to set.
ResumoFinal Resumir(const table::WorkingTable& tabela,
                    const table::ComplementoDaComparacao& complemento, TipoDeDocumento tipo) {
  analise::Analise analise = analise::Analisar(tabela, complemento, tipo);
  ResumoFinal resumo;
  resumo.tipo = tipo;
  resumo.resumo = analise.resumo;
  // The analysis is a local that is not read again, so its gap list can be moved out instead of
  // copied.
  resumo.lacunas = std::move(analise.lacunas);
  resumo.ocorrencias = OcorrenciasPorTipo(complemento);
  resumo.cuponsDeCancelamento = complemento.cuponsDeCancelamento.size();
  return resumo;
}

// The baseline run is NFC-e, classic reading, for March 2024. Each test changes only the fields it
// exercises.
Opcoes OpcoesDeMarco() {
  Opcoes opcoes;
  opcoes.banco = "/dados/loja.fdb";
  opcoes.pastaXML = "/dados/xml";
  opcoes.tipo = engine::TipoXML::NFCe;
  opcoes.dataInicial = base::DateTime::FromDate(2024, 3, 1);
  opcoes.dataFinal = base::DateTime::FromDate(2024, 3, 31);
  opcoes.modo = engine::ModoLeitura::Classica;
  return opcoes;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), that is, code points. "Só" is
// 3 bytes but 2 columns, and the no-break space is 2 bytes but 1 column. This lets the alignment
// check compare visible widths.
std::size_t Colunas(const std::string& linha) {
  return static_cast<std::size_t>(std::count_if(linha.begin(), linha.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

TEST(ResumoTexto, AlignsTheCategoriesAndListsTheGapsBySeriesAndTheFiles) {
  const auto tabela = LojaDeDuasSeries();
  table::ComplementoDaComparacao complemento;
  complemento.ocorrencias = {
      {table::TipoOcorrencia::ArquivoIlegivel, "a.xml", "", std::nullopt, "cortado"},
      {table::TipoOcorrencia::ArquivoIlegivel, "b.xml", "", std::nullopt, "cortado"},
      {table::TipoOcorrencia::ChaveRepetida, "c.xml", ChaveNFCe(1, 3), 3, "repetida"}};
  ResumoFinal resumo = Resumir(*tabela, complemento, TipoDeDocumento::NFCe);
  resumo.arquivos.csv = "saida/r.csv";
  resumo.arquivos.relatorio = "saida/r.xlsx";
  std::ostringstream saida;
  EscreverResumoTexto(OpcoesDeMarco(), resumo, *FormatoRegional::Da(std::string("pt_BR")), saida);
  const std::vector<std::string> linhas = Linhas(saida.str());
  // There are 17 lines: the heading, nine table lines (a header, seven categories and the total),
  // four gap lines, then three lines for the written files.
  ASSERT_EQ(linhas.size(), 17u) << saida.str();

  EXPECT_EQ(linhas[0],
            "Conferência de NFC-e (modelo 65) de 01/03/2024 a 31/03/2024, leitura clássica");
  // The table: a header, the seven categories in order and the total, every line as wide as
  // the header however many bytes its accents take.
  const std::vector<std::regex> tabelaEsperada = {
      std::regex("Categoria +Documentos +Valor no XML +Valor no banco +Inutilizadas no banco"),
      std::regex("Inutilizada +2 +R\\$\u00a00,00 +R\\$\u00a00,00 +R\\$\u00a00,00"),
      std::regex("Só no banco +2 +R\\$\u00a00,00 +R\\$\u00a01\\.237,50 +R\\$\u00a00,00"),
      std::regex("Só no XML +2 +R\\$\u00a010,00 +R\\$\u00a00,00 +R\\$\u00a00,00"),
      std::regex("Situação diferente +0 +R\\$\u00a00,00 +R\\$\u00a00,00 +R\\$\u00a00,00"),
      std::regex("Valor diferente +1 +R\\$\u00a010,01 +R\\$\u00a010,00 +R\\$\u00a00,00"),
      std::regex("Sem chave no banco +0 +R\\$\u00a00,00 +R\\$\u00a00,00 +R\\$\u00a00,00"),
      std::regex("Conferido +12 +R\\$\u00a0120,00 +R\\$\u00a0120,00 +R\\$\u00a00,00"),
      std::regex("Total +19 +R\\$\u00a0140,01 +R\\$\u00a01\\.367,50 +R\\$\u00a00,00"),
  };
  for (std::size_t i = 0; i < tabelaEsperada.size(); ++i) {
    EXPECT_TRUE(std::regex_match(linhas[1 + i], tabelaEsperada[i])) << linhas[1 + i];
    EXPECT_EQ(Colunas(linhas[1 + i]), Colunas(linhas[1])) << linhas[1 + i];
  }
  // Series 1 misses the even numbers to 24 and 26 to 29: ten ranges listed, three counted.
  // With two series, the sale without key belongs to neither.
  const std::vector<std::string> resto(linhas.begin() + 10, linhas.end());
  // Series 1 covers 1 to 32 with 30 to 32 present. It misses 2, 4, … 24 (12 single numbers) and 26
  // to 29 (one range of 4), which makes 13 ranges and 16 numbers. Ten ranges are listed, up to 20.
  // The three left over are 22, 24 and 26–29, six numbers in all.
  const std::vector<std::string> esperado = {
      "Lacunas de numeração: 13 faixas, 16 números",
      "  Série 1, números 1 a 32: 2, 4, 6, 8, 10, 12, 14, 16, 18, 20 e mais 3 faixas (6 números)",
      "  Série 2, números 1 a 2000000: intervalo longo demais (suspeito), faixas não listadas",
      "  1 número de venda sem chave, de série desconhecida, ficou fora das lacunas",
      "Arquivos gravados:",
      "  CSV: saida/r.csv",
      "  Relatório: saida/r.xlsx",
  };
  EXPECT_EQ(resto, esperado) << saida.str();

  // A complete reading adds its findings by kind; a SAT run names its series by the device.
  Opcoes completa = OpcoesDeMarco();
  // The same summary is reused. Only the reading mode and the files change, so any new line comes
  // from the mode alone.
  completa.modo = engine::ModoLeitura::Completa;
  // With no file paths set, the files block shrinks to the single word "nenhum".
  resumo.arquivos = {};
  std::ostringstream comOcorrencias;
  EscreverResumoTexto(completa, resumo, *FormatoRegional::Da(std::string("pt_BR")), comOcorrencias);
  // The leading newline anchors the match to the start of a line. The occurrence counts are
  // grouped by kind, in the order the text shows.
  EXPECT_NE(comOcorrencias.str().find(
                "\nOcorrências da leitura: 3 (2 Arquivo ilegível, 1 Chave repetida)\n"
                "Arquivos gravados: nenhum\n"),
            std::string::npos)
      << comOcorrencias.str();
}

TEST(ResumoTexto, ShowsASeriesWithoutGapsTheSatCancellationReceiptsAndTheFailures) {
  // Two CF-e from one SAT device, numbers 1 and 2, exist only in the XML. On en_US money they show
  // as "Só no XML" 2 documents, $2.00.
  const auto tabela = Comparacao({
      {.chave = ChaveCFe(900001234, 1),
       .valorXML = 1,
       .serieXML = 900001234,
       .situacaoXML = "Transmitida",
       .numeroXML = 1},
      {.chave = ChaveCFe(900001234, 2),
       .valorXML = 1,
       .serieXML = 900001234,
       .situacaoXML = "Transmitida",
       .numeroXML = 2},
  });
  table::ComplementoDaComparacao complemento;
  // The cancellation receipt carries number 3 on the same device. The gap line reads "números 1 a
  // 3" with no gaps, so its number takes part in the series range.
  complemento.cuponsDeCancelamento = {
      {ChaveCFe(900001234, 3), ChaveCFe(900001234, 1), 3, 900001234}};
  ResumoFinal resumo = Resumir(*tabela, complemento, TipoDeDocumento::SAT);
  // Two failed queries add the "terminado com falhas" line. incluirProdutos appends ", uma linha
  // por item" to the heading.
  resumo.consultasComFalha = 2;
  Opcoes opcoes = OpcoesDeMarco();
  opcoes.tipo = engine::TipoXML::SAT;
  opcoes.incluirProdutos = true;
  std::ostringstream saida;
  EscreverResumoTexto(opcoes, resumo, *FormatoRegional::Da(std::string("en_US")), saida);
  const std::string texto = saida.str();
  EXPECT_TRUE(
      texto.starts_with("Conferência de CF-e SAT (modelo 59) de 3/1/24 a 3/31/24, "
                        "leitura clássica, uma linha por item\n"))
      << texto;
  EXPECT_TRUE(
      std::regex_search(texto, std::regex("\nSó no XML +2 +\\$2\\.00 +\\$0\\.00 +\\$0\\.00\n")))
      << texto;
  EXPECT_NE(texto.find("Lacunas de numeração: nenhuma\n  SAT 900001234, números 1 a 3: sem "
                       "lacunas\nCupons de cancelamento: 1\nConsultas ao banco que falharam: 2 "
                       "(terminado com falhas)\nArquivos gravados: nenhum\n"),
            std::string::npos)
      << texto;
}

TEST(ResumoJSON, IsOneObjectWithEveryKeyThatAJsonReaderAccepts) {
  // The JSON is written to a temporary folder so the Python reader in leitores.h can parse it as a
  // file.
  ruz::teste::PastaTemporaria pasta("cli-resumo-json");
  const auto tabela = LojaDeDuasSeries();
  table::ComplementoDaComparacao complemento;
  complemento.ocorrencias = {
      {table::TipoOcorrencia::OutroTipo, "sat.xml", "", std::nullopt, "CF-e"}};
  ResumoFinal resumo = Resumir(*tabela, complemento, TipoDeDocumento::NFCe);
  // Status and failure count are set by hand here, because Resumir leaves them at their defaults.
  resumo.status = 4;
  resumo.consultasComFalha = 1;
  // Paths with what JSON must escape, and bytes that are no UTF-8.
  resumo.arquivos.csv = "saída \"nova\"\\r.csv";
  // The CSV path carries a quote and a backslash that JSON must escape. The lone byte 0xE7 in the
  // backup path is not UTF-8 and must come out as U+FFFD.
  resumo.arquivos.backup = "b\xe7.xml";
  Opcoes opcoes = OpcoesDeMarco();
  opcoes.modo = engine::ModoLeitura::Completa;
  // The newline in the folder name must be escaped as \n. Otherwise the one-line check below
  // fails.
  opcoes.pastaXML = "/dados/xml\nmarço";
  std::ostringstream saida;
  EscreverResumoJSON(opcoes, resumo, saida);
  const std::string json = saida.str();
  // Ending in "}\n" with exactly one newline means the whole summary is one line followed by its
  // line break.
  ASSERT_TRUE(json.ends_with("}\n"));
  EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 1) << "one line";

  std::string erro;
  // The reader rejects duplicate keys, trailing text and invalid strings, and returns an empty map
  // on any rejection. An empty map therefore means invalid JSON, and erro holds Python's message.
  const std::map<std::string, std::string> lido = teste::LerJSON(pasta.Caminho(), json, erro);
  ASSERT_FALSE(lido.empty()) << erro << json;
  // Money is a string with two decimals and a point ("1237.50"), not a JSON number. Absent paths
  // are null. Every occurrence kind is present even at zero, as ArquivoIlegivel shows. The
  // suspicious series 2 has an empty list "[]".
  const std::map<std::string, std::string> esperado = {
      {"formato", "1"},
      {"status", "4"},
      {"origem", "\"processamento\""},
      {"entrada.banco", "\"/dados/loja.fdb\""},
      {"entrada.pasta", "\"/dados/xml\\nmarço\""},
      {"entrada.backup", "null"},
      {"entrada.tipo", "\"nfce\""},
      {"entrada.modo", "\"completo\""},
      {"entrada.inicio", "\"2024-03-01\""},
      {"entrada.fim", "\"2024-03-31\""},
      {"entrada.itens", "false"},
      {"categorias.inutilizada.nome", "\"Inutilizada\""},
      {"categorias.inutilizada.documentos", "2"},
      {"categorias.soNoBanco.nome", "\"Só no banco\""},
      {"categorias.soNoBanco.documentos", "2"},
      {"categorias.soNoBanco.linhas", "2"},
      {"categorias.soNoBanco.valorBanco", "\"1237.50\""},
      {"categorias.soNoXML.valorXML", "\"10.00\""},
      {"categorias.valorDiferente.valorXML", "\"10.01\""},
      {"categorias.situacaoDiferente.documentos", "0"},
      {"categorias.semChaveNoBanco.valorBancoInutilizado", "\"0.00\""},
      {"categorias.conferido.documentos", "12"},
      {"total.documentos", "19"},
      {"total.valorXML", "\"140.01\""},
      {"total.valorBanco", "\"1367.50\""},
      {"lacunas.faixas", "13"},
      {"lacunas.numeros", "16"},
      {"lacunas.seriesSuspeitas", "1"},
      {"lacunas.numerosSemSerie", "1"},
      {"lacunas.series.0.serie", "1"},
      {"lacunas.series.0.menor", "1"},
      {"lacunas.series.0.maior", "32"},
      {"lacunas.series.0.suspeita", "false"},
      {"lacunas.series.0.faixas", "13"},
      {"lacunas.series.0.numeros", "16"},
      {"lacunas.series.0.lista.0.primeiro", "2"},
      {"lacunas.series.0.lista.9.ultimo", "20"},
      {"lacunas.series.0.lista.9.texto", "\"20\""},
      {"lacunas.series.0.faixasNaoListadas", "3"},
      {"lacunas.series.1.suspeita", "true"},
      {"lacunas.series.1.lista", "[]"},
      {"ocorrencias.total", "1"},
      {"ocorrencias.porTipo.OutroTipo", "1"},
      {"ocorrencias.porTipo.ArquivoIlegivel", "0"},
      {"cuponsDeCancelamento", "0"},
      {"semDocumentosDoTipo", "false"},
      {"consultasComFalha", "1"},
      {"arquivos.csv", "\"saída \\\"nova\\\"\\\\r.csv\""},
      {"arquivos.backup", "\"b\ufffd.xml\""},
      {"arquivos.ocorrencias", "null"},
      {"arquivos.relatorio", "null"},
  };
  for (const auto& [caminho, valor] : esperado) {
    const auto achado = lido.find(caminho);
    ASSERT_NE(achado, lido.end()) << caminho;
    EXPECT_EQ(achado->second, valor) << caminho;
  }
  // lista.9 is the tenth listed range, the single number 20. A lista.10 must not exist.
  EXPECT_FALSE(lido.contains("lacunas.series.0.lista.10.primeiro")) << "ten listed at most";
  // The keys are the same for every run: those kAjuda describes, and no others.
  std::set<std::string> primeiras;
  // Keeps only the top-level key of each path. A path with no "." is already a top-level key.
  for (const auto& [caminho, valor] : lido) primeiras.insert(caminho.substr(0, caminho.find('.')));
  EXPECT_EQ(primeiras,
            (std::set<std::string>{"formato", "status", "origem", "entrada", "categorias", "total",
                                   "lacunas", "ocorrencias", "cuponsDeCancelamento",
                                   "semDocumentosDoTipo", "consultasComFalha", "arquivos"}));
  for (const std::string& chave : primeiras) {
    // kAjuda must list each top-level key indented by two spaces and followed by a space. That is
    // how the help text is expected to lay out its description of the JSON.
    EXPECT_NE(std::string(kAjuda).find("  " + chave + " "), std::string::npos) << chave;
  }
  // Every key below them is named there too.
  for (const auto& [caminho, valor] : lido) {
    std::istringstream partes(caminho);
    for (std::string chave; std::getline(partes, chave, '.');) {
      // List positions, such as the 0 in lacunas.series.0, are indices and not keys, so they are
      // skipped.
      if (std::isdigit(static_cast<unsigned char>(chave.front()))) continue;
      // The word boundaries make "faixas" count only as a whole word in the help text, not as part
      // of "faixasNaoListadas".
      EXPECT_TRUE(std::regex_search(kAjuda, std::regex("\\b" + chave + "\\b"))) << chave;
    }
  }
}

// ---- The kind of a backup ---------------------------------------------------------------------

TEST(TipoDoBackup, ComesFromTheKeysTheSatSerialOrTheCancellationReceipts) {
  struct Caso {
    const char* nome;
    std::vector<Linha> linhas;
    bool cupom;
    TipoDeDocumento tipo;
  };
  // The kind comes from the first 44-digit key in row order. In the third case, the voiding key
  // and the keyless row come first, yet the CF-e key still decides. Without any key, a SAT serial
  // in the database series, or cancellation receipts alone, mean SAT. Otherwise the kind is NFC-e.
  const Caso casos[] = {
      {"chave de NFC-e",
       {{.chave = ChaveNFCe(1, 5), .numeroXML = 5}},
       false,
       TipoDeDocumento::NFCe},
      {"chave de CF-e",
       {{.chave = ChaveCFe(900001234, 5), .numeroXML = 5}},
       false,
       TipoDeDocumento::SAT},
      {"a primeira chave de 44 dígitos decide",
       {{.chave = ChaveInutilizacao(1, 2, 3), .numeroXML = 2},
        {.numeroBanco = 9},
        {.chave = ChaveCFe(900001234, 5), .numeroXML = 5}},
       false,
       TipoDeDocumento::SAT},
      {"venda sem chave com número de série do SAT",
       {{.serieBanco = 900001234, .numeroBanco = 4}},
       false,
       TipoDeDocumento::SAT},
      {"venda sem chave nem série", {{.numeroBanco = 4}}, false, TipoDeDocumento::NFCe},
      {"só cupons de cancelamento", {}, true, TipoDeDocumento::SAT},
      {"nada", {}, false, TipoDeDocumento::NFCe},
  };
  for (const Caso& caso : casos) {
    table::ComplementoDaComparacao complemento;
    // A complement with just one cancellation receipt and an empty table is enough for SAT.
    if (caso.cupom)
      complemento.cuponsDeCancelamento.push_back({ChaveCFe(1, 2), ChaveCFe(1, 1), 2, 1});
    EXPECT_EQ(TipoDoBackup(*Comparacao(caso.linhas), complemento), caso.tipo) << caso.nome;
  }
  // A freshly created comparison table with an empty complement falls to the NFC-e default.
  EXPECT_EQ(TipoDoBackup(*table::NovaTabelaComparacao(), {}), TipoDeDocumento::NFCe)
      << "a closed table";
}

// ---- A folder without documents of the kind ---------------------------------------------------

TEST(SemDocumentos, OnlySalesWithoutXmlOrNothingAndTheWarningSaysWhatTheFolderHeld) {
  // Only database rows, one without a key and one with a key but no XML value: the folder counts
  // as holding no documents of the kind, as does an empty table.
  const auto soVendas = Comparacao({{.valorBanco = 1, .numeroBanco = 1},
                                    {.chave = ChaveNFCe(1, 2), .valorBanco = 2, .numeroBanco = 2}});
  EXPECT_TRUE(SemDocumentosDoTipo(Resumir(*soVendas, {}, TipoDeDocumento::NFCe).resumo));
  EXPECT_TRUE(SemDocumentosDoTipo(Resumir(*Comparacao({}), {}, TipoDeDocumento::NFCe).resumo));
  const auto inutilizada = Comparacao(
      {{.chave = ChaveInutilizacao(1, 2, 2), .situacaoXML = "Inutilizada", .numeroXML = 2}});
  // A voided number from the XML, or a document only in the XML, is enough to count as documents.
  EXPECT_FALSE(SemDocumentosDoTipo(Resumir(*inutilizada, {}, TipoDeDocumento::NFCe).resumo));
  const auto soNoXML = Comparacao({{.chave = ChaveNFCe(1, 2), .valorXML = 2, .numeroXML = 2}});
  EXPECT_FALSE(SemDocumentosDoTipo(Resumir(*soNoXML, {}, TipoDeDocumento::NFCe).resumo));

  using table::TipoOcorrencia;
  // Builds a complement with the given number of occurrences of each kind. Only the kinds and
  // counts matter to the warning.
  const auto ocorrencias = [](std::vector<std::pair<TipoOcorrencia, int>> tipos) {
    table::ComplementoDaComparacao complemento;
    for (const auto& [tipo, quantidade] : tipos) {
      for (int i = 0; i < quantidade; ++i) {
        complemento.ocorrencias.push_back({tipo, "a.xml", "", std::nullopt, ""});
      }
    }
    return complemento;
  };
  struct Caso {
    engine::TipoXML tipo;
    engine::ModoLeitura modo;
    table::ComplementoDaComparacao complemento;
    bool comListaGravada;
    std::string esperado;
  };
  const std::string nfce =
      "Atenção: nenhum documento do tipo NFC-e (modelo 65) na pasta \"/dados/xml\"";
  const std::string sat =
      "Atenção: nenhum documento do tipo CF-e SAT (modelo 59) na pasta \"/dados/xml\"";
  // In a complete reading, the warning lists the counts by kind in singular or plural ("1 arquivo
  // compactado", "3 arquivos ilegíveis"). The pointer to --ocorrencias appears only when no list
  // file was asked for. With no occurrences, a complete reading says nothing was found, and a
  // classic reading explains its narrower search instead.
  const Caso casos[] = {
      {engine::TipoXML::NFCe, engine::ModoLeitura::Completa,
       ocorrencias({{TipoOcorrencia::ArquivoIlegivel, 3}, {TipoOcorrencia::OutroTipo, 12}}), false,
       nfce + ": 3 arquivos ilegíveis e 12 documentos de outro tipo (CF-e SAT ou NF-e de modelo "
              "55). A lista dos arquivos sai com --ocorrencias ARQUIVO.csv. Confira a pasta "
              "(--xml) e o tipo (--tipo)."},
      {engine::TipoXML::SAT, engine::ModoLeitura::Completa,
       ocorrencias({{TipoOcorrencia::ArquivoCompactado, 1},
                    {TipoOcorrencia::NaoEhDocumento, 1},
                    {TipoOcorrencia::OutroTipo, 1},
                    {TipoOcorrencia::Homologacao, 2},
                    {TipoOcorrencia::SemDocumento, 1}}),
       true,
       sat + ": 1 arquivo compactado que não pôde ser lido, 1 arquivo que não é documento "
             "fiscal, 1 documento de NF-e/NFC-e, 2 documentos de homologação (teste) e 1 "
             "ocorrência \"Sem documento na pasta\". Confira a pasta (--xml) e o tipo (--tipo)."},
      {engine::TipoXML::NFCe,
       engine::ModoLeitura::Completa,
       {},
       false,
       nfce + ": nenhum arquivo XML, nem ZIP com XML, na pasta ou nas suas subpastas."},
      {engine::TipoXML::NFCe,
       engine::ModoLeitura::Classica,
       {},
       false,
       nfce + ". A leitura clássica lê só os *.xml da própria pasta, pelo nome; a completa "
              "(--modo completo) diz o que cada arquivo é."},
  };
  for (const Caso& caso : casos) {
    Opcoes opcoes = OpcoesDeMarco();
    opcoes.tipo = caso.tipo;
    opcoes.modo = caso.modo;
    if (caso.comListaGravada) opcoes.ocorrencias = "o.csv";
    // Maps the command-line kind to the analysis kind. Every case uses soVendas, so each summary
    // has no documents of the kind.
    const TipoDeDocumento tipo =
        caso.tipo == engine::TipoXML::SAT ? TipoDeDocumento::SAT : TipoDeDocumento::NFCe;
    EXPECT_EQ(AvisoSemDocumentos(opcoes, Resumir(*soVendas, caso.complemento, tipo)),
              caso.esperado);
  }
  // SAT cancellation receipts whose receipts are not in the folder add no row.
  table::ComplementoDaComparacao cupons;
  // The receipt's cancelled key matches no row, so the table still has no documents. The warning
  // counts the receipt among what the folder held.
  cupons.cuponsDeCancelamento.push_back({ChaveCFe(1, 2), ChaveCFe(1, 1), 2, 1});
  Opcoes opcoes = OpcoesDeMarco();
  opcoes.tipo = engine::TipoXML::SAT;
  opcoes.modo = engine::ModoLeitura::Completa;
  EXPECT_EQ(AvisoSemDocumentos(opcoes, Resumir(*soVendas, cupons, TipoDeDocumento::SAT)),
            sat + ": 1 cupom de cancelamento. Confira a pasta (--xml) e o tipo (--tipo).");
}

// Failed queries (4) come before a folder without documents (3), which only a complete reading
// turns into a status; a backup has no folder.
TEST(StatusDaSaida, FailuresComeBeforeAFolderWithoutDocuments) {
  // Each case gives the failure count, the no-documents flag, the reading mode, whether a backup
  // was loaded, and the expected exit status.
  struct Caso {
    int consultasComFalha;
    bool semDocumentos;
    engine::ModoLeitura modo;
    bool backup;
    int status;
  };
  using engine::ModoLeitura;
  // Failures give 4 in every mode. No documents gives 3 only in a complete reading without a
  // backup, and the classic-mode and backup cases stay at success.
  const Caso casos[] = {
      {0, false, ModoLeitura::Completa, false, kSaidaSucesso},
      {0, true, ModoLeitura::Completa, false, kSaidaSemDocumentos},
      {0, true, ModoLeitura::Classica, false, kSaidaSucesso},
      {2, false, ModoLeitura::Completa, false, kSaidaComFalhas},
      {2, true, ModoLeitura::Completa, false, kSaidaComFalhas},
      {2, true, ModoLeitura::Classica, false, kSaidaComFalhas},
      {0, true, ModoLeitura::Completa, true, kSaidaSucesso},
  };
  for (const Caso& caso : casos) {
    Opcoes opcoes = OpcoesDeMarco();
    opcoes.modo = caso.modo;
    // Loading a backup means no folder was read, so the no-documents flag cannot change the
    // status.
    if (caso.backup) opcoes.carregarBackup = "b.xml";
    ResumoFinal resumo;
    resumo.consultasComFalha = caso.consultasComFalha;
    resumo.semDocumentosDoTipo = caso.semDocumentos;
    EXPECT_EQ(StatusDaSaida(opcoes, resumo), caso.status)
        << caso.consultasComFalha << " " << caso.semDocumentos << " " << caso.backup;
  }
  // The numbers themselves are checked, not only the constants. Renumbering them changes the exit
  // codes and the JSON "status" value, and fails the test.
  EXPECT_EQ(kSaidaSemDocumentos, 3);
  EXPECT_EQ(kSaidaComFalhas, 4);
}

}  // namespace
}  // namespace ruz::cli
