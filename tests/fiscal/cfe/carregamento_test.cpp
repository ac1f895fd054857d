/*
 * Tests the path from a file's bytes to a loaded TCFe. TextoDoDocumento turns raw bytes into 8-bit
 * text with CR LF line breaks. LoadFromFile and SetXMLString keep that text and pass it to the
 * reader, and TFiscalSAT lends out one reusable document. Most load tests first fill the document
 * from a fixture, then check what a second load keeps, clears or refuses. A successful load sets
 * XMLOriginal and NomeArquivo; a read error empties both but keeps the fields read before the
 * error; a file that cannot be opened or is too large throws before the document changes.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "base/errors.h"
#include "fiscal/arquivo_texto.h"
#include "fiscal/cfe/cfe.h"
#include "fiscal/cfe/fiscal_sat.h"
#include "fixtures.h"

namespace ruz::fiscal::cfe {
namespace {

using namespace std::string_literals;
using teste::BytesDaFixture;
using teste::Fixture;

// The key carried in the Id of the fixture receipts; the reader stores it without the letters CFe.
const std::string kChave = "35160511111111000191599000012340001231234560";

// A file in the temporary folder, removed with the object.
class ArquivoTemporario {
 public:
  // The process id and a counter shared by all instances keep file names apart, both between test
  // processes and between files made by one process.
  explicit ArquivoTemporario(const std::string& bytes)
      : caminho_(std::filesystem::temp_directory_path() /
                 ("cfe_test_" + std::to_string(::getpid()) + "_" + std::to_string(++contador_) +
                  ".xml")) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any caller opens the path. Binary mode writes the bytes with no newline translation.
    std::ofstream(caminho_, std::ios::binary) << bytes;
  }
  // Removal on scope exit also runs when an ASSERT ends the test early, so the temporary folder is
  // not left with test files.
  ~ArquivoTemporario() { std::filesystem::remove(caminho_); }
  std::string caminho() const { return caminho_.string(); }

 private:
  // Starts at zero; the pre-increment in the constructor makes the first name end in _1.
  static inline int contador_ = 0;
  std::filesystem::path caminho_;
};

// The cases fix the rules. LF, CR LF and a lone CR each count as one break, and every line, the
// last one included, ends in CR LF. The first NUL ends the text. A byte order mark is dropped and
// chooses the decoding, while bytes with no mark pass through unchanged. So "\n\n\r\r" gives four
// breaks, and a leftover odd byte in UTF-16 becomes '?'.
TEST(TextoDoDocumento, DecodesAndRejoinsLinesWithCrLf) {
  struct Caso {
    const char* nome;
    std::string bytes;
    std::string texto;
  };
  // Strings with an embedded NUL need the s suffix, since building a std::string from a plain
  // literal stops at the first NUL.
  const Caso casos[] = {
      {"empty", "", ""},
      {"last line without a break", "a", "a\r\n"},
      {"LF", "a\nb\n", "a\r\nb\r\n"},
      {"CR LF", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"lone CR", "a\rb", "a\r\nb\r\n"},
      {"empty lines", "a\n\n\r\rb", "a\r\n\r\n\r\n\r\nb\r\n"},
      {"only a break", "\n", "\r\n"},
      {"NUL ends the text", "a\nb\0c\nd"s, "a\r\nb\r\n"},
      {"NUL first", "\0abc"s, ""},
      {"8-bit bytes unchanged", "S\xE3o \x81\x9D", "S\xE3o \x81\x9D\r\n"},
      {"UTF-8 mark", "\xEF\xBB\xBFS\xC3\xA3o \xE2\x80\x93 \xCE\xA9", "S\xE3o \x96 ?\r\n"},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", ""},
      {"UTF-16 LE mark", "\xFF\xFE"s + "a\0\xE3\0\n\0b\0"s, "a\xE3\r\nb\r\n"},
      {"UTF-16 BE mark", "\xFE\xFF\0a\0\xE3\0\r\0b"s, "a\xE3\r\nb\r\n"},
      {"UTF-16 NUL", "\xFF\xFE"s + "a\0\0\0b\0"s, "a\r\n"},
      {"UTF-16 odd last byte", "\xFF\xFE"s + "a\0b"s, "a?\r\n"},
      {"UTF-16 without mark", "<\0a\0"s, "<\r\n"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(TextoDoDocumento(caso.bytes), caso.texto);
  }
}

// The LF fixture loads to exactly the bytes of the CR LF fixture. So XMLOriginal keeps the
// normalized text rather than the file, and GetAsXMLString returns that text unchanged.
TEST(LoadFromFile, LfAndCrLfFilesReadAlike) {
  TCFe lf, crlf;
  EXPECT_TRUE(lf.LoadFromFile(Fixture("venda-0.07.xml")));
  EXPECT_TRUE(crlf.LoadFromFile(Fixture("venda-0.07-crlf.xml")));
  EXPECT_EQ(lf.XMLOriginal(), BytesDaFixture("venda-0.07-crlf.xml"));
  EXPECT_EQ(lf.XMLOriginal(), crlf.XMLOriginal());
  EXPECT_EQ(lf.GetAsXMLString(), lf.XMLOriginal());
  EXPECT_EQ(lf.NomeArquivo, Fixture("venda-0.07.xml"));
  EXPECT_EQ(crlf.infCFe.ID, kChave);
  EXPECT_EQ(crlf.Det.Count(), 3u);
  EXPECT_EQ(crlf.Det.Items(0).infAdProd, lf.Det.Items(0).infAdProd);
  EXPECT_EQ(crlf.InfAdic.infCpl, lf.InfAdic.infCpl);
}

TEST(LoadFromFile, EncodingsReadTheSameDocument) {
  struct Caso {
    const char* arquivo;
    std::string xNome;
    std::string xProd;
    std::string infCpl;
  };
  // The expected fields are UTF-8, so whatever the file's encoding, the reader must turn the
  // stored 8-bit text back into UTF-8.
  const std::string nome = "Padaria S\u00e3o Jo\u00e3o";
  const std::string produto = "P\u00e3o franc\u00eas \u2013 1kg";
  // In the marked files this note ends in a character the 8-bit text cannot hold, which reaches
  // the field as '?'. The Windows-1252 file spells the unit out instead.
  const std::string unicode = "Resist\u00eancia de 10 ?";
  const Caso casos[] = {
      {"acentos-win1252.xml", nome, produto, "Resist\u00eancia de 10 Ohm"},
      {"acentos-utf8-bom.xml", nome, produto, unicode},
      {"acentos-utf16le-bom.xml", nome, produto, unicode},
      {"acentos-utf16be-bom.xml", nome, produto, unicode},
      // Without a mark UTF-8 bytes are taken as 8-bit characters, one each.
      {"acentos-utf8.xml", "Padaria S\u00c3\u00a3o Jo\u00c3\u00a3o",
       "P\u00c3\u00a3o franc\u00c3\u00aas \u00e2\u20ac\u201c 1kg",
       "Resist\u00c3\u00aancia de 10 \u00ce\u00a9"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.arquivo);
    TCFe cfe;
    ASSERT_TRUE(cfe.LoadFromFile(Fixture(caso.arquivo)));
    EXPECT_EQ(cfe.infCFe.ID, kChave);
    EXPECT_EQ(cfe.ide.nCFe, 123);
    EXPECT_EQ(cfe.ide.nserieSAT, 900001234);
    EXPECT_EQ(cfe.ide.dEmi(), DateTime::FromDate(2016, 5, 3));
    // hEmi is compared with a tolerance because a time is a fraction of a day held in a double,
    // and rounding can differ in the last bits.
    EXPECT_NEAR(cfe.ide.hEmi().Days(), DateTime::FromTime(14, 25, 10).Days(), 1e-9);
    EXPECT_EQ(cfe.Total.vCFe, Currency::FromDouble(12.9));
    EXPECT_EQ(cfe.Emit.xNome, caso.xNome);
    ASSERT_EQ(cfe.Det.Count(), 1u);
    EXPECT_EQ(cfe.Det.Items(0).Prod.xProd, caso.xProd);
    EXPECT_EQ(cfe.InfAdic.infCpl, caso.infCpl);
  }
}

// The fields a fresh or cleared TCFe holds; used after loads whose text yields nothing to read.
void EsperarDocumentoLimpo(const TCFe& cfe) {
  EXPECT_EQ(cfe.infCFe.ID, "");
  EXPECT_EQ(cfe.ide.nCFe, 0);
  EXPECT_EQ(cfe.ide.nserieSAT, 0);
  EXPECT_EQ(cfe.ide.dEmi(), DateTime());
  EXPECT_EQ(cfe.ide.hEmi(), DateTime());
  EXPECT_EQ(cfe.Total.vCFe, Currency());
  EXPECT_EQ(cfe.Det.Count(), 0u);
}

// Without a mark, the UTF-16 bytes are taken as 8-bit text, so the NUL after the first '<' ends
// it. The load still succeeds and clears what the earlier fixture filled in.
TEST(LoadFromFile, Utf16WithoutAMarkReadsAsItsFirstCharacter) {
  TCFe cfe;
  cfe.LoadFromFile(Fixture("venda-0.07.xml"));
  EXPECT_TRUE(cfe.LoadFromFile(Fixture("acentos-utf16le.xml")));
  EsperarDocumentoLimpo(cfe);
  EXPECT_EQ(cfe.XMLOriginal(), "<\r\n");
  EXPECT_EQ(cfe.NomeArquivo, Fixture("acentos-utf16le.xml"));
}

// Loading a fixture first shows that an empty file counts as success and clears the previous
// document rather than keeping it.
TEST(LoadFromFile, AnEmptyFileLoadsAsAClearedDocument) {
  const ArquivoTemporario vazio("");
  TCFe cfe;
  cfe.LoadFromFile(Fixture("venda-0.07.xml"));
  EXPECT_TRUE(cfe.LoadFromFile(vazio.caminho()));
  EsperarDocumentoLimpo(cfe);
  EXPECT_EQ(cfe.XMLOriginal(), "");
  EXPECT_EQ(cfe.NomeArquivo, vazio.caminho());
}

// Every read starts from a cleared document, so the fields checked below were read from
// item-invalido.xml before its bad item. The items stay empty, and XMLOriginal and NomeArquivo are
// both emptied.
TEST(LoadFromFile, AFailedReadLeavesNoTextNorFileName) {
  TCFe cfe;
  cfe.LoadFromFile(Fixture("venda-0.07.xml"));
  EXPECT_THROW(cfe.LoadFromFile(Fixture("item-invalido.xml")), base::ConversionError);
  EXPECT_EQ(cfe.infCFe.ID, kChave);
  EXPECT_EQ(cfe.ide.nCFe, 123);
  EXPECT_EQ(cfe.Emit.xNome, "MERCADO MODELO LTDA");
  EXPECT_EQ(cfe.Det.Count(), 0u);
  EXPECT_EQ(cfe.XMLOriginal(), "");
  EXPECT_EQ(cfe.NomeArquivo, "");
}

TEST(LoadFromFile, AFileThatCannotBeOpenedFailsBeforeTheDocumentChanges) {
  const std::string pasta = std::filesystem::temp_directory_path().string();
  struct Caso {
    std::string caminho;
    std::string completo;
    std::string motivo;
  };
  // A relative path is reported joined to the current folder. A folder is refused like a missing
  // file, and the message holds the full path in double quotes followed by a reason in Portuguese.
  const Caso casos[] = {
      {Fixture("nao-existe.xml"), Fixture("nao-existe.xml"), "o arquivo não existe"},
      {"nao-existe.xml", (std::filesystem::current_path() / "nao-existe.xml").string(),
       "o arquivo não existe"},
      {pasta, pasta, "o caminho é de uma pasta"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.caminho);
    TCFe cfe;
    cfe.LoadFromFile(Fixture("venda-0.07.xml"));
    try {
      cfe.LoadFromFile(caso.caminho);
      ADD_FAILURE() << "the load did not fail";
    } catch (const std::runtime_error& erro) {
      const std::string mensagem = erro.what();
      EXPECT_NE(mensagem.find("\"" + caso.completo + "\""), std::string::npos) << mensagem;
      EXPECT_NE(mensagem.find(caso.motivo), std::string::npos) << mensagem;
    }
    // The earlier fixture survives whole, including its file name and text, so the failure comes
    // before the document is cleared.
    EXPECT_EQ(cfe.infCFe.ID, kChave);
    EXPECT_EQ(cfe.NomeArquivo, Fixture("venda-0.07.xml"));
    EXPECT_FALSE(cfe.XMLOriginal().empty());
  }
}

// resize_file sets the length without the test writing any contents. One byte past
// kTamanhoMaximoArquivo is enough, and the message states the limit as 64 MiB.
TEST(LoadFromFile, AFileLargerThanAnyFiscalDocumentIsRefused) {
  const ArquivoTemporario grande("");
  std::filesystem::resize_file(grande.caminho(), kTamanhoMaximoArquivo + 1);
  TCFe cfe;
  try {
    cfe.LoadFromFile(grande.caminho());
    ADD_FAILURE() << "the load did not fail";
  } catch (const std::runtime_error& erro) {
    EXPECT_NE(std::string(erro.what()).find("64 MiB"), std::string::npos) << erro.what();
  }
}

// The text of apostrofos.xml is kept after a good read. When aspas-trocadas.xml then throws, that
// kept text is dropped rather than left behind.
TEST(SetXMLString, KeepsTheTextOnlyWhenTheReadSucceeds) {
  TCFe cfe;
  const std::string recibo = BytesDaFixture("apostrofos.xml");
  cfe.SetXMLString(recibo);
  EXPECT_EQ(cfe.XMLOriginal(), recibo);
  EXPECT_EQ(cfe.Det.Count(), 2u);
  EXPECT_THROW(cfe.SetXMLString(BytesDaFixture("aspas-trocadas.xml")), base::ConversionError);
  EXPECT_EQ(cfe.XMLOriginal(), "");
  EXPECT_EQ(cfe.GetAsXMLString(), "");
}

// The import's sequence over a folder: one model, cleared and loaded for every file.
TEST(TFiscalSAT, OneModelServesEveryFileOfAFolder) {
  // CFe() returns a reference to one document owned by the TFiscalSAT, the same on every call, so
  // cfe stays valid through the loop.
  TFiscalSAT sat;
  TCFe& cfe = sat.CFe();
  EXPECT_EQ(&sat.CFe(), &cfe);
  struct Caso {
    const char* arquivo;
    int nCFe;
    double vCFe;
    std::size_t itens;
  };
  const Caso casos[] = {{"venda-0.07.xml", 123, 63, 3},
                        {"cancelamento.xml", 124, 63, 0},
                        {"venda-0.08-combustivel.xml", 4567, 121.21, 2}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.arquivo);
    // Clearing before each load follows the import sequence, so nothing from the previous file,
    // such as the first file's three items, shows in the next one.
    cfe.Clear();
    EXPECT_TRUE(cfe.LoadFromFile(Fixture(caso.arquivo)));
    EXPECT_EQ(cfe.ide.nCFe, caso.nCFe);
    EXPECT_EQ(cfe.Total.vCFe, Currency::FromDouble(caso.vCFe));
    EXPECT_EQ(cfe.Det.Count(), caso.itens);
    EXPECT_EQ(cfe.NomeArquivo, Fixture(caso.arquivo));
  }
}

}  // namespace
}  // namespace ruz::fiscal::cfe
