/*
 * Replaces known English system and XML-parser texts inside a message with Portuguese ones by
 * scanning the message position by position against a fixed table. The table is sorted once,
 * longest original first, and at each position the first original that starts there is used.
 * System errors get their original appended in parentheses. JaTraduzido recognises an original
 * already preceded by its own translation, so running the function again on its own output changes
 * nothing.
 */
#include "regional/mensagens_do_sistema.h"

#include <algorithm>
#include <vector>

namespace ruz::regional {
namespace {

struct Traducao {
  std::string_view original;
  std::string_view portugues;
  // System errors keep the original after the translation, for support.
  bool manterOriginal;
};

// The texts of the common system errors (as the C library gives them in English) and those of
// the XML parser that reads the backups.
constexpr Traducao kTraducoes[] = {
    {"No such file or directory", "arquivo ou pasta não encontrado", true},
    {"Permission denied", "permissão negada", true},
    {"Operation not permitted", "operação não permitida", true},
    {"File exists", "o arquivo já existe", true},
    {"Is a directory", "é uma pasta, não um arquivo", true},
    {"Not a directory", "não é uma pasta", true},
    {"Directory not empty", "a pasta não está vazia", true},
    {"No space left on device", "não há espaço livre no disco", true},
    {"Disk quota exceeded", "a cota de disco acabou", true},
    {"Read-only file system", "o disco só permite leitura", true},
    {"File name too long", "nome de arquivo longo demais", true},
    {"Too many open files", "arquivos abertos demais", true},
    {"Input/output error", "erro de leitura ou gravação no disco", true},
    {"Device or resource busy", "o dispositivo está ocupado", true},
    {"Text file busy", "o arquivo está em uso", true},
    {"Resource temporarily unavailable", "recurso temporariamente indisponível", true},
    {"Invalid cross-device link", "não é possível mover entre discos diferentes", true},
    {"Invalid argument", "argumento inválido", true},
    {"Cannot allocate memory", "memória insuficiente", true},
    {"Connection timed out", "o tempo de conexão se esgotou", true},
    {"Connection refused", "a conexão foi recusada", true},
    {"Connection reset by peer", "a conexão foi interrompida pelo outro lado", true},
    {"No route to host", "o servidor não pode ser alcançado", true},
    {"Network is unreachable", "a rede não pode ser alcançada", true},
    {"Broken pipe", "a comunicação foi interrompida", true},
    {"File was not found", "arquivo não encontrado", false},
    {"Error reading from file/stream", "erro ao ler o arquivo", false},
    {"Could not allocate memory", "memória insuficiente", false},
    {"Internal error occurred", "erro interno do leitor de XML", false},
    {"Could not determine tag type", "marcação de tipo desconhecido", false},
    {"Error parsing document declaration/processing instruction",
     "declaração do documento ou instrução de processamento inválida", false},
    {"Error parsing comment", "comentário inválido", false},
    {"Error parsing CDATA section", "seção CDATA inválida", false},
    {"Error parsing document type declaration", "declaração de tipo de documento inválida", false},
    {"Error parsing PCDATA section", "texto inválido entre marcações", false},
    {"Error parsing start element tag", "marcação de abertura de elemento inválida", false},
    {"Error parsing element attribute", "atributo de elemento inválido", false},
    {"Error parsing end element tag", "marcação de fechamento de elemento inválida", false},
    {"Start-end tags mismatch", "marcação de fechamento diferente da de abertura", false},
    {"Unable to append nodes: root is not an element or document",
     "não foi possível acrescentar elementos", false},
    {"No document element found", "o documento não tem elemento raiz", false},
    {"Unrecognized error", "erro não reconhecido", false},
};

// The translations, longest original first, so that a text found inside a longer one never
// wins over it.
const std::vector<Traducao>& PorTamanho() {
  // Built once, on the first call, as a function-local static; stable_sort keeps the table's order
  // among originals of equal length.
  static const std::vector<Traducao> ordenadas = [] {
    std::vector<Traducao> lista(std::begin(kTraducoes), std::end(kTraducoes));
    std::stable_sort(lista.begin(), lista.end(), [](const Traducao& a, const Traducao& b) {
      return a.original.size() > b.original.size();
    });
    return lista;
  }();
  return ordenadas;
}

// Whether the original at `posicao` already follows its translation: "tradução (original)".
bool JaTraduzido(std::string_view mensagem, std::size_t posicao, const Traducao& traducao) {
  if (!traducao.manterOriginal) return false;
  // For "Permission denied" at position p, the check is that the text just before p is "permissão
  // negada (". The comparison is by bytes, so accented letters must match the table's encoding
  // exactly.
  const std::string antes = std::string(traducao.portugues) + " (";
  // posicao >= antes.size() keeps substr from starting before the message begins.
  return posicao >= antes.size() && mensagem.substr(posicao - antes.size(), antes.size()) == antes;
}

}  // namespace

std::string MensagemEmPortugues(std::string_view mensagem) {
  std::string resultado;
  resultado.reserve(mensagem.size());
  std::size_t i = 0;
  // Each position tries every original in length order, so the cost grows with the message length
  // times the table size; matches are case-sensitive.
  while (i < mensagem.size()) {
    const Traducao* achada = nullptr;
    // The loop breaks at the first match, which, by the sort, is the longest original starting
    // here.
    for (const Traducao& traducao : PorTamanho()) {
      if (mensagem.substr(i).starts_with(traducao.original) &&
          !JaTraduzido(mensagem, i, traducao)) {
        achada = &traducao;
        break;
      }
    }
    // When no original starts here, one byte is copied and the scan moves by one, so multibyte
    // UTF-8 characters pass through unchanged byte by byte.
    if (achada == nullptr) {
      resultado += mensagem[i++];
      continue;
    }
    resultado += achada->portugues;
    // "open: Permission denied" becomes "open: permissão negada (Permission denied)"; a parser
    // text such as "Error parsing comment" becomes "comentário inválido" alone.
    if (achada->manterOriginal) {
      resultado += " (";
      resultado += achada->original;
      resultado += ")";
    }
    // The scan resumes after the matched original, so its English text is not matched a second
    // time within this call.
    i += achada->original.size();
  }
  return resultado;
}

}  // namespace ruz::regional
