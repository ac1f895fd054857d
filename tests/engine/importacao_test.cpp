// The XML folder import: which entries are read, what rows each kind of file gives, the
// cancellations, the voided ranges and the import errors.

#include "engine/importacao.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <tuple>

#include "apoio_reconciliacao.h"
#include "demo/loja_demo.h"
#include "demo/xml_fiscal.h"
#include "documentos_de_teste.h"
#include "engine/leitura_entradas.h"
#include "fiscal/chave.h"
#include "table/tabelas.h"

namespace ruz::engine {

using table::CamposXML;
using table::WorkingTable;
namespace {

using namespace teste;
using base::Currency;
using base::DateTime;
using X = CamposXML;

class Importacao : public ::testing::Test {
 protected:
  // The table is created before each test. Tests that import more than once call Create again
  // before each import, so rows from an earlier run do not mix in.
  void SetUp() override { cdsXML_->Create(); }

  // Writes a file into this test's own folder, which is named after the running test, so tests
  // never see each other's files.
  void Gravar(const std::string& nome, const std::string& conteudo) {
    GravarArquivo(pasta_ / nome, conteudo);
  }
  // Writes the document under the authorised NFC-e file name. crt goes to the emitter: it defaults
  // to 1, and the normal-regime test below passes 3.
  void GravarNFCe(const demo::DocumentoDemo& documento, int crt = 1) {
    Gravar(demo::NomeNFCeAutorizada(documento), demo::XmlNFCe(Emitente(crt), documento));
  }
  // Writes one voided range with a fixed receipt time and protocol. The file name and the XML come
  // from the same emitter, so the key checked in the voiding tests carries that emitter's data.
  void GravarInutilizacao(int inicial, int final) {
    demo::InutilizacaoDemo faixa;
    faixa.inicial = inicial;
    faixa.final = final;
    faixa.recebimento = DateTime::FromParts({2024, 3, 5, 12, 0, 0, 0});
    faixa.protocolo = "135240000000099";
    Gravar(demo::NomeInutilizacao(Emitente(), faixa), demo::XmlInutilizacao(Emitente(), faixa));
  }

  // Every test imports through here, with two threads by default. Passing 0 threads reads one file
  // at a time and serves as the reference further down.
  ResultadoImportacao Importar(TipoXML tipo, bool itens = false, unsigned threads = 2) {
    return ImportarPastaXML(pasta_.Caminho(), tipo, itens, *cdsXML_, observador_, cancelar_,
                            threads);
  }

  // Returns the field as the table renders it as text, so money uses a comma decimal separator and
  // dates read day/month/year.
  std::string Campo(std::size_t linha, std::size_t campo) const {
    return cdsXML_->TextAt(linha, campo);
  }

  PastaTemporaria pasta_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::unique_ptr<WorkingTable> cdsXML_ = table::NovaTabelaXML();
  ObservadorDeTeste observador_;
  std::atomic<bool> cancelar_{false};
};

// Only names ending in .xml, in any letter case, are taken, and hidden names count. Entries are
// listed in byte order: ".oculto.Xml" comes first because '.' sorts before letters, and "a.xml"
// sorts before "b.XML".
TEST_F(Importacao, ReadsEveryXmlEntryInAnyCaseInNameOrder) {
  Gravar("b.XML", demo::XmlCFeSAT(Emitente(), CFe(2)));
  Gravar("a.xml", demo::XmlCFeSAT(Emitente(), CFe(1)));
  Gravar(".oculto.Xml", demo::XmlCFeSAT(Emitente(), CFe(3)));
  Gravar("c.xml.bak", "não é lido");
  Gravar("d.txt", "não é lido");
  Gravar("e.xmlx", "não é lido");
  EXPECT_EQ(ListarEntradasXML(CaminhoDaPasta(pasta_.Caminho())),
            (std::vector<std::string>{".oculto.Xml", "a.xml", "b.XML"}));

  // The hidden file holds the CF-e numbered 3, so row 0 has number 3 and row 1 the CF-e numbered
  // 1. Rows follow name order, not document number.
  ASSERT_EQ(Importar(TipoXML::SAT).fim, FimImportacao::Completa);
  ASSERT_EQ(cdsXML_->RowCount(), 3u);
  EXPECT_EQ(observador_.Contar("eventos"), 3u) << "one event point after each file";
  EXPECT_EQ(Campo(0, X::Numero), "3");
  EXPECT_EQ(Campo(1, X::Numero), "1");
  EXPECT_EQ(Campo(1, X::Chave), CFe(1).chave);
  EXPECT_EQ(Campo(1, X::Valor), "12,34");
  EXPECT_EQ(Campo(1, X::DataEmis), "05/03/2024");
  EXPECT_EQ(Campo(1, X::HoraEmis), "10:15:30");
  EXPECT_EQ(Campo(1, X::SerieSAT), "900000001");
  // CF-e rows leave the situation and the protocol empty; only the NFC-e cases below fill them.
  EXPECT_EQ(Campo(1, X::Situacao), "");
  EXPECT_EQ(Campo(1, X::Protocolo), "");
}

// A directory whose name ends in .xml is still listed as an entry. Reading it fails, which ends
// the import with an error that names the entry.
TEST_F(Importacao, ASubfolderNamedXmlFailsAsAnUnreadableFile) {
  fs::create_directories(pasta_ / "pasta.xml");
  const ResultadoImportacao resultado = Importar(TipoXML::SAT);
  EXPECT_EQ(resultado.fim, FimImportacao::Erro);
  EXPECT_TRUE(resultado.mensagem.starts_with("Erro na importação: XML( pasta.xml ) | Erro: "))
      << resultado.mensagem;
}

TEST_F(Importacao, AProcNFeWithoutAnNFeSaysThereIsNoNFe) {
  const std::string completa = demo::XmlNFCe(Emitente(), NFCe(10, {Item(1, 100)}));
  // Empty content, binary garbage and an XML cut in half must all give the same fixed kSemNFe
  // message, not a parser error.
  for (const std::string& conteudo :
       {std::string(), std::string("lixo \x01\x02"), completa.substr(0, completa.size() / 2)}) {
    Gravar("a-procNFe.xml", conteudo);
    // The table is recreated on each pass, so every failing import starts from an empty table.
    cdsXML_->Create();
    const ResultadoImportacao resultado = Importar(TipoXML::NFCe);
    EXPECT_EQ(resultado.fim, FimImportacao::Erro);
    EXPECT_EQ(resultado.mensagem,
              "Erro na importação: XML( a-procNFe.xml ) | Erro: " + std::string(kSemNFe));
  }
}

// For NFC-e the authorised name must end exactly in "-procNFe.xml". A lower-case "-procnfe" copy
// and "outro.xml" are skipped, unlike the SAT import, which takes any .xml.
TEST_F(Importacao, NFCeReadsOnlyTheKnownNamesInTheirExactCase) {
  const demo::DocumentoDemo documento = NFCe(10, {Item(1, 500)});
  GravarNFCe(documento);
  Gravar(documento.chave + "-procnfe.xml", demo::XmlNFCe(Emitente(), NFCe(11, {})));
  Gravar("outro.xml", "não é lido");
  // Cancellations are read by name only: a folder of that name is not read.
  fs::create_directories(pasta_ / "3524-procCancNFe.xml");

  ASSERT_EQ(Importar(TipoXML::NFCe).fim, FimImportacao::Completa);
  ASSERT_EQ(cdsXML_->RowCount(), 1u);
  EXPECT_EQ(Campo(0, X::Chave), documento.chave);
  // An authorised document with no cancellation file gets "Transmitida". Item amounts are in
  // cents: Item(1, 500) gives a Valor of "5", and whole values show no decimals.
  EXPECT_EQ(Campo(0, X::Situacao), "Transmitida");
  EXPECT_EQ(Campo(0, X::Valor), "5");
  EXPECT_EQ(Campo(0, X::Codigo_Prod), "") << "item fields only with item lines";

  // Unlike the cancellation-named folder above, a folder carrying an authorised NFC-e name is
  // read, and the import fails.
  fs::create_directories(pasta_ / "x-procNFe.xml");
  cdsXML_->Create();
  EXPECT_EQ(Importar(TipoXML::NFCe).fim, FimImportacao::Erro);
}

TEST_F(Importacao, EachItemMakesARowWithTheDataOfItsProduct) {
  demo::DocumentoDemo documento =
      NFCe(10, {Item(1001, 250, "102"), Item(2002, 1000, "500"), Item(3003, 75)});
  // Currency units are ten-thousandths: 500 units show as "0,05" in Desconto_Prod and 2500 units
  // as "0,25" in Acrescimo_Prod.
  documento.itens[1].desconto = Currency::FromUnits(500);
  documento.itens[1].outros = Currency::FromUnits(2500);
  std::string xml = demo::XmlNFCe(Emitente(), documento);
  // 19 is the length of "<cProd>3003</cProd>" (7 + 4 + 8), so exactly that element becomes a code
  // with letters. Row 2 then shows it as 0.
  xml.replace(xml.find("<cProd>3003</cProd>"), 19, "<cProd>AB3</cProd>");
  Gravar(demo::NomeNFCeAutorizada(documento), xml);

  ASSERT_EQ(Importar(TipoXML::NFCe, true).fim, FimImportacao::Completa);
  ASSERT_EQ(cdsXML_->RowCount(), 3u);
  for (std::size_t linha = 0; linha < 3; ++linha) {
    EXPECT_EQ(Campo(linha, X::Chave), documento.chave);
    // Every item row repeats the document's fields. Here the total is 13,25, from 250 + 1000 + 75
    // cents.
    EXPECT_EQ(Campo(linha, X::Valor), "13,25");
    EXPECT_EQ(Campo(linha, X::Numero), "10");
  }
  EXPECT_EQ(Campo(0, X::Codigo_Prod), "1001");
  EXPECT_EQ(Campo(0, X::CST_CSOSN), "102");
  EXPECT_EQ(Campo(1, X::Codigo_Prod), "2002");
  EXPECT_EQ(Campo(1, X::CFOP_Prod), "5102");
  EXPECT_EQ(Campo(1, X::CST_CSOSN), "500");
  EXPECT_EQ(Campo(1, X::Bruto_Prod), "10");
  EXPECT_EQ(Campo(1, X::Desconto_Prod), "0,05");
  EXPECT_EQ(Campo(1, X::Acrescimo_Prod), "0,25");
  EXPECT_EQ(Campo(2, X::Codigo_Prod), "0") << "a code with letters";
}

// With crt 3 the item's own CST "60" is kept. With the default crt 1 the column holds Item's third
// argument, such as "102" and "500" above.
TEST_F(Importacao, TheNormalTaxRegimeKeepsTheCstOfTheItem) {
  demo::DocumentoDemo documento = NFCe(10, {Item(1, 100)});
  documento.itens[0].cst = "60";
  GravarNFCe(documento, 3);
  ASSERT_EQ(Importar(TipoXML::NFCe, true).fim, FimImportacao::Completa);
  EXPECT_EQ(Campo(0, X::CST_CSOSN), "60");
}

// Without items the document gives one row. When items are asked for, the same file fails with a
// message naming it, and the table is left empty.
TEST_F(Importacao, ADocumentWithoutItemsFailsWhenTheItemsAreAskedFor) {
  const demo::DocumentoDemo documento = NFCe(10, {});
  GravarNFCe(documento);
  ASSERT_EQ(Importar(TipoXML::NFCe, false).fim, FimImportacao::Completa);
  EXPECT_EQ(cdsXML_->RowCount(), 1u);

  cdsXML_->Create();
  const ResultadoImportacao resultado = Importar(TipoXML::NFCe, true);
  EXPECT_EQ(resultado.fim, FimImportacao::Erro);
  EXPECT_TRUE(resultado.mensagem.starts_with("Erro na importação: XML( " +
                                             demo::NomeNFCeAutorizada(documento) + " ) | Erro: "))
      << resultado.mensagem;
  EXPECT_EQ(cdsXML_->RowCount(), 0u);
}

// The cancellation reaches every row of its document, whether it is listed before the
// authorised file (as it is, in name order, for the same key) or after it.
TEST_F(Importacao, ACancellationMarksEveryRowOfItsKeyInAnyOrder) {
  // Document 10 has three items, so with items all three of its rows must turn "Cancelada".
  const demo::DocumentoDemo cancelada = NFCe(10, {Item(1, 100), Item(2, 200), Item(3, 300)});
  const demo::DocumentoDemo mantida = NFCe(11, {Item(4, 400)});
  GravarNFCe(cancelada);
  GravarNFCe(mantida);
  Gravar(demo::NomeCancelamentoNFCe(cancelada), demo::XmlCancelamentoNFCe(Emitente(), cancelada));
  // A cancellation listed after its document: a name that sorts last, same first 44 characters.
  const demo::DocumentoDemo depois = NFCe(12, {Item(5, 500)});
  GravarNFCe(depois);
  Gravar(depois.chave + "~procCancNFe.xml", demo::XmlCancelamentoNFCe(Emitente(), depois));
  // Checks the premise: for the same key the cancellation name sorts before the authorised one.
  // Document 10 thus has its cancellation met first, and document 12, whose '~' sorts after '-',
  // has it met last.
  ASSERT_LT(demo::NomeCancelamentoNFCe(cancelada), demo::NomeNFCeAutorizada(cancelada));

  for (const bool itens : {false, true}) {
    SCOPED_TRACE(itens ? "com itens" : "sem itens");
    cdsXML_->Create();
    ASSERT_EQ(Importar(TipoXML::NFCe, itens).fim, FimImportacao::Completa);
    // Situations are grouped by document number, so the checks do not depend on row order.
    std::map<std::string, std::vector<std::string>> situacoes;
    for (const Linha& linha : Linhas(*cdsXML_))
      situacoes[linha[X::Numero]].push_back(linha[X::Situacao]);
    // One row per document without items, one per item with them.
    const std::vector<std::string> canceladas(itens ? 3 : 1, "Cancelada");
    EXPECT_EQ(situacoes["10"], canceladas);
    EXPECT_EQ(situacoes["11"], std::vector<std::string>{"Transmitida"});
    EXPECT_EQ(situacoes["12"], std::vector<std::string>{"Cancelada"});
  }
}

TEST_F(Importacao, AVoidingMakesOneRowPerNumber) {
  // A range from 10 to 12 must give three rows, numbered 10, 11 and 12, all sharing one key.
  GravarInutilizacao(10, 12);
  ASSERT_EQ(Importar(TipoXML::NFCe).fim, FimImportacao::Completa);
  const auto linhas = Linhas(*cdsXML_);
  ASSERT_EQ(linhas.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(linhas[i][X::Numero], std::to_string(10 + i));
    // The request Id without its "ID": state, year, CNPJ, model, series, first and last number.
    EXPECT_EQ(linhas[i][X::Chave], std::string("35") + "24" + "20480551000196" + "65" + "001" +
                                       "000000010" + "000000012");
    EXPECT_EQ(linhas[i][X::Valor], "0");
    EXPECT_EQ(linhas[i][X::Protocolo], "135240000000099");
    // Voided rows do not use the receipt time set in GravarInutilizacao. The emission fields show
    // the table's base date and midnight.
    EXPECT_EQ(linhas[i][X::DataEmis], "30/12/1899");
    EXPECT_EQ(linhas[i][X::HoraEmis], "00:00:00");
    EXPECT_EQ(linhas[i][X::Situacao], "Inutilizada");
  }
}

TEST_F(Importacao, AnEmptyVoidingGivesOneRowOfNumberZero) {
  // A voiding file with no range in its XML still gives one row, with number 0 and an empty key,
  // not an error.
  Gravar("nada-procInutNFe.xml", "<?xml version=\"1.0\"?><outro/>");
  ASSERT_EQ(Importar(TipoXML::NFCe).fim, FimImportacao::Completa);
  ASSERT_EQ(cdsXML_->RowCount(), 1u);
  EXPECT_EQ(Campo(0, X::Numero), "0");
  EXPECT_EQ(Campo(0, X::Chave), "");
  EXPECT_EQ(Campo(0, X::Situacao), "Inutilizada");
}

TEST_F(Importacao, AnInvertedOrTooLargeRangeStopsTheImportWithAClearMessage) {
  struct Caso {
    int inicial;
    int final;
    std::string trecho;
  };
  // 12 to 10 is inverted. 1 to 2'000'000 covers 2,000,000 numbers, twice the 1,000,000 limit named
  // in the message.
  for (const Caso& caso : {Caso{12, 10,
                                "a inutilização vai do número 12 ao 10: o número final "
                                "é menor que o inicial"},
                           Caso{1, 2'000'000,
                                "a inutilização vai do número 1 ao 2000000 "
                                "(2000000 números), mais que o máximo de 1000000"}}) {
    SCOPED_TRACE(caso.trecho);
    // The folder is emptied so each case imports only its own range.
    fs::remove_all(pasta_.Caminho());
    fs::create_directories(pasta_.Caminho());
    GravarInutilizacao(caso.inicial, caso.final);
    cdsXML_->Create();
    const ResultadoImportacao resultado = Importar(TipoXML::NFCe);
    EXPECT_EQ(resultado.fim, FimImportacao::Erro);
    EXPECT_TRUE(resultado.mensagem.starts_with("Erro na importação: XML( "));
    // The generated file name is not rebuilt here, so only its "-procInutNFe.xml" ending and the
    // reason are matched.
    EXPECT_NE(resultado.mensagem.find("-procInutNFe.xml ) | Erro: " + caso.trecho),
              std::string::npos)
        << resultado.mensagem;
    EXPECT_EQ(cdsXML_->RowCount(), 0u);
  }
}

TEST_F(Importacao, AFolderThatDoesNotExistIsAnImportError) {
  // ImportarPastaXML is called directly without a thread count. A missing folder gives a message
  // that quotes the path.
  const fs::path ausente = pasta_ / "ausente";
  const ResultadoImportacao resultado =
      ImportarPastaXML(ausente, TipoXML::SAT, false, *cdsXML_, observador_, cancelar_);
  EXPECT_EQ(resultado.fim, FimImportacao::Erro);
  EXPECT_EQ(resultado.mensagem, "Erro na importação: não foi possível ler a pasta dos XML \"" +
                                    ausente.string() +
                                    "\": a pasta não existe. Verifique o local dos XML.");
}

// Reading ahead on several threads changes nothing of the rows, their order, the first error
// or what a cancel leaves, for NFC-e and for CF-e.
TEST_F(Importacao, ReadingAheadGivesTheSameResultAsReadingInSequence) {
  // Both kinds go through the same checks. The demo store writes 60 documents of the tested kind
  // and no sales.
  for (const TipoXML tipo : {TipoXML::NFCe, TipoXML::SAT}) {
    SCOPED_TRACE(tipo == TipoXML::SAT ? "SAT" : "NFC-e");
    // Clears whatever the previous kind left in the folder.
    for (const auto& entrada : fs::directory_iterator(pasta_.Caminho())) fs::remove_all(entrada);
    demo::ParametrosDemo parametros;
    parametros.documentosNFCe = tipo == TipoXML::NFCe ? 60 : 0;
    parametros.vendasNFCe = 0;
    parametros.documentosSAT = tipo == TipoXML::SAT ? 60 : 0;
    parametros.vendasSAT = 0;
    const demo::LojaDemo loja = demo::PlanejarLoja(parametros);
    const fs::path outra = pasta_ / "outra";
    // GravarPastasXML takes the NFC-e folder first and the SAT folder second. The tested kind goes
    // to pasta_, and the other kind goes to "outra", which is removed at once.
    if (tipo == TipoXML::NFCe) {
      demo::GravarPastasXML(loja, pasta_.Caminho(), outra);
    } else {
      demo::GravarPastasXML(loja, outra, pasta_.Caminho());
    }
    fs::remove_all(outra);

    // Each run resets the table, the cancel flag and the observer's records. When cancelarNoEvento
    // is above zero, the observer's hook sets the cancel flag once "eventos" reaches that count.
    const auto importar = [&](unsigned threads, std::size_t cancelarNoEvento) {
      cdsXML_->Create();
      cancelar_ = false;
      observador_.registros.clear();
      observador_.aoRegistrar = {};
      if (cancelarNoEvento > 0) {
        observador_.aoRegistrar = CancelarNo(cancelar_, observador_, "eventos", cancelarNoEvento);
      }
      const ResultadoImportacao resultado = Importar(tipo, true, threads);
      return std::make_tuple(resultado.fim, resultado.mensagem, Linhas(*cdsXML_));
    };

    // With zero threads files are read one at a time. Its whole result (end, message and rows) is
    // what 2 and 7 threads must match exactly.
    const auto sequencia = importar(0, 0);
    ASSERT_EQ(std::get<0>(sequencia), FimImportacao::Completa) << std::get<1>(sequencia);
    // Items are asked for, so the 60 documents give at least 60 rows.
    EXPECT_GE(std::get<2>(sequencia).size(), 60u);
    EXPECT_EQ(importar(2, 0), sequencia);
    EXPECT_EQ(importar(7, 0), sequencia);

    // A cancel at the 25th event must leave the same end, message and rows with 3 threads as it
    // does in sequence.
    const auto cancelada = importar(0, 25);
    EXPECT_EQ(std::get<0>(cancelada), FimImportacao::Cancelada);
    EXPECT_EQ(importar(3, 25), cancelada);

    // Files read together with others that cannot be: the first failure in name order stops
    // the import, with the message reading one file at a time gives.
    std::vector<std::string> nomes;
    for (const auto& entrada : fs::directory_iterator(pasta_.Caminho())) {
      nomes.push_back(entrada.path().filename().string());
    }
    std::sort(nomes.begin(), nomes.end());
    // Right after the file it is named from.
    const auto depoisDe = [&](const std::string& nome) {
      return pasta_.Caminho() / (nome.substr(0, nome.size() - 4) + "a.xml");
    };
    // nomes[30] and nomes[40] are the 31st and 41st names. A directory and a named pipe are placed
    // right after them, among readable files.
    const fs::path pasta = depoisDe(nomes[30]);
    const fs::path pipe = depoisDe(nomes[40]);
    // mkfifo returns 0 on success, so the test stops if the pipe cannot be made.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(pasta);
    // The directory sorts earlier, so it is the first failure. Once it is removed the pipe becomes
    // the first, and both runs must report the same entry.
    for (const fs::path& primeiro : {pasta, pipe}) {
      const auto falha = importar(0, 0);
      EXPECT_EQ(std::get<0>(falha), FimImportacao::Erro);
      EXPECT_NE(std::get<1>(falha).find(primeiro.filename().string()), std::string::npos)
          << std::get<1>(falha);
      EXPECT_EQ(importar(2, 0), falha);
      fs::remove(primeiro);
    }
  }
}

TEST(CodigoDoProduto, OnlyADecimalIntegerGivesItsValueElseZero) {
  // A sign followed by decimal digits is the only form that parses, and leading zeros are
  // accepted. Letters, an empty text, a leading space, a decimal point, a lone or doubled sign,
  // and 2147483648 (one past the int maximum) all give 0.
  const std::pair<const char*, int> casos[] = {
      {"123", 123}, {"00042", 42},     {"-5", -5}, {"+7", 7},  {"12A", 0}, {"A12", 0}, {"", 0},
      {" 5", 0},    {"2147483648", 0}, {"1.5", 0}, {"+-5", 0}, {"++5", 0}, {"-", 0},
  };
  for (const auto& [texto, valor] : casos) EXPECT_EQ(CodigoDoProduto(texto), valor) << texto;
}

}  // namespace
}  // namespace ruz::engine
