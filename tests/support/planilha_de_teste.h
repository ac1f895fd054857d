#pragma once

// A workbook read back by openpyxl, a spreadsheet reader of its own, as the system's Python runs
// it: what a user would see of it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/arquivos_de_teste.h"

namespace ruz::teste {

// Lists the sheets, each sheet's frozen pane and auto-filter, then every cell that holds
// something as "Sheet!A1 kind number-format value", dates as the reader takes them. Given sheet
// names, it reads without loading the whole workbook: each sheet's extent, and the cells of
// those sheets.
inline constexpr const char* kLeitorDePlanilha = R"(
import datetime, sys
import openpyxl
somente = sys.argv[2:]
livro = openpyxl.load_workbook(sys.argv[1], read_only=bool(somente))
print("folhas " + "|".join(livro.sheetnames))
for folha in livro.worksheets:
    if somente:
        print("extensao %s %s" % (folha.title, folha.calculate_dimension()))
        if folha.title not in somente:
            continue
    else:
        print("painel %s %s filtro %s" % (folha.title, folha.freeze_panes, folha.auto_filter.ref))
    for linha in folha.iter_rows():
        for celula in linha:
            valor = celula.value
            if valor is None:
                continue
            if isinstance(valor, datetime.datetime):
                tipo, valor = "data", valor.strftime("%Y-%m-%d %H:%M")
            elif isinstance(valor, str):
                tipo = "texto"
            else:
                tipo, valor = "numero", format(valor, ".15g")
            print("%s!%s %s %s %s" % (folha.title, celula.coordinate, tipo, celula.number_format, valor))
)";

// The lines kLeitorDePlanilha prints for `livro` (only the sheet `folha` when one is given),
// the script written to `pasta` for the while; fails the calling test when the workbook cannot
// be read.
inline std::vector<std::string> LerPlanilha(const fs::path& livro, const fs::path& pasta,
                                            const std::string& folha = {}) {
  const fs::path leitor = pasta / "leitor-de-planilha.py";
  GravarArquivo(leitor, kLeitorDePlanilha);
  const std::string comando = "/usr/bin/python3 '" + leitor.string() + "' '" + livro.string() +
                              "'" + (folha.empty() ? "" : " '" + folha + "'") + " 2>&1";
  FILE* saida = ::popen(comando.c_str(), "r");
  EXPECT_NE(saida, nullptr);
  std::string texto;
  char bloco[4096];
  while (saida != nullptr && std::fgets(bloco, sizeof bloco, saida) != nullptr) texto += bloco;
  const int estado = saida != nullptr ? ::pclose(saida) : -1;
  EXPECT_EQ(estado, 0) << texto;
  fs::remove(leitor);
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  for (std::size_t fim; (fim = texto.find('\n', inicio)) != std::string::npos; inicio = fim + 1) {
    linhas.push_back(texto.substr(inicio, fim - inicio));
  }
  return linhas;
}

}  // namespace ruz::teste
