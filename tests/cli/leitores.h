#pragma once

// Readers of their own for what the command line writes: Python's JSON parser for the summary,
// openpyxl for the workbook. Both run as the system's interpreter runs them.

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/arquivos_de_teste.h"

namespace ruz::cli::teste {

// The lines of a program's output, without their line breaks.
inline std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::istringstream entrada(texto);
  for (std::string linha; std::getline(entrada, linha);) linhas.push_back(linha);
  return linhas;
}

// Reads a JSON text strictly (a repeated key, a trailing text or an invalid string fail) and
// prints every value as "path=value", the path of keys and list positions joined by ".", the
// value as JSON writes it; "{}" and "[]" for empty objects and lists.
inline constexpr const char* kLeitorJSON = R"(
import json, sys
def sem_repetir(pares):
    chaves = [k for k, _ in pares]
    if len(chaves) != len(set(chaves)):
        raise ValueError("chave repetida")
    return dict(pares)
texto = open(sys.argv[1], encoding="utf-8", errors="strict").read()
objeto = json.loads(texto, object_pairs_hook=sem_repetir)
if not isinstance(objeto, dict):
    raise ValueError("não é um objeto")
def mostrar(caminho, valor):
    if isinstance(valor, dict):
        if not valor: print(caminho + "={}")
        for chave, item in valor.items(): mostrar(caminho + "." + chave if caminho else chave, item)
    elif isinstance(valor, list):
        if not valor: print(caminho + "=[]")
        for i, item in enumerate(valor): mostrar(caminho + "." + str(i), item)
    else:
        print(caminho + "=" + json.dumps(valor, ensure_ascii=False))
mostrar("", objeto)
)";

struct SaidaDoLeitor {
  bool ok = false;  // the reader ended with status 0
  std::string texto;
};

// Runs `script` with /usr/bin/python3 on the arguments.
inline SaidaDoLeitor Python(const std::filesystem::path& pasta, const std::string& script,
                            const std::vector<std::string>& argumentos) {
  const std::filesystem::path arquivo = pasta / "leitor.py";
  ruz::teste::GravarArquivo(arquivo, script);
  const auto aspas = [](const std::string& texto) {
    std::string citado = "'";
    for (const char c : texto) citado += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return citado + "'";
  };
  std::string comando = "/usr/bin/python3 " + aspas(arquivo.string());
  for (const std::string& argumento : argumentos) comando += " " + aspas(argumento);
  comando += " 2>&1";
  SaidaDoLeitor saida;
  FILE* processo = ::popen(comando.c_str(), "r");
  if (processo == nullptr) return saida;
  char bloco[4096];
  while (std::fgets(bloco, sizeof bloco, processo) != nullptr) saida.texto += bloco;
  saida.ok = ::pclose(processo) == 0;
  return saida;
}

// The values of a JSON text by path, as kLeitorJSON prints them; empty when it is not valid
// JSON (the reader's complaint in `erro`).
inline std::map<std::string, std::string> LerJSON(const std::filesystem::path& pasta,
                                                  const std::string& json, std::string& erro) {
  const std::filesystem::path arquivo = pasta / "resumo.json";
  ruz::teste::GravarArquivo(arquivo, json);
  const SaidaDoLeitor lido = Python(pasta, kLeitorJSON, {arquivo.string()});
  std::map<std::string, std::string> valores;
  if (!lido.ok) {
    erro = lido.texto;
    return valores;
  }
  std::size_t inicio = 0;
  for (std::size_t fim; (fim = lido.texto.find('\n', inicio)) != std::string::npos;
       inicio = fim + 1) {
    const std::string linha = lido.texto.substr(inicio, fim - inicio);
    const std::size_t igual = linha.find('=');
    valores[linha.substr(0, igual)] = linha.substr(igual + 1);
  }
  return valores;
}

}  // namespace ruz::cli::teste
