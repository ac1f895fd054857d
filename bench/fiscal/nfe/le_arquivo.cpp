// nfe_le_arquivo ARQUIVO: loads the NF-e file the way the import does and prints its item count.
// nfe_le_arquivo --gerar ARQUIVO ITENS: writes an NFC-e with that many item lines (UTF-8).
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
    if (opcao == "--gerar" && argc == 4) {
      std::ofstream(argv[2], std::ios::binary)
          << ruz::base::Win1252ToUtf8(NFCe(std::atoi(argv[3])));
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
