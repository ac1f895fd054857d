/*
 * Loads NF-e and NFC-e texts from fixtures, strings and streams into the NotasFiscais list of
 * TFiscalNFe, and checks how a text is split into documents and what each one keeps. That covers
 * the original and signed text, the file name and any alerts. With regeneration asked, the access
 * key and its check digit are composed again from the document fields, and the ICMS codes of the
 * normal regime are adjusted. NotaFiscal is also built straight from a configuration and
 * regenerated, which exercises its defaults, key errors and file renaming. Two local helpers
 * compute the check digit apart from the program and patch fixture text.
 */
#include "fiscal/nfe/notas_fiscais.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "apoio.h"
#include "base/text_encoding.h"
#include "fiscal/nfe/fiscal_nfe.h"

namespace ruz::fiscal::nfe {
namespace {

using teste::Fixture;
using teste::LerArquivo;

// The check digit of an access key computed here on its own: the 43 digits weighted 2 to 9
// from the right, the digit 11 minus the remainder by 11, or 0 for remainders 0 and 1.
int DigitoModulo11(std::string_view digitos) {
  int soma = 0;
  int peso = 2;
  for (auto c = digitos.rbegin(); c != digitos.rend(); ++c) {
    // Every character must be a decimal digit; any other character adds a wrong value to the sum.
    soma += (*c - '0') * peso;
    // Weights run 2,3,...,9 and start again at 2. For "12" the sum is 2*2 + 1*3 = 7.
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  // With the sum 7 the remainder is 7 and the digit 11 - 7 = 4. Remainders 0 and 1 give 0, so the
  // result is always a single digit 0 to 9.
  return resto < 2 ? 0 : 11 - resto;
}

std::string Substitui(std::string texto, std::string_view de, std::string_view por) {
  // Only the first occurrence is replaced. If the text is absent, find returns npos and
  // std::string::replace throws std::out_of_range, so the test stops instead of passing on
  // unchanged input.
  texto.replace(texto.find(de), de.size(), por);
  return texto;
}

TEST(TNotasFiscais, TheKeyIsComposedAgainFromTheDocumentFields) {
  struct Caso {
    const char* arquivo;
    const char* chave;  // composed from the document's fields outside this program
    int cDV;
    int cNF;
  };
  const Caso casos[] = {
      {"nfce-400-regime-normal.xml", "35160311222333000181650010000043221123456788", 8, 12345678},
      {"nfce-400-simples-nacional.xml", "41200112345678000195650020000010011876543216", 6,
       87654321},
      {"nfe-310-dhemi-fuso.xml", "35160511222333000181650010000050001111122225", 5, 11112222},
      {"nfe-200-demi-apostrofos.xml", "33120511222333000181550010000007771333344441", 1, 33334444},
      {"nfce-400-sem-protocolo.xml", "35180811222333000181650030000001239555566665", 5, 55556666},
      // The written Id carries another numeric code and check digit.
      {"nfce-id-divergente.xml", "35190211222333000181650010000000421135792460", 0, 13579246},
      // No cNF: the key is composed with the code 0.
      {"nfce-sem-cnf.xml", "35190211222333000181650010000000431000000007", 7, 0},
  };
  for (const Caso& caso : casos) {
    TFiscalNFe fiscal;
    // The second argument asks for regeneration, so ID, cDV and cNF come from composing the key
    // again, not from the written Id.
    ASSERT_TRUE(fiscal.NotasFiscais.LoadFromFile(Fixture(caso.arquivo), true)) << caso.arquivo;
    ASSERT_EQ(fiscal.NotasFiscais.Count(), 1u) << caso.arquivo;
    const NotaFiscal& nota = fiscal.NotasFiscais.GetItem(0);
    const std::string& id = nota.NFe.infNFe.ID;
    // Three letters plus 44 digits: 2 for cUF, then date, CNPJ, model, series, number, emission
    // type, the 8-digit code and the check digit.
    ASSERT_EQ(id.size(), 47u) << caso.arquivo;
    EXPECT_EQ(id.substr(0, 3), "NFe") << caso.arquivo;
    EXPECT_EQ(id.substr(3), caso.chave) << caso.arquivo;
    // Checks the last digit against the independent modulo-11 computation over the first 43 key
    // digits.
    EXPECT_EQ(DigitoModulo11(id.substr(3, 43)), id[46] - '0') << caso.arquivo;
    EXPECT_EQ(nota.NFe.Ide.cDV, caso.cDV) << caso.arquivo;
    EXPECT_EQ(nota.NFe.Ide.cNF, caso.cNF) << caso.arquivo;
    EXPECT_TRUE(nota.Alertas.empty()) << caso.arquivo;
    // A document loaded from a file records that file's full path as its name.
    EXPECT_EQ(nota.NomeArq, Fixture(caso.arquivo).string()) << caso.arquivo;
  }
}

TEST(TNotasFiscais, WithoutRegeneratingTheWrittenIdStays) {
  struct Caso {
    const char* arquivo;
    const char* id;
    int cDV;
    int cNF;
  };
  // Without regeneration a missing cNF reads as -2, while regeneration composed the key with 0,
  // and the divergent Id keeps its own code and check digit 3.
  const Caso casos[] = {
      {"nfce-id-divergente.xml", "NFe35190211222333000181650010000000421999999993", 3, 13579246},
      {"nfce-sem-cnf.xml", "NFe35190211222333000181650010000000431000000007", 7, -2},
  };
  for (const Caso& caso : casos) {
    TFiscalNFe fiscal;
    ASSERT_TRUE(fiscal.NotasFiscais.LoadFromFile(Fixture(caso.arquivo), false));
    const TNFe& nfe = fiscal.NotasFiscais[0].NFe;
    EXPECT_EQ(nfe.infNFe.ID, caso.id) << caso.arquivo;
    EXPECT_EQ(nfe.Ide.cDV, caso.cDV) << caso.arquivo;
    EXPECT_EQ(nfe.Ide.cNF, caso.cNF) << caso.arquivo;
  }
}

TEST(TNotasFiscais, AFileWithTwoDocumentsLoadsBoth) {
  TFiscalNFe fiscal;
  const auto caminho = Fixture("nfce-dois-documentos.xml");
  // Called with one argument, so the tests below on splitting rely on the default regeneration
  // setting.
  ASSERT_TRUE(fiscal.NotasFiscais.LoadFromFile(caminho));
  ASSERT_EQ(fiscal.NotasFiscais.Count(), 2u);
  EXPECT_EQ(fiscal.NotasFiscais[0].NFe.Ide.nNF, 10);
  EXPECT_EQ(fiscal.NotasFiscais[0].NFe.infNFe.ID,
            "NFe35170111222333000181650010000000101101010107");
  EXPECT_EQ(fiscal.NotasFiscais[0].NFe.Det[0].Prod.cProd, "A1");
  EXPECT_EQ(fiscal.NotasFiscais[1].NFe.Ide.nNF, 11);
  EXPECT_EQ(fiscal.NotasFiscais[1].NFe.infNFe.ID,
            "NFe35170111222333000181650010000000111202020202");
  EXPECT_EQ(fiscal.NotasFiscais[1].NFe.Det[0].Prod.cProd, "B2");
  // Every document split from one file gets the same file name.
  EXPECT_EQ(fiscal.NotasFiscais[0].NomeArq, caminho.string());
  EXPECT_EQ(fiscal.NotasFiscais[1].NomeArq, caminho.string());
}

TEST(TNotasFiscais, AnAuthorizedDocumentEndsAtTheEndOfItsNfeProc) {
  // Split at "</NFe>", the protocol of the first document would go with the second one.
  const std::string um = LerArquivo(Fixture("nfce-400-regime-normal.xml"));
  TFiscalNFe fiscal;
  // The same authorized document twice, separated only by blank lines, must give two documents,
  // each keeping its own protocol and all three items.
  ASSERT_TRUE(fiscal.NotasFiscais.LoadFromString(um + "\r\n\r\n" + um));
  ASSERT_EQ(fiscal.NotasFiscais.Count(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const NotaFiscal& nota = fiscal.NotasFiscais[i];
    EXPECT_EQ(nota.NFe.procNFe.nProt, "135160000000001") << i;
    EXPECT_EQ(nota.NFe.Det.Count(), 3u) << i;
    // Each document's text starts at its XML declaration and runs through its closing nfeProc, so
    // the declaration and protocol stay with it.
    EXPECT_EQ(nota.XMLOriginal.find("<?xml"), 0u) << i;
    EXPECT_NE(nota.XMLOriginal.find("</nfeProc>"), std::string::npos) << i;
  }
}

TEST(TNotasFiscais, KeepsTheTextAndTheSignedTextOfSignedDocuments) {
  TFiscalNFe fiscal;
  ASSERT_TRUE(fiscal.NotasFiscais.LoadFromFile(Fixture("nfce-400-regime-normal.xml")));
  // A second load appends to the list instead of replacing it, which is why the count becomes 2.
  ASSERT_TRUE(fiscal.NotasFiscais.LoadFromFile(Fixture("nfce-400-simples-nacional.xml")));
  ASSERT_EQ(fiscal.NotasFiscais.Count(), 2u);
  const NotaFiscal& assinada = fiscal.NotasFiscais[0];
  EXPECT_NE(assinada.XMLOriginal.find("<Signature"), std::string::npos);
  // For a signed document the signed text is the whole original text, not only the signature.
  EXPECT_EQ(assinada.XMLAssinado, assinada.XMLOriginal);
  const NotaFiscal& semAssinatura = fiscal.NotasFiscais[1];
  EXPECT_FALSE(semAssinatura.XMLOriginal.empty());
  EXPECT_TRUE(semAssinatura.XMLAssinado.empty());
}

// Only "<signature", in any letter case and followed by anything, marks a document as signed,
// and only inside that document's own text.
TEST(TNotasFiscais, TheSignatureIsLookedForInsideEachDocument) {
  // A minimal document with a fixed Id; the cases load it without regeneration, so that Id is kept
  // as written.
  const auto documento = [](const std::string& extra) {
    return "<NFe><infNFe Id=\"NFe35160311222333000181650010000043221123456788\" "
           "versao=\"4.00\">" +
           extra + "</infNFe></NFe>";
  };
  struct Caso {
    const char* nome;
    std::string texto;
    std::vector<bool> assinados;
  };
  const Caso casos[] = {
      {"Signature", documento("<Signature xmlns=\"x\"/>"), {true}},
      {"maiusculas e nome mais longo", documento("<SIGNATUREVALUE>a</SIGNATUREVALUE>"), {true}},
      {"so o fechamento", documento("</signature>"), {false}},
      {"nome mais curto", documento("<signatur>a</signatur>"), {false}},
      {"no texto, fora de uma tag", documento("<x>signature</x>"), {false}},
      {"so no segundo documento", documento("") + documento("<signature/>"), {false, true}},
      {"so no primeiro documento", documento("<signature/>") + documento(""), {true, false}},
  };
  for (const Caso& caso : casos) {
    TFiscalNFe fiscal;
    ASSERT_TRUE(fiscal.NotasFiscais.LoadFromString(caso.texto, false)) << caso.nome;
    std::vector<bool> assinados;
    for (std::size_t i = 0; i < fiscal.NotasFiscais.Count(); ++i) {
      const NotaFiscal& nota = fiscal.NotasFiscais[i];
      // The flags follow the document order, so the last two cases also prove the search does not
      // spill from one document into the next.
      assinados.push_back(!nota.XMLAssinado.empty());
      if (!nota.XMLAssinado.empty()) {
        EXPECT_EQ(nota.XMLAssinado, nota.XMLOriginal) << caso.nome;
      }
    }
    EXPECT_EQ(assinados, caso.assinados) << caso.nome;
  }
}

TEST(TNotasFiscais, DecodesAsUtf8WhateverTheDeclarationSays) {
  std::string texto = LerArquivo(Fixture("nfce-400-simples-nacional.xml"));
  // The declaration now claims ISO-8859-1; the expected fields show it is ignored and the bytes
  // are decoded as UTF-8.
  texto = Substitui(texto, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
  texto = Substitui(texto, "POLPA DE AÇAÍ 500G", "POLPA DE AÇAÍ \u2713 500G");
  // A lone 0xE9 followed by a space is not valid UTF-8.
  texto = Substitui(texto, "SORVETE 2 BOLAS", "SORVET\xE9 2 BOLAS");
  // The three bytes prefixed are the UTF-8 byte order mark; the Id check shows the load still
  // finds the document behind it.
  const auto caminho = teste::ArquivoTemporario("nfce-bom.xml", "\xEF\xBB\xBF" + texto);

  TFiscalNFe fiscal;
  ASSERT_TRUE(fiscal.NotasFiscais.LoadFromFile(caminho));
  const TNFe& nfe = fiscal.NotasFiscais[0].NFe;
  EXPECT_EQ(nfe.infNFe.ID, "NFe41200112345678000195650020000010011876543216");
  // Letters of the 8-bit code page arrive; others and broken bytes become "?".
  EXPECT_EQ(nfe.Det[0].Prod.xProd, "POLPA DE AÇAÍ ? 500G");
  EXPECT_EQ(nfe.Det[1].Prod.xProd, "SORVET? 2 BOLAS");
}

TEST(TNotasFiscais, AStreamIsReadInTheEightBitCodePage) {
  const std::string utf8 = LerArquivo(Fixture("nfce-400-simples-nacional.xml"));
  // The stream holds Windows-1252 bytes, yet the field comes back equal to the UTF-8 text of the
  // fixture.
  std::istringstream fluxo(base::Utf8ToWin1252(utf8));
  fluxo.ignore(100);  // the stream is read from its start anyway
  TFiscalNFe fiscal;
  ASSERT_TRUE(fiscal.NotasFiscais.LoadFromStream(fluxo));
  EXPECT_EQ(fiscal.NotasFiscais[0].NFe.Det[0].Prod.xProd, "POLPA DE AÇAÍ 500G");
  // A stream has no path, so the name stays empty.
  EXPECT_EQ(fiscal.NotasFiscais[0].NomeArq, "");
}

TEST(TNotasFiscais, ATextWithoutNFeAddsNothing) {
  // An empty text, an inutilization record, a CFe and a cancellation record: none contains an NFe,
  // so each load returns false.
  const std::string textos[] = {
      "",
      LerArquivo(Fixture("inut-proc-completo.xml")),
      "<CFe><infCFe Id=\"CFe35\" versao=\"0.07\"><ide/></infCFe></CFe>",
      "<procCancNFe><cancNFe><infCanc Id=\"ID35\"/></cancNFe></procCancNFe>",
  };
  for (const std::string& texto : textos) {
    TFiscalNFe fiscal;
    EXPECT_FALSE(fiscal.NotasFiscais.LoadFromString(texto)) << texto;
    EXPECT_EQ(fiscal.NotasFiscais.Count(), 0u);
    // With nothing added, GetItem(0) throws out_of_range.
    EXPECT_THROW(fiscal.NotasFiscais.GetItem(0), std::out_of_range);
  }
}

TEST(TNotasFiscais, AFileThatCannotBeReadFailsWithoutAddingAnything) {
  for (const auto& caminho : {Fixture("nao-existe.xml"), Fixture("")}) {
    TFiscalNFe fiscal;
    try {
      fiscal.NotasFiscais.LoadFromFile(caminho);
      ADD_FAILURE() << caminho << ": a carga deveria falhar";
    } catch (const std::runtime_error& erro) {
      // The error message must contain the directory of the path, so a failed read names where it
      // looked.
      EXPECT_NE(std::string(erro.what()).find(caminho.parent_path().string()), std::string::npos)
          << erro.what();
    }
    // The exception leaves the list empty; nothing is added for an unreadable file.
    EXPECT_EQ(fiscal.NotasFiscais.Count(), 0u);
  }
}

TEST(TNotasFiscais, AFailureInOneDocumentEndsTheLoad) {
  const std::string bom = LerArquivo(Fixture("nfce-sem-cnf.xml"));
  // Removing the Id attribute from the middle copy makes its reading throw the missing-attribute
  // error.
  const std::string semId =
      Substitui(bom, "Id=\"NFe35190211222333000181650010000000431000000007\"", "");
  const auto caminho = teste::ArquivoTemporario("nfce-falha.xml", bom + semId + bom);

  TFiscalNFe fiscal;
  try {
    fiscal.NotasFiscais.LoadFromFile(caminho);
    ADD_FAILURE() << "a carga deveria falhar";
  } catch (const std::runtime_error& erro) {
    EXPECT_STREQ(erro.what(), "Não encontrei o atributo: Id");
  }
  // The failed document was added before it was read; the third one was never reached.
  ASSERT_EQ(fiscal.NotasFiscais.Count(), 2u);
  EXPECT_EQ(fiscal.NotasFiscais[0].NFe.infNFe.ID,
            "NFe35190211222333000181650010000000431000000007");
  EXPECT_EQ(fiscal.NotasFiscais[1].NFe.infNFe.ID, "");
  EXPECT_TRUE(fiscal.NotasFiscais[1].XMLOriginal.empty());
  // Although the text came from a file, the test expects no file name on either document once the
  // load aborts.
  EXPECT_EQ(fiscal.NotasFiscais[0].NomeArq, "");
  EXPECT_EQ(fiscal.NotasFiscais[1].NomeArq, "");
}

TEST(NotaFiscal, ANewDocumentTakesTheConfiguredDefaults) {
  // An empty configuration yields model 65 and version 3.10, and fills the emitter address with
  // the "SEM NUMERO" number and country Brasil.
  const NotaFiscal padrao{TConfiguracoesNFe{}};
  EXPECT_EQ(padrao.NFe.Ide.modelo, 65);
  EXPECT_DOUBLE_EQ(padrao.NFe.infNFe.Versao(), 3.1);
  EXPECT_EQ(padrao.NFe.Ide.tpNF, TfcTipoNFe::tnSaida);
  EXPECT_EQ(padrao.NFe.Ide.indPag, TfcIndicadorPagamento::ipVista);
  EXPECT_EQ(padrao.NFe.Ide.tpEmis, TfcTipoEmissao::teNormal);
  EXPECT_FALSE(padrao.NFe.Ide.verProc.empty());
  EXPECT_EQ(padrao.NFe.Emit.EnderEmit.nro, "SEM NUMERO");
  EXPECT_EQ(padrao.NFe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(padrao.NFe.Dest.EnderDest.xPais, "BRASIL");

  TConfiguracoesNFe nfe55;
  nfe55.ModeloDF = TfcModeloDF::moNFe;
  nfe55.VersaoDF = TfcVersaoDF::ve200;
  nfe55.Ambiente = TfcTipoAmbiente::taHomologacao;
  // The configured model moNFe becomes model 55, version ve200 reads as 2, and the environment is
  // copied into tpAmb.
  const NotaFiscal outra{nfe55};
  EXPECT_EQ(outra.NFe.Ide.modelo, 55);
  EXPECT_DOUBLE_EQ(outra.NFe.infNFe.Versao(), 2);
  EXPECT_EQ(outra.NFe.Ide.tpAmb, TfcTipoAmbiente::taHomologacao);
}

// Items whose ICMS code shares its text with another code, read from a document of the given
// regime.
std::string DocumentoComCodigosCompartilhados(const char* crt) {
  const auto item = [](int n, const std::string& icms) {
    return "<det nItem=\"" + std::to_string(n) + "\"><prod><cProd>" + std::to_string(n) +
           "</cProd></prod><imposto><ICMS>" + icms + "</ICMS></imposto></det>";
  };
  // The Id is deliberately short; the test reads only the ICMS codes, not the key.
  return "<NFe><infNFe Id=\"NFe3519\" versao=\"4.00\"><ide><cUF>35</cUF><cNF>1</cNF>"
         "<mod>65</mod><serie>1</serie><nNF>1</nNF><dhEmi>2019-02-01T10:00:00</dhEmi>"
         "<tpEmis>1</tpEmis></ide><emit><CNPJ>11222333000181</CNPJ><CRT>" +
         std::string(crt) + "</CRT></emit>" +
         item(1, "<ICMS40><CST>41</CST><vICMSSTRet>-1.00</vICMSSTRet></ICMS40>") +
         item(2, "<ICMSPart><CST>90</CST><pBCOp>50.00</pBCOp></ICMSPart>") +
         item(3, "<ICMSPart><CST>10</CST><pBCOp>50.00</pBCOp></ICMSPart>") +
         item(4, "<ICMS00><CST>00</CST><UFST>RJ</UFST></ICMS00>") + "<total/></infNFe></NFe>";
}

TEST(NotaFiscal, RegeneratingAdjustsTheIcmsCodesOfTheNormalRegime) {
  struct Caso {
    const char* crt;
    bool regerar;
    TfcCSTIcms esperados[4];
  };
  // Only regeneration under CRT 3 maps the shared codes. CST 41 in ICMS40 becomes cstRep41, and
  // CSTs 90 and 10 in ICMSPart become partition codes. ICMS00 with a UFST stays cst00.
  const Caso casos[] = {
      {"3",
       true,
       {TfcCSTIcms::cstRep41, TfcCSTIcms::cstPart90, TfcCSTIcms::cstPart10, TfcCSTIcms::cst00}},
      {"3", false, {TfcCSTIcms::cst41, TfcCSTIcms::cst90, TfcCSTIcms::cst10, TfcCSTIcms::cst00}},
      {"1", true, {TfcCSTIcms::cst41, TfcCSTIcms::cst90, TfcCSTIcms::cst10, TfcCSTIcms::cst00}},
  };
  for (const Caso& caso : casos) {
    TFiscalNFe fiscal;
    ASSERT_TRUE(fiscal.NotasFiscais.LoadFromString(DocumentoComCodigosCompartilhados(caso.crt),
                                                   caso.regerar));
    const TNFe& nfe = fiscal.NotasFiscais[0].NFe;
    ASSERT_EQ(nfe.Det.Count(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(nfe.Det[i].Imposto.ICMS.CST, caso.esperados[i])
          << "CRT " << caso.crt << " regerar " << caso.regerar << " linha " << i + 1;
    }
  }
}

TEST(NotaFiscal, AKeyThatCannotBeComposedEndsWithAnError) {
  NotaFiscal nota{TConfiguracoesNFe{}};
  nota.NFe.infNFe.ID = "NFe35190211222333000181650010000000431000000007";
  nota.NFe.Ide.cDV = 7;
  // A code of -1 asks for the code derived from the number, which a negative number has not.
  nota.NFe.Ide.cNF = -1;
  nota.NFe.Ide.nNF = -5;
  try {
    nota.GerarXML();
    ADD_FAILURE() << "a regeracao deveria falhar";
  } catch (const std::runtime_error& erro) {
    // The message must begin with the key alert; rfind at position 0 tests for a prefix.
    EXPECT_EQ(std::string(erro.what()).rfind(TNFeW::kAlertaChave, 0), 0u) << erro.what();
  }
  // The same alert is also appended to Alertas, ended by a newline.
  EXPECT_EQ(nota.Alertas, std::string(TNFeW::kAlertaChave) + "\n");
  // A failed composition empties the ID but leaves cDV as it was.
  EXPECT_EQ(nota.NFe.infNFe.ID, "");
  EXPECT_EQ(nota.NFe.Ide.cDV, 7);
}

TEST(NotaFiscal, TheFileNameFollowsTheNewKey) {
  const std::string divergente = LerArquivo(Fixture("nfce-id-divergente.xml"));
  NotaFiscal nota{TConfiguracoesNFe{}};
  nota.NomeArq = "/xml/loja/nota.xml";
  nota.LerXML(divergente);
  // Regenerating the loaded divergent document returns exactly the text that was read.
  EXPECT_EQ(nota.GerarXML(), divergente);
  // The directory is kept and the base name becomes the composed 44-digit key followed by
  // "-nfe.xml", here with the code 13579246 and check digit 0.
  EXPECT_EQ(nota.NomeArq, "/xml/loja/35190211222333000181650010000000421135792460-nfe.xml");

  // The same key again: the name stays.
  nota.NomeArq = "/xml/loja/nota.xml";
  nota.GerarXML();
  EXPECT_EQ(nota.NomeArq, "/xml/loja/nota.xml");
}

}  // namespace
}  // namespace ruz::fiscal::nfe
