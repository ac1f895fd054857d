// Complete reading of a folder: documents told by their content whatever their names, their
// situations, cancellations in any order, sub-folders and ZIP archives, and what becomes a
// finding instead of stopping the import.

#include "engine/importacao_completa.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "apoio_reconciliacao.h"
#include "demo/xml_fiscal.h"
#include "demo/zip_demo.h"
#include "documentos_de_teste.h"
#include "engine/linhas_xml.h"
#include "engine/origens.h"
#include "fiscal/arquivo_texto.h"
#include "table/tabelas.h"

namespace ruz::engine {
namespace {

using namespace teste;
using table::TipoOcorrencia;
using X = table::CamposXML;

// The cancellation's return of an event text, to append to an authorised document.
std::string RetornoDoEvento(const std::string& evento) {
  const std::size_t de = evento.find("<retEvento");
  // The length runs from "<retEvento" to the end of "</retEvento>", whose 12 characters are added:
  // with the opening tag at 100 and the closing tag at 400, the part taken is 312 characters long,
  // from 100 to 411.
  return evento.substr(de, evento.find("</retEvento>") + 12 - de);
}

// A document with its protocol's part appended, as some emitters keep a cancelled note.
std::string ComEventoAnexado(std::string nfe, const std::string& evento) {
  // Inserted before the last "</nfeProc>", so the return ends up inside the document's root
  // element.
  nfe.insert(nfe.rfind("</nfeProc>"), RetornoDoEvento(evento));
  return nfe;
}

// Number -> situations of its rows, in table order.
using PorNumero = std::map<std::string, std::vector<std::string>>;

class LeituraCompleta : public ::testing::Test {
 protected:
  void Gravar(const std::string& nome, const std::string& conteudo) {
    // Names may hold folders ("m/...", "Autorizados/2024/03/b.XML"), which must exist before the
    // file is written.
    fs::create_directories((pasta_ / nome).parent_path());
    GravarArquivo(pasta_ / nome, conteudo);
  }
  std::string Nfce(const demo::DocumentoDemo& documento) const {
    return demo::XmlNFCe(Emitente(), documento);
  }

  ResultadoImportacao Importar(TipoXML tipo, bool itens = false, const fs::path& origem = {}) {
    // Each import starts from a new, empty table, so a test that imports twice checks only the
    // second run's rows.
    cdsXML_ = table::NovaTabelaXML();
    cdsXML_->Create();
    // An empty `origem` means the test's own folder.
    return ImportarPastaCompleta(origem.empty() ? pasta_.Caminho() : origem, tipo, itens, *cdsXML_,
                                 complemento_, observador_, cancelar_, 2);
  }

  PorNumero Situacoes() const {
    PorNumero situacoes;
    for (const Linha& linha : Linhas(*cdsXML_)) {
      // With items read, a document has one row per item, so a number maps to several situations.
      situacoes[linha[X::Numero]].push_back(linha[X::Situacao]);
    }
    return situacoes;
  }

  // "kind file" of every finding, in order.
  std::vector<std::string> Ocorrencias() const {
    std::vector<std::string> ocorrencias;
    for (const table::Ocorrencia& o : complemento_.ocorrencias) {
      ocorrencias.push_back(std::string(table::CodigoDoTipo(o.tipo)) + " " + o.arquivo);
    }
    return ocorrencias;
  }

  PastaTemporaria pasta_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::unique_ptr<table::WorkingTable> cdsXML_;
  table::ComplementoDaComparacao complemento_;
  ObservadorDeTeste observador_;
  std::atomic<bool> cancelar_{false};
};

// The cases map protocol answers to situations: 100 and 150 give Transmitida, 101 Cancelada, 302
// and 110 Denegada, contingency with no protocol Contingencia, and 0 or 204 Sem protocolo with a
// finding. A homologation document gives no row, only a Homologacao finding.
TEST_F(LeituraCompleta, TheSituationOfAnNFCeComesFromItsProtocol) {
  struct Caso {
    int numero;
    int cStat;
    bool contingencia;
    bool homologacao;
    const char* situacao;  // nullptr: no row
  };
  const Caso casos[] = {
      {1, 100, false, false, "Transmitida"}, {2, 150, false, false, "Transmitida"},
      {3, 101, false, false, "Cancelada"},   {4, 302, false, false, "Denegada"},
      {5, 110, false, false, "Denegada"},    {6, 0, true, false, "Contingencia"},
      {7, 0, false, false, "Sem protocolo"}, {8, 204, false, false, "Sem protocolo"},
      {9, 100, false, true, nullptr},
  };
  PorNumero esperadas;
  for (const Caso& caso : casos) {
    demo::DocumentoDemo documento = NFCe(caso.numero, {Item(1, 100)}, caso.contingencia);
    documento.cStat = caso.cStat;
    documento.homologacao = caso.homologacao;
    // Any name: the content says what the file is.
    Gravar("nota" + std::to_string(caso.numero) + ".xml", Nfce(documento));
    // A null situation keeps the number out of the expected map, so any row for it fails the test.
    if (caso.situacao != nullptr) esperadas[std::to_string(caso.numero)] = {caso.situacao};
  }

  ASSERT_EQ(Importar(TipoXML::NFCe).fim, FimImportacao::Completa);
  EXPECT_EQ(Situacoes(), esperadas);
  EXPECT_EQ(Ocorrencias(),
            (std::vector<std::string>{"SemProtocolo nota7.xml", "SemProtocolo nota8.xml",
                                      "Homologacao nota9.xml"}));
}

// Cancellations come as event files sorting before ("a-") and after ("z-") the documents in "m/",
// as a return appended to the document, as a substitution, as rejected or unanswered events, for a
// document that is not in the folder, and in the layout older than events.
TEST_F(LeituraCompleta, CancellationsReachEveryRowInAnyOrder) {
  const demo::DocumentoDemo depois = NFCe(1, {Item(1, 100), Item(2, 200)});
  const demo::DocumentoDemo antes = NFCe(2, {Item(3, 300)});
  const demo::DocumentoDemo anexado = NFCe(3, {Item(4, 400)});
  const demo::DocumentoDemo substituida = NFCe(4, {Item(5, 500)});
  const demo::DocumentoDemo recusado = NFCe(5, {Item(6, 600)});
  const demo::DocumentoDemo semRetorno = NFCe(6, {Item(7, 700)});
  const demo::DocumentoDemo mantida = NFCe(7, {Item(8, 800)});
  const demo::DocumentoDemo ausente = NFCe(8, {Item(9, 900)});
  for (const auto* documento : {&depois, &antes, &recusado, &semRetorno, &mantida, &substituida}) {
    Gravar("m/" + demo::NomeNFCeAutorizada(*documento), Nfce(*documento));
  }
  Gravar("z-cancelamento.xml", demo::XmlCancelamentoNFCe(Emitente(), depois));
  Gravar("a-cancelamento.xml", demo::XmlCancelamentoNFCe(Emitente(), antes));
  Gravar("m/" + demo::NomeNFCeAutorizada(anexado),
         ComEventoAnexado(Nfce(anexado), demo::XmlCancelamentoNFCe(Emitente(), anexado)));
  demo::EventoDemo substituicao;
  // Event 110112 with a substitute key: the substituted document ends up Cancelada, and the
  // finding must name the substitute's key.
  substituicao.tipo = 110112;
  substituicao.chaveSubstituta = mantida.chave;
  Gravar("evento-110112.xml", demo::XmlCancelamentoNFCe(Emitente(), substituida, substituicao));
  demo::EventoDemo rejeitado;
  // A rejected event (cStat 573) does not cancel: document 5 stays Transmitida, and the file
  // becomes a NaoRegistrado finding.
  rejeitado.cStat = 573;
  Gravar("evento-573.xml", demo::XmlCancelamentoNFCe(Emitente(), recusado, rejeitado));
  demo::EventoDemo pedido;
  pedido.comRetorno = false;
  Gravar("evento-sem-retorno.xml", demo::XmlCancelamentoNFCe(Emitente(), semRetorno, pedido));
  Gravar("evento-de-outra-pasta.xml", demo::XmlCancelamentoNFCe(Emitente(), ausente));
  // The cancellation of the layouts before events, read by its key and not by its name.
  Gravar("antigo.xml", "<procCancNFe versao=\"2.00\"><cancNFe><infCanc><chNFe>" + mantida.chave +
                           "</chNFe></infCanc></cancNFe><retCancNFe><infCanc><tpAmb>1</tpAmb>"
                           "<cStat>220</cStat><xMotivo>Rejeicao: NF-e autorizada ha mais de 7 "
                           "dias</xMotivo><chNFe>" +
                           mantida.chave + "</chNFe></infCanc></retCancNFe></procCancNFe>");

  // With items document 1 has two rows, one per item, and the cancellation must reach both.
  for (const bool itens : {false, true}) {
    SCOPED_TRACE(itens ? "com itens" : "sem itens");
    ASSERT_EQ(Importar(TipoXML::NFCe, itens).fim, FimImportacao::Completa);
    const std::vector<std::string> canceladas(itens ? 2 : 1, "Cancelada");
    EXPECT_EQ(Situacoes(), (PorNumero{{"1", canceladas},
                                      {"2", {"Cancelada"}},
                                      {"3", {"Cancelada"}},
                                      {"4", {"Cancelada"}},
                                      {"5", {"Transmitida"}},
                                      {"6", {"Transmitida"}},
                                      {"7", {"Transmitida"}}}));
    EXPECT_EQ(Ocorrencias(),
              (std::vector<std::string>{"NaoRegistrado antigo.xml", "NaoRegistrado evento-573.xml",
                                        "NaoRegistrado evento-sem-retorno.xml",
                                        "Substituicao evento-110112.xml",
                                        "SemDocumento evento-de-outra-pasta.xml"}));
    // Index 3 is the Substituicao finding in the expected list above.
    const table::Ocorrencia& troca = complemento_.ocorrencias[3];
    EXPECT_EQ(troca.chave, substituida.chave);
    EXPECT_NE(troca.texto.find(mantida.chave), std::string::npos) << troca.texto;
  }
}

TEST_F(LeituraCompleta, SubfoldersZipArchivesAndWhatIsNotRead) {
  const demo::DocumentoDemo solta = NFCe(1, {Item(1, 100)});
  const demo::DocumentoDemo funda = NFCe(2, {Item(2, 200)});
  const demo::DocumentoDemo compactada = NFCe(3, {Item(3, 300)});
  const demo::DocumentoDemo cancelada = NFCe(4, {Item(4, 400)});
  Gravar("a.xml", Nfce(solta));
  // A folder three levels deep and an upper-case ".XML" extension are both read.
  Gravar("Autorizados/2024/03/b.XML", Nfce(funda));
  // A file that is not XML is skipped and gives no finding.
  Gravar("c.txt", "não é lido");
  // Cut to 900 bytes, the document cannot be parsed and becomes an ArquivoIlegivel finding instead
  // of stopping the import.
  Gravar("d-quebrado.xml", Nfce(solta).substr(0, 900));
  // Inside the archive: two documents and the cancellation of one of them are read; the text file
  // is skipped; a nested archive and a file one byte over kTamanhoMaximoArquivo become findings
  // named "mes.zip!entry".
  demo::GravarZip(pasta_ / "mes.zip",
                  {{"Autorizados/03/e.xml", Nfce(compactada)},
                   {"Autorizados/03/f.xml", Nfce(cancelada)},
                   {"Cancelados/g.xml", demo::XmlCancelamentoNFCe(Emitente(), cancelada)},
                   {"leia-me.txt", "não é lido"},
                   {"outro.zip", "PK"},
                   {"enorme.xml", std::string(fiscal::kTamanhoMaximoArquivo + 1, ' ')}});
  Gravar("h-nao-e-zip.zip", "nada de ZIP aqui");
  // A FIFO named like an XML file gives an ArquivoIlegivel finding, and the import must still
  // complete.
  ASSERT_EQ(::mkfifo((pasta_ / "i-pipe.xml").c_str(), 0600), 0);
  // A link back to the root: the import completes and each document still appears once.
  fs::create_directory_symlink(pasta_.Caminho(), pasta_ / "Autorizados" / "volta");

  ASSERT_EQ(Importar(TipoXML::NFCe).fim, FimImportacao::Completa);
  EXPECT_EQ(Situacoes(), (PorNumero{{"1", {"Transmitida"}},
                                    {"2", {"Transmitida"}},
                                    {"3", {"Transmitida"}},
                                    {"4", {"Cancelada"}}}));
  EXPECT_EQ(Ocorrencias(),
            (std::vector<std::string>{
                "ArquivoCompactado h-nao-e-zip.zip", "ArquivoIlegivel i-pipe.xml",
                "ArquivoCompactado mes.zip!outro.zip", "ArquivoCompactado mes.zip!enorme.xml",
                "ArquivoIlegivel d-quebrado.xml"}));

  // The folder field may name the archive itself.
  ASSERT_EQ(Importar(TipoXML::NFCe, false, pasta_ / "mes.zip").fim, FimImportacao::Completa);
  EXPECT_EQ(Situacoes(), (PorNumero{{"3", {"Transmitida"}}, {"4", {"Cancelada"}}}));
}

TEST_F(LeituraCompleta, RepeatedKeysOtherKindsAndAFolderThatDoesNotExist) {
  demo::DocumentoDemo semResposta = NFCe(1, {Item(1, 100)});
  // Two copies of one key: the first with no answer from the authority, the second authorised.
  semResposta.cStat = 0;
  demo::DocumentoDemo autorizada = semResposta;
  autorizada.cStat = 100;
  demo::DocumentoDemo outraChave = NFCe(1, {Item(2, 200)});
  // Same number 1 but a different numeric code, so a different key: a second row and a
  // NumeroRepetido finding.
  outraChave.codigoNumerico = 87654321;
  std::string chave;
  fiscal::GerarChave(chave, 35, outraChave.codigoNumerico, 65, 1, 1, 1, outraChave.emissao,
                     Emitente().cnpj);
  outraChave.chave = chave.substr(3);
  std::string modelo55 = Nfce(NFCe(9, {Item(9, 900)}));
  // 13 is the length of "<mod>65</mod>"; model 55 makes the file another kind of document for an
  // NFC-e import.
  modelo55.replace(modelo55.find("<mod>65</mod>"), 13, "<mod>55</mod>");

  Gravar("a-enviada.xml", Nfce(semResposta));
  Gravar("b-autorizada.xml", Nfce(autorizada));
  Gravar("c-outra-chave.xml", Nfce(outraChave));
  Gravar("d-cupom.xml", demo::XmlCFeSAT(Emitente(), CFe(5)));
  Gravar("e-nfe.xml", modelo55);
  // The "<NFe>" inside the XML comment must not make the file count as a document.
  Gravar("f-qualquer.xml", "<?xml version=\"1.0\"?><!-- <NFe> --><pedido><item/></pedido>");

  ASSERT_EQ(Importar(TipoXML::NFCe).fim, FimImportacao::Completa);
  EXPECT_EQ(cdsXML_->RowCount(), 2u) << "one row per key";
  EXPECT_EQ(Situacoes(), (PorNumero{{"1", {"Transmitida", "Transmitida"}}}))
      << "the copy the authority answered gives the situation";
  EXPECT_EQ(Ocorrencias(), (std::vector<std::string>{
                               "SemProtocolo a-enviada.xml", "ChaveRepetida b-autorizada.xml",
                               "NumeroRepetido c-outra-chave.xml", "OutroTipo d-cupom.xml",
                               "OutroTipo e-nfe.xml", "NaoEhDocumento f-qualquer.xml"}));
  // The repeated-key finding names the file that was read first.
  EXPECT_NE(complemento_.ocorrencias[1].texto.find("a-enviada.xml"), std::string::npos);
  // The NaoEhDocumento finding quotes the file's content.
  EXPECT_NE(complemento_.ocorrencias.back().texto.find("<pedido>"), std::string::npos);

  // A missing folder ends the import with Erro and a message, not with findings.
  const ResultadoImportacao semPasta = Importar(TipoXML::NFCe, false, pasta_ / "nao-existe");
  EXPECT_EQ(semPasta.fim, FimImportacao::Erro);
  EXPECT_NE(semPasta.mensagem.find("a pasta não existe"), std::string::npos);
}

TEST_F(LeituraCompleta, ACancellationReceiptCancelsTheReceiptAndOnlyItsNumberIsKept) {
  const demo::DocumentoDemo mantido = CFe(5001);
  const demo::DocumentoDemo cancelado = CFe(5002);
  demo::DocumentoDemo recibo = CFe(5003);
  // The "AD" and "ADC" prefixes follow how SAT files are named; the content still decides what
  // each file is.
  Gravar("AD" + mantido.chave + ".xml", demo::XmlCFeSAT(Emitente(), mantido));
  Gravar("AD" + cancelado.chave + ".xml", demo::XmlCFeSAT(Emitente(), cancelado));
  Gravar("ADC" + recibo.chave + ".xml", demo::XmlCancelamentoCFe(Emitente(), cancelado, recibo));
  Gravar("nfce.xml", Nfce(NFCe(1, {Item(1, 100)})));

  ASSERT_EQ(Importar(TipoXML::SAT).fim, FimImportacao::Completa);
  EXPECT_EQ(Situacoes(), (PorNumero{{"5001", {"Transmitida"}}, {"5002", {"Cancelada"}}}));
  ASSERT_EQ(complemento_.cuponsDeCancelamento.size(), 1u);
  // The receipt is kept with its own key, the key it cancels, its number 5003 and the equipment
  // serial 900000001, and it gives no row of its own.
  EXPECT_EQ(complemento_.cuponsDeCancelamento[0],
            (table::CupomDeCancelamento{recibo.chave, cancelado.chave, 5003, 900000001}));
  EXPECT_EQ(Ocorrencias(), std::vector<std::string>{"OutroTipo nfce.xml"});
}

TEST_F(LeituraCompleta, ACancelBeforeADocumentStopsTheImport) {
  for (int numero = 1; numero <= 5; ++numero) {
    Gravar(std::to_string(numero) + ".xml", Nfce(NFCe(numero, {Item(1, 100)})));
  }
  // Sets the cancel flag when the second "eventos" record is written; the import then stops before
  // the next document, with two rows read.
  observador_.aoRegistrar = CancelarNo(cancelar_, observador_, "eventos", 2);
  ASSERT_EQ(Importar(TipoXML::NFCe).fim, FimImportacao::Cancelada);
  EXPECT_EQ(cdsXML_->RowCount(), 2u);
}

// Real documents written by other systems, when the machine has them (RUZ_AMOSTRAS names their
// folder), read from a copy as a user's folder would be. Among them one NFC-e comes in three
// files (a bare copy, the authorised one, and one with its cancellation's return appended).
TEST_F(LeituraCompleta, CancelledRealDocumentsComeOutCancelled) {
  // Without the variable, or if it names no folder, the test is skipped.
  const char* amostras = std::getenv("RUZ_AMOSTRAS");
  if (amostras == nullptr || !fs::is_directory(amostras)) {
    GTEST_SKIP() << "RUZ_AMOSTRAS não aponta para uma pasta de documentos reais";
  }
  for (const fs::directory_entry& entrada : fs::directory_iterator(amostras)) {
    if (TemExtensao(entrada.path().filename().string(), ".xml")) {
      // Only ".xml" files are copied into the test's folder, so the samples themselves are never
      // changed.
      fs::copy_file(entrada.path(), pasta_ / entrada.path().filename().string());
    }
  }
  ASSERT_EQ(Importar(TipoXML::NFCe).fim, FimImportacao::Completa);
  const PorNumero situacoes = Situacoes();
  ASSERT_TRUE(situacoes.contains("1305"));
  // Every row of the document from the three files must be Cancelada, whichever copy is read
  // first.
  for (const std::string& situacao : situacoes.at("1305")) EXPECT_EQ(situacao, "Cancelada");
  EXPECT_EQ(situacoes.at("7"), std::vector<std::string>{"Transmitida"});
}

TEST(LinhasXML, VoidingsHaveALimitPerRangeAndPerRun) {
  auto cdsXML = table::NovaTabelaXML();
  cdsXML->Create();
  // A range from 10 to 19 holds 10 numbers.
  const InutilizacaoLida faixa{"chave", "protocolo", 10, 19};
  std::int64_t jaInutilizados = kMaximoNumerosInutilizados - 9;
  // With only 9 numbers left under the per-run limit, the 10 do not fit: it throws, and the
  // counter stays as it was.
  EXPECT_THROW(AcrescentarInutilizacao(*cdsXML, faixa, jaInutilizados), LimiteDeInutilizacoes);
  EXPECT_EQ(jaInutilizados, kMaximoNumerosInutilizados - 9);
  // With exactly 10 left the range fits: the counter reaches the limit and one row is added per
  // number.
  jaInutilizados = kMaximoNumerosInutilizados - 10;
  AcrescentarInutilizacao(*cdsXML, faixa, jaInutilizados);
  EXPECT_EQ(jaInutilizados, kMaximoNumerosInutilizados);
  EXPECT_EQ(cdsXML->RowCount(), 10u);

  const InutilizacaoLida invertida{"chave", "protocolo", 19, 10};
  // A range that runs backwards is invalid whatever room is left.
  EXPECT_THROW(AcrescentarInutilizacao(*cdsXML, invertida, jaInutilizados), FaixaInvalida);
  const InutilizacaoLida longa{"chave", "protocolo", 1, kMaximoNumerosPorInutilizacao + 1};
  jaInutilizados = 0;
  // A single range longer than kMaximoNumerosPorInutilizacao is invalid even with an empty
  // counter, and neither failure adds rows.
  EXPECT_THROW(AcrescentarInutilizacao(*cdsXML, longa, jaInutilizados), FaixaInvalida);
  EXPECT_EQ(cdsXML->RowCount(), 10u);
}

}  // namespace
}  // namespace ruz::engine
