// The indexed tag scanner against the plain-search one it replaced (leitor_referencia.h): the
// same questions, in the same order, on generated texts and on the fixture documents, must get
// the same groups, the same fields and the same attributes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fiscal/leitor.h"
#include "leitor_referencia.h"

namespace ruz::fiscal {
namespace {

using enum TfcTipoCampo;

// Both scanners side by side; every question goes to both and the answers are compared.
class Par {
 public:
  // Sets the same document on both readers and leaves each Grupo as it was.
  void Arquivo(const std::string& texto) {
    novo_.Arquivo = texto;
    antigo_.Arquivo = texto;
  }
  void Grupo(const std::string& texto) {
    novo_.Grupo = texto;
    antigo_.Grupo = texto;
  }
  // Copies each reader's own Arquivo into its Grupo, so the next questions search the whole
  // document.
  void GrupoIgualAoArquivo() {
    novo_.Grupo = novo_.Arquivo;
    antigo_.Grupo = antigo_.Arquivo;
  }

  // Asks the reference first, then the new reader, and stops at the first differing answer. Grupo
  // is compared afterwards too, so a difference in what rExtrai leaves there is caught at the
  // question that caused it.
  void Extrai(int nivel, const std::string& inicio, const std::string& fim, int item) {
    const std::string esperado = antigo_.rExtrai(nivel, inicio, fim, item);
    ASSERT_EQ(novo_.rExtrai(nivel, inicio, fim, item), esperado)
        << Contexto() << " rExtrai(" << nivel << ", [" << inicio << "], [" << fim << "], " << item
        << ")";
    ASSERT_EQ(novo_.Grupo, antigo_.Grupo);
  }

  // The new reader answers with a value typed as tcEsp, turned into text by AsString; the
  // reference returns plain text.
  void Campo(const std::string& tag, const std::string& parada) {
    ASSERT_EQ(novo_.rCampo(tcEsp, tag, parada).AsString(), antigo_.Campo(tag, parada))
        << Contexto() << " rCampo([" << tag << "], [" << parada << "])";
  }

  // The reference returns the attribute text as written in the document; a non-empty answer goes
  // through ReverterFiltroTextoXML before the comparison, so the new reader must return the
  // reverted text.
  void Atributo(const std::string& atributo, const std::string& tag) {
    const std::string trecho = antigo_.Atributo(atributo, tag);
    ASSERT_EQ(novo_.rAtributo(atributo, tag).AsString(),
              trecho.empty() ? trecho : ReverterFiltroTextoXML(trecho))
        << Contexto() << " rAtributo([" << atributo << "], [" << tag << "])";
  }

 private:
  // Added to each failure message so the document and group behind a mismatch are shown with it.
  std::string Contexto() const {
    return "Arquivo [" + antigo_.Arquivo + "] Grupo [" + antigo_.Grupo + "]";
  }

  // The reader under test and the reference; both start in their default state and receive only
  // identical inputs.
  TLeitor novo_;
  referencia::Leitor antigo_;
};

// Tag names in several cases and forms, attribute text, prefixes, blanks and filler, so that
// tags nest, repeat, lack their ends, carry attributes and meet their case-insensitive twins;
// long names that differ only past their eighth byte, or in its case, and names with digits,
// "-", "." and bytes above ASCII in them.
const std::vector<std::string> kPecas = {"<a>",
                                         "</a>",
                                         "<A>",
                                         "</A>",
                                         "<a ",
                                         "<a\t",
                                         "<a\r\n",
                                         "<a:",
                                         "</a:",
                                         "<ab>",
                                         "</ab>",
                                         "<b>",
                                         "</b>",
                                         "<B x=\"1\">",
                                         "<det nItem=\"1\">",
                                         "</det>",
                                         "<det nItem=\"2\" >",
                                         "<det nItem='1'>",
                                         "<det>",
                                         "</det:x>",
                                         "<",
                                         "</",
                                         ">",
                                         "/>",
                                         "<a/>",
                                         "x",
                                         "1",
                                         " ",
                                         "\r\n",
                                         "\t",
                                         ":",
                                         "=",
                                         "\"",
                                         "Id=\"7\"",
                                         "<c>",
                                         "</c>",
                                         "<C>",
                                         "<>",
                                         "</>",
                                         "<<a>",
                                         "<a<b>",
                                         "</a</b>",
                                         "<ICMSSN102>",
                                         "</icmssn102>",
                                         "<ICMSSN101>",
                                         "</ICMSSN10",
                                         "<enderEmit>",
                                         "</ENDEREMIT>",
                                         "<enderEmitX y=\"2\">",
                                         "<v1-b.c>",
                                         "</V1-B.C>",
                                         "<\xC9x>",
                                         "</\xE9x>"};

// Question tags: plain names in both cases, names with attribute text, empty text, blanks,
// slashes, "<", ">" and ":", names that are prefixes of longer ones ("ICMSSN10") or match only
// when case is ignored, and one with a byte above ASCII.
const std::vector<std::string> kTags = {"a",
                                        "A",
                                        "ab",
                                        "b",
                                        "B",
                                        "c",
                                        "det",
                                        "det nItem=\"1\"",
                                        "det nItem='1'",
                                        "",
                                        " a ",
                                        "a b",
                                        "/a",
                                        "a/",
                                        "<a",
                                        ">",
                                        ":",
                                        "a:",
                                        "x",
                                        "det nItem=\"2\"",
                                        "ICMSSN102",
                                        "icmssn101",
                                        "ICMSSN10",
                                        "enderEmit",
                                        "ENDEREMITX",
                                        "v1-b.c",
                                        "\xC9x"};

// Concatenates between 0 and maximo pieces, each drawn uniformly from kPecas, so the result may be
// empty.
std::string TextoAleatorio(std::mt19937& gerador, int maximo) {
  std::uniform_int_distribution<std::size_t> peca(0, kPecas.size() - 1);
  std::string texto;
  for (int k = std::uniform_int_distribution<int>(0, maximo)(gerador); k > 0; --k) {
    texto += kPecas[peca(gerador)];
  }
  return texto;
}

TEST(TLeitorDiferencial, GivesTheSameAnswersOnRandomTexts) {
  // A fixed seed makes every run ask the same questions, so a failure can be reproduced.
  std::mt19937 gerador(20250312);
  std::uniform_int_distribution<std::size_t> tag(0, kTags.size() - 1);
  std::uniform_int_distribution<int> nivel(1, 4);
  // Item numbers run from -1 to 4, which includes zero and a negative item; levels run from 1 to
  // 4.
  std::uniform_int_distribution<int> item(-1, 4);
  std::uniform_int_distribution<int> acao(0, 9);
  // Runs 4000 documents with 40 questions each; acao 0 to 2 changes the document or group, 3 to 5
  // extracts, 6 reads an attribute and 7 to 9 read a field.
  for (int n = 0; n < 4000; ++n) {
    Par par;
    par.Arquivo(TextoAleatorio(gerador, 30));
    for (int pergunta = 0; pergunta < 40; ++pergunta) {
      switch (acao(gerador)) {
        case 0:
          // A new document: the levels keep the groups of the old one.
          par.Arquivo(TextoAleatorio(gerador, 30));
          break;
        case 1:
          par.Grupo(TextoAleatorio(gerador, 12));
          break;
        case 2:
          par.GrupoIgualAoArquivo();
          break;
        case 3:
        case 4:
        case 5:
          // ASSERT_NO_FATAL_FAILURE ends the test at the first mismatch found inside the helper
          // instead of going on to the next question.
          ASSERT_NO_FATAL_FAILURE(
              par.Extrai(nivel(gerador), kTags[tag(gerador)],
                         acao(gerador) < 7 ? std::string() : kTags[tag(gerador)], item(gerador)));
          break;
        case 6:
          ASSERT_NO_FATAL_FAILURE(
              par.Atributo(acao(gerador) < 5 ? "Id=" : "x", kTags[tag(gerador)]));
          break;
        default:
          // Half the fields are read with no stop tag and half with a random one.
          ASSERT_NO_FATAL_FAILURE(par.Campo(
              kTags[tag(gerador)], acao(gerador) < 5 ? std::string() : kTags[tag(gerador)]));
      }
    }
  }
}

// Reads in binary mode, so bytes such as "\r\n" reach both readers unchanged.
std::string LerFixture(const std::filesystem::path& caminho) {
  std::ifstream arquivo(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

// The names of the start tags written in a document.
std::set<std::string> NomesDasTags(const std::string& texto) {
  std::set<std::string> nomes;
  // A name runs from after each '<' up to a blank, '>', '/' or ':'. "</det>" stops at once and is
  // skipped as empty, a '<' with none of those characters after it is skipped, and "<det
  // nItem=...>" gives "det".
  for (std::size_t p = texto.find('<'); p != std::string::npos; p = texto.find('<', p + 1)) {
    const std::size_t fim = texto.find_first_of(" \t\r\n>/:", p + 1);
    if (fim != std::string::npos && fim > p + 1) nomes.insert(texto.substr(p + 1, fim - p - 1));
  }
  return nomes;
}

// Every fixture document: each of its groups at level 1 (first three occurrences), each group
// inside it at level 2, and every field name read from each of them and from the whole text.
TEST(TLeitorDiferencial, GivesTheSameAnswersOnTheSampleDocuments) {
  int documentos = 0;
  for (const auto& entrada :
       std::filesystem::recursive_directory_iterator(std::filesystem::path(RUZ_FIXTURES_DIR))) {
    // Only .xml files count, searched through every subdirectory of the fixtures directory.
    if (entrada.path().extension() != ".xml") continue;
    ++documentos;
    const std::string texto = LerFixture(entrada.path());
    const std::set<std::string> nomes = NomesDasTags(texto);
    // Adds the file path to every failure reported in this iteration.
    SCOPED_TRACE(entrada.path().string());
    Par par;
    par.Arquivo(texto);
    par.GrupoIgualAoArquivo();
    // Each name is first read from the whole document, stopping at "det".
    for (const std::string& campo : nomes) ASSERT_NO_FATAL_FAILURE(par.Campo(campo, "det"));
    for (const std::string& grupo : nomes) {
      for (int item = 1; item <= 3; ++item) {
        // Each group, occurrences 1 to 3, is extracted at level 1; then every name is read from
        // it, and every name is extracted from it at level 2.
        ASSERT_NO_FATAL_FAILURE(par.Extrai(1, grupo, "", item));
        for (const std::string& campo : nomes) ASSERT_NO_FATAL_FAILURE(par.Campo(campo, ""));
        for (const std::string& dentro : nomes) {
          ASSERT_NO_FATAL_FAILURE(par.Extrai(2, dentro, "", 1));
        }
      }
    }
  }
  // More than ten documents must be found, so a wrong or empty fixtures path fails instead of
  // passing with nothing checked.
  EXPECT_GT(documentos, 10);
}

}  // namespace
}  // namespace ruz::fiscal
