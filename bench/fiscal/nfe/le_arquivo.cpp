// nfe_le_arquivo ARQUIVO: loads the NF-e file the way the import does and prints its item count.
// nfe_le_arquivo --gerar ARQUIVO ITENS [TEXTO]: writes an NFC-e with that many item lines
// (UTF-8), each with TEXTO more characters of additional information (infAdProd).
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "base/text_encoding.h"
#include "fiscal/nfe/fiscal_nfe.h"
#include "nfce_exemplo.h"

int main(int argc, char** argv) {
  using namespace ruz::fiscal;
  const std::string opcao = argc > 1 ? argv[1] : "";
  try {
    if (opcao == "--gerar" && (argc == 4 || argc == 5)) {
      std::string documento = NFCe(std::atoi(argv[3]));
      const std::string texto(argc == 5 ? std::atoi(argv[4]) : 0, 'x');
      for (std::size_t p = documento.find("</infAdProd>"); p != std::string::npos;
           p = documento.find("</infAdProd>", p + texto.size() + 1)) {
        documento.insert(p, texto);
      }
      std::ofstream(argv[2], std::ios::binary) << ruz::base::Win1252ToUtf8(documento);
      return 0;
    }
    if (argc == 2) {
      nfe::TFiscalNFe fiscal;
      fiscal.NotasFiscais.LoadFromFile(argv[1], true);
      std::cout << fiscal.NotasFiscais.GetItem(0).NFe.Det.Count() << " itens\n";
      return 0;
    }
  } catch (const std::exception& erro) {
    std::cerr << erro.what() << "\n";
    return 1;
  }
  std::cerr << "uso: nfe_le_arquivo ARQUIVO | nfe_le_arquivo --gerar ARQUIVO ITENS\n";
  return 2;
}
