/*
 * Checks that MensagemEmPortugues puts English system and parser messages into Portuguese. Each
 * case is translated once and then again, and both results must match the expected text, so a
 * message that was already translated stays as it is. A system error keeps its English in
 * parentheses after the Portuguese, a parser message is replaced outright, and a longer known text
 * wins over a shorter one found inside it. A second test takes common errno messages as the C
 * library words them and requires every one to come back translated, ending in its original.
 */
#include "regional/mensagens_do_sistema.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace ruz::regional {
namespace {

TEST(MensagemEmPortugues, GivesTheSystemsAndTheParsersEnglishInPortuguese) {
  const struct {
    const char* mensagem;
    const char* esperada;
  } casos[] = {
      // A system error keeps its original text after the translation.
      {"Não foi possível ler o arquivo /x/a.csv: No such file or directory. Verifique.",
       "Não foi possível ler o arquivo /x/a.csv: arquivo ou pasta não encontrado (No such file or "
       "directory). Verifique."},
      {"Permission denied", "permissão negada (Permission denied)"},
      {"a: No space left on device; b: Read-only file system",
       "a: não há espaço livre no disco (No space left on device); b: o disco só permite leitura "
       "(Read-only file system)"},
      // A parser message is replaced.
      {"XML malformado (No document element found, posição 0)",
       "XML malformado (o documento não tem elemento raiz, posição 0)"},
      {"XML malformado (Start-end tags mismatch, posição 21)",
       "XML malformado (marcação de fechamento diferente da de abertura, posição 21)"},
      // The longer text wins over one found inside it.
      {"Error parsing document declaration/processing instruction",
       "declaração do documento ou instrução de processamento inválida"},
      // Nothing to translate, or translated already.
      {"Finalizado!", "Finalizado!"},
      {"", ""},
      {"arquivo ou pasta não encontrado (No such file or directory)",
       "arquivo ou pasta não encontrado (No such file or directory)"},
      // The same English inside other parentheses is still given in Portuguese.
      {"falhou (No such file or directory)",
       "falhou (arquivo ou pasta não encontrado (No such file or directory))"},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(MensagemEmPortugues(caso.mensagem), caso.esperada) << caso.mensagem;
    // Translating the result a second time must not wrap it again, even where the English already
    // sits in parentheses.
    EXPECT_EQ(MensagemEmPortugues(MensagemEmPortugues(caso.mensagem)), caso.esperada)
        << "de novo: " << caso.mensagem;
  }
}

TEST(MensagemEmPortugues, KnowsTheCommonErrorsAsTheCLibraryWritesThem) {
  for (const int erro :
       {ENOENT, EACCES, EPERM, EEXIST, EISDIR, ENOTDIR, ENOTEMPTY, ENOSPC, EDQUOT, EROFS,
        ENAMETOOLONG, EMFILE, EIO, EBUSY, ETIMEDOUT, ECONNREFUSED, EHOSTUNREACH, ENETUNREACH}) {
    // The text comes from the running C library rather than being written out in the test, so the
    // translator has to know the exact wording this system produces.
    const std::string original = std::generic_category().message(erro);
    const std::string traduzida = MensagemEmPortugues(original);
    EXPECT_NE(traduzida, original);
    // The translation must differ from the original and end with " (" + original + ")", the form
    // used for system errors.
    EXPECT_TRUE(traduzida.ends_with(" (" + original + ")")) << traduzida;
  }
}

}  // namespace
}  // namespace ruz::regional
