/*
 * Turns the database client's English error text into a Portuguese explanation with a remedy, by
 * testing the text for fixed substrings. ExplicarErro checks the cases in a fixed order and the
 * first match wins, so a text that holds several markers gets only the earliest explanation. For a
 * missing table or column, NomeDepois takes the object's name from the line after the marker. A
 * text that matches none of the cases gives an empty string.
 */
#include "db/mensagens.h"

#include "db/credentials.h"

namespace ruz::db {
namespace {

// Plain substring search that is case-sensitive, so a marker must match the client's letter case
// exactly.
bool Tem(std::string_view texto, std::string_view trecho) {
  return texto.find(trecho) != std::string_view::npos;
}

// The name on the line after `marca` ("-Table unknown\n-VENDAITEMNFE" gives VENDAITEMNFE).
std::string NomeDepois(std::string_view texto, std::string_view marca) {
  std::size_t inicio = texto.find(marca);
  if (inicio == std::string_view::npos) return {};
  // The name starts on the next line, after one optional leading '-'. When the marker is on the
  // last line, the result is empty.
  inicio = texto.find('\n', inicio);
  if (inicio == std::string_view::npos) return {};
  ++inicio;
  if (inicio < texto.size() && texto[inicio] == '-') ++inicio;
  // The name ends at the first CR or LF. With neither, substr with npos takes the rest of the
  // text.
  const std::size_t fim = texto.find_first_of("\r\n", inicio);
  return std::string(texto.substr(inicio, fim == std::string_view::npos ? fim : fim - inicio));
}

}  // namespace

std::string ExplicarErro(std::string_view texto) {
  if (Tem(texto, "no permission for read-write access")) {
    return "O arquivo do banco de dados, ou a pasta dele, está protegido contra gravação. O "
           "Firebird precisa poder gravar no arquivo e na pasta mesmo para só ler: dê permissão "
           "de gravação a eles (ou copie o banco para uma pasta sua).";
  }
  if (Tem(texto, "Database already opened with engine instance") ||
      (Tem(texto, "\"lock\" operation") || Tem(texto, "lock time-out"))) {
    return "O arquivo do banco de dados está em uso por outro programa ou por um servidor "
           "Firebird. Feche o outro programa, ou abra o banco pelo servidor (servidor:caminho).";
  }
  if (Tem(texto, "Table unknown")) {
    return "O banco de dados não tem a tabela " + NomeDepois(texto, "Table unknown") +
           ": verifique se é o banco de dados do sistema de vendas.";
  }
  if (Tem(texto, "Column unknown")) {
    return "O banco de dados não tem a coluna " + NomeDepois(texto, "Column unknown") +
           ": verifique se é o banco de dados do sistema de vendas, e a versão dele.";
  }
  if (Tem(texto, "user name and password are not defined") || Tem(texto, "login")) {
    // The path of the configuration file goes into the message. When ArquivoDeConfiguracao gives
    // an empty path, the plain file name is shown instead.
    const std::string arquivo = ArquivoDeConfiguracao().string();
    return "O servidor recusou o usuário e a senha do banco de dados. Configure-os nas linhas "
           "db_user= e db_password= de " +
           (arquivo.empty() ? std::string("ruziredazo.conf") : arquivo) +
           " (ou em RUZIREDAZO_DB_USER e RUZIREDAZO_DB_PASSWORD).";
  }
  if (Tem(texto, "Unable to complete network request to host") &&
      (Tem(texto, "Failed to establish a connection") || Tem(texto, "connect") ||
       Tem(texto, "host name"))) {
    return "O servidor Firebird não pôde ser alcançado: verifique o nome do servidor, a porta, "
           "a rede e se o serviço do Firebird está ativo.";
  }
  if (Tem(texto, "File size is less than expected") || Tem(texto, "is not a valid database") ||
      Tem(texto, "unsupported on-disk structure") || Tem(texto, "wrong page type")) {
    return "O arquivo não é um banco de dados Firebird que este programa possa abrir: verifique "
           "o caminho do banco de dados.";
  }
  return {};
}

}  // namespace ruz::db
