// Reading for the conference only (TNotasFiscais::SomenteConferencia): every document reads, or
// fails with the same message, as it does read whole, and gives the same value to everything the
// conference and the access key take from it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "apoio.h"
#include "fiscal/nfe/notas_fiscais.h"

namespace ruz::fiscal::nfe {
namespace {

// What the import takes from a document, and what its key and ICMS codes are worked out from.
// The key, its numeric code and check digit are left out when `semCodigo`: a document without a
// numeric code gets a random one.
std::string Conferido(const NotaFiscal& nota, bool semCodigo) {
  const TNFe& nfe = nota.NFe;
  std::ostringstream s;
  // The key, cNF and cDV come first and only when codes are kept. This lets semCodigo drop exactly
  // the three values a random numeric code changes.
  if (!semCodigo) s << nfe.infNFe.ID << '|' << nfe.Ide.cNF << '|' << nfe.Ide.cDV << '|';
  // Dates go in as a day count, money as units and enums as ints, so two readings match only on
  // exact values. Alertas and the length of the kept XML are compared too.
  s << nfe.Ide.cUF << '|' << nfe.Ide.modelo << '|' << nfe.Ide.serie << '|' << nfe.Ide.nNF << '|'
    << nfe.Ide.dEmi.Days() << '|' << static_cast<int>(nfe.Ide.tpAmb) << '|'
    << static_cast<int>(nfe.Ide.tpEmis) << '|' << nfe.Emit.CNPJCPF << '|'
    << static_cast<int>(nfe.Emit.CRT) << '|' << nfe.Avulsa.CNPJ << '|'
    << nfe.Total.ICMSTot.vNF.Units() << '|' << nfe.procNFe.cStat << '|' << nfe.procNFe.chNFe << '|'
    << nfe.procNFe.xMotivo << '|' << nota.Alertas << '|' << nota.XMLOriginal.size();
  // One line per item, with its number, code, CFOP, amounts and ICMS situation. A change in
  // numbering or tax classification therefore changes the string.
  for (std::size_t i = 0; i < nfe.Det.Count(); ++i) {
    const TDetCollectionItem& det = nfe.Det.Items(i);
    s << "\n  " << det.Prod.nItem << '|' << det.Prod.cProd << '|' << det.Prod.CFOP << '|'
      << det.Prod.vProd.Units() << '|' << det.Prod.vDesc.Units() << '|' << det.Prod.vOutro.Units()
      << '|' << static_cast<int>(det.Imposto.ICMS.CST) << '|'
      << static_cast<int>(det.Imposto.ICMS.CSOSN);
  }
  return s.str();
}

// One load's outcome. erro stays empty when nothing was thrown, and each document is rendered
// twice: with and without its code.
struct Carga {
  std::string erro;
  std::vector<std::string> documentos;
  std::vector<std::string> semCodigo;
  std::string xNomeDoEmitente;  // read only when the document is read whole
};

// The documents are regenerated (second argument true). Any std::exception is caught and kept as
// text, so a failing reading is compared by its message. Whatever Count reports after a failure is
// still rendered.
Carga Carregar(const std::string& texto, bool somenteConferencia) {
  // A fresh default configuration for each load, so the whole reading and the conference reading
  // start from the same settings.
  const TConfiguracoesNFe configuracoes;
  TNotasFiscais notas(configuracoes);
  // Must be set before LoadFromString, since it decides how the text is read.
  notas.SomenteConferencia = somenteConferencia;
  Carga carga;
  try {
    notas.LoadFromString(texto, true);
  } catch (const std::exception& erro) {
    carga.erro = erro.what();
  }
  for (std::size_t i = 0; i < notas.Count(); ++i) {
    carga.documentos.push_back(Conferido(notas.GetItem(i), false));
    carga.semCodigo.push_back(Conferido(notas.GetItem(i), true));
  }
  // Only the first document's name is kept. It stays empty when nothing was loaded.
  if (notas.Count() > 0) carga.xNomeDoEmitente = notas.GetItem(0).NFe.Emit.xNome;
  return carga;
}

// The errors must be the same text, empty included. Comparison uses the full rendering when the
// whole reading is repeatable.
void Comparar(const std::string& texto, const std::string& caso) {
  const Carga inteira = Carregar(texto, false);
  const Carga conferencia = Carregar(texto, true);
  EXPECT_EQ(conferencia.erro, inteira.erro) << caso;
  // A second whole reading that differs from the first means a numeric code was drawn at random.
  // Only the renderings without key, cNF and cDV can then be expected to match.
  if (Carregar(texto, false).documentos == inteira.documentos) {
    EXPECT_EQ(conferencia.documentos, inteira.documentos) << caso;
  } else {
    EXPECT_EQ(conferencia.semCodigo, inteira.semCodigo) << caso;
  }
}

// `texto` with the first `trecho` replaced by `novo`.
std::string Trocar(std::string texto, const std::string& trecho, const std::string& novo) {
  // Only the first occurrence is replaced. A missing piece throws, so a changed fixture cannot
  // quietly make a case test nothing.
  const std::size_t p = texto.find(trecho);
  if (p == std::string::npos) throw std::runtime_error("trecho ausente: " + trecho);
  return texto.replace(p, trecho.size(), novo);
}

const char* const kFixtures[] = {"nfce-400-regime-normal.xml",    "nfce-400-sem-protocolo.xml",
                                 "nfce-400-simples-nacional.xml", "nfce-dois-documentos.xml",
                                 "nfce-id-divergente.xml",        "nfce-sem-cnf.xml",
                                 "nfe-200-demi-apostrofos.xml",   "nfe-310-dhemi-fuso.xml"};

// Each fixture's name is passed as the case label for the messages.
TEST(LeituraDaConferencia, EveryFixtureReadsAsWhole) {
  for (const char* nome : kFixtures) {
    Comparar(teste::LerArquivo(teste::Fixture(nome)), nome);
  }
}

// Real documents written by other systems, when the machine has them (RUZ_AMOSTRAS names a
// folder of copies).
TEST(LeituraDaConferencia, RealDocumentsReadAsWhole) {
  const char* amostras = std::getenv("RUZ_AMOSTRAS");
  // Skips rather than fails, since the folder exists only on some machines.
  if (amostras == nullptr || !std::filesystem::is_directory(amostras)) {
    GTEST_SKIP() << "RUZ_AMOSTRAS não aponta para uma pasta de documentos reais";
  }
  int lidos = 0;
  for (const auto& entrada : std::filesystem::directory_iterator(amostras)) {
    if (entrada.path().extension() != ".xml") continue;
    const std::string texto = teste::LerArquivo(entrada.path());
    // Files without an NFe element are not compared and not counted.
    if (texto.find("</NFe>") == std::string::npos) continue;
    Comparar(texto, entrada.path().filename().string());
    ++lidos;
  }
  // Requires at least one compared document, so a folder of other XML files does not pass
  // silently.
  EXPECT_GT(lidos, 0);
}

// Each change either makes the document fail somewhere the conference does not use, or
// changes a value it takes; the two readings must agree on both.
TEST(LeituraDaConferencia, FailuresAndAdjustedCodesAreThoseOfTheWholeReading) {
  const std::string base = teste::LerArquivo(teste::Fixture("nfce-400-regime-normal.xml"));
  struct Caso {
    const char* nome;
    const char* trecho;
    const char* novo;
    bool falha;
  };
  // falha says whether the whole reading must throw. The cases that do not fail must instead
  // change something the rendering takes, and the checks below confirm both.
  const Caso casos[] = {
      {"dhEmi inválida", "<dhEmi>2016-03-10T14:23:05-03:00</dhEmi>", "<dhEmi>2016-13-40</dhEmi>",
       true},
      {"dhSaiEnt inválida", "</dhEmi>", "</dhEmi><dhSaiEnt>amanhã</dhSaiEnt>", true},
      {"dhCont inválida", "</dhEmi>", "</dhEmi><dhCont>ontem</dhCont>", true},
      {"data de DI inválida", "</prod>", "<DI><nDI>1</nDI><dDI>2016-02-30x</dDI></DI></prod>",
       true},
      {"validade de medicamento inválida", "</prod>",
       "<med><nLote>1</nLote><dFab>2016-01-01</dFab><dVal>nunca</dVal></med></prod>", true},
      {"vencimento de duplicata inválido", "<pag>",
       "<cobr><fat><nFat>1</nFat></fat><dup><nDup>1</nDup><dVenc>x</dVenc></dup></cobr><pag>",
       true},
      {"competência do ISSQN inválida", "</total>",
       "<ISSQNtot><vServ>1.00</vServ><dCompet>2016-99-01</dCompet></ISSQNtot></total>", true},
      {"município do retTransp não numérico", "</transp>",
       "<retTransp><vServ>1.00</vServ><cMunFG>abc</cMunFG></retTransp></transp>", true},
      {"número de item não numérico", "nItem=\"2\"", "nItem=\"dois\"", true},
      {"referência inválida no emitente", "<xNome>MERCADO BOA COMPRA LTDA</xNome>",
       "<xNome>MERCADO &#xZZ; LTDA</xNome>", true},
      {"referência escrita com &amp; nas informações", "<infCpl>OBRIGADO",
       "<infCpl>&amp;#xQ;OBRIGADO", true},
      {"referência partida por quebra de linha num item", "<xProd>", "<xProd>&\r\n#xZZ;", true},
      {"duas falhas: vale a primeira", "</dhEmi>",
       "</dhEmi><dhSaiEnt>x</dhSaiEnt></ide><cobr><dup><dVenc>y</dVenc></dup></cobr><ide>", true},
      {"sem Id", "Id=\"NFe", "Xd=\"NFe", true},
      {"CST 00 passa a 41 retido", "<CST>00</CST>",
       "<CST>41</CST><vBCSTRet>1.00</vBCSTRet><vICMSSTRet>0.18</vICMSSTRet>", false},
      {"CST 00 passa a 10 com partilha", "<CST>00</CST>", "<CST>10</CST><UFST>SP</UFST>", false},
      {"CST 00 passa a 90 com base da operação própria", "<CST>00</CST>",
       "<CST>90</CST><pBCOp>50.00</pBCOp>", false},
      {"outro emitente", "<CNPJ>", "<CNPJ>1", false},
      {"outro regime", "<CRT>3</CRT>", "<CRT>1</CRT>", false},
  };
  const Carga original = Carregar(base, false);
  // The unchanged fixture must load cleanly, or no difference below could be put down to the
  // change.
  ASSERT_TRUE(original.erro.empty()) << original.erro;
  for (const Caso& caso : casos) {
    const std::string texto = Trocar(base, caso.trecho, caso.novo);
    const Carga inteira = Carregar(texto, false);
    EXPECT_EQ(!inteira.erro.empty(), caso.falha) << caso.nome << ": " << inteira.erro;
    if (!caso.falha) {
      // Makes sure the change reaches a compared value, so the agreement checked by Comparar means
      // something.
      EXPECT_NE(inteira.documentos, original.documentos) << caso.nome;
    }
    Comparar(texto, caso.nome);
  }
}

// Without any character reference the conference reading leaves out what it does not use;
// with one anywhere, the document is read whole.
TEST(LeituraDaConferencia, OnlyADocumentThatMayHoldACharacterReferenceIsReadWhole) {
  const std::string base = teste::LerArquivo(teste::Fixture("nfce-400-regime-normal.xml"));
  // Without any character reference, the conference reading skips the issuer's name and whole
  // reading fills it.
  EXPECT_EQ(Carregar(base, true).xNomeDoEmitente, "");
  EXPECT_EQ(Carregar(base, false).xNomeDoEmitente, "MERCADO BOA COMPRA LTDA");
  const std::string comReferencia = Trocar(base, "<infCpl>OBRIGADO", "<infCpl>&#x41;OBRIGADO");
  // A real reference, even in infCpl, makes the conference read the whole document.
  EXPECT_EQ(Carregar(comReferencia, true).xNomeDoEmitente, "MERCADO BOA COMPRA LTDA");
  const std::string comEComercial = Trocar(base, "<infCpl>OBRIGADO", "<infCpl>A &amp; B");
  // An escaped ampersand alone does not count as a reference.
  EXPECT_EQ(Carregar(comEComercial, true).xNomeDoEmitente, "");
}

// Random cuts, copies and insertions of pieces that fail or adjust something, so that groups
// go missing, repeat and nest where they should not.
TEST(LeituraDaConferencia, RandomlyDamagedDocumentsReadAsWhole) {
  const std::string bases[] = {teste::LerArquivo(teste::Fixture("nfce-400-regime-normal.xml")),
                               teste::LerArquivo(teste::Fixture("nfce-400-simples-nacional.xml"))};
  const std::vector<std::string> pecas = {"<dVenc>x</dVenc>",
                                          "<dup>",
                                          "</dup>",
                                          "<dhCont>1</dhCont>",
                                          "&#x",
                                          "&amp;#",
                                          "\r\n",
                                          "<det nItem=\"9\">",
                                          "</det>",
                                          "<prod>",
                                          "</prod>",
                                          "<ICMS>",
                                          "<CST>41</CST>",
                                          "<vBCSTRet>1</vBCSTRet>",
                                          "<UFST>MG</UFST>",
                                          "<DI>",
                                          "<dDI>2</dDI>",
                                          "</total>",
                                          "<retTransp>",
                                          "<cMunFG>x</cMunFG>",
                                          "</NFe>",
                                          "<NFe>",
                                          "<emit>",
                                          "</emit>"};
  // A fixed seed makes the 3000 variants the same on every run, so a failing variant number can be
  // reproduced.
  std::mt19937 gerador(20261213);
  for (int n = 0; n < 3000; ++n) {
    std::string texto = bases[n % 2];
    // Each variant gets one to four edits, applied one after another to the same text.
    for (int edicao = std::uniform_int_distribution<int>(1, 4)(gerador); edicao > 0; --edicao) {
      // The upper bound is the text's size, so insertions can land at the very end. A cut or copy
      // starting there takes nothing.
      std::uniform_int_distribution<std::size_t> posicao(0, texto.size());
      const std::size_t p = posicao(gerador);
      // 0 cuts up to 200 characters, 1 copies up to 300 characters from another random spot, and
      // the rest insert one of the pieces above.
      switch (std::uniform_int_distribution<int>(0, 2)(gerador)) {
        case 0:
          texto.erase(p, std::uniform_int_distribution<std::size_t>(1, 200)(gerador));
          break;
        case 1: {
          const std::size_t de = posicao(gerador);
          texto.insert(
              p, texto.substr(de, std::uniform_int_distribution<std::size_t>(1, 300)(gerador)));
          break;
        }
        default:
          texto.insert(
              p, pecas[std::uniform_int_distribution<std::size_t>(0, pecas.size() - 1)(gerador)]);
      }
    }
    ASSERT_NO_FATAL_FAILURE(Comparar(texto, "variante " + std::to_string(n)));
    // Stops at the first variant that fails, so one damage pattern does not flood the output.
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace ruz::fiscal::nfe
