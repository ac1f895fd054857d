// nfe_le_arquivo ARQUIVO: loads the NF-e file the way the import does and prints its item count.
// nfe_le_arquivo --resumo < LISTA: loads each file named in LISTA (one path a line) and prints
// what the models hold of it, or the error, so that two builds can be compared on many files.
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

namespace {

using namespace ruz::fiscal;

void Resumir(nfe::TFiscalNFe& fiscal, const std::string& caminho) {
  std::cout << "== " << caminho << "\n";
  try {
    fiscal.NotasFiscais.Clear();
    fiscal.NotasFiscais.LoadFromFile(caminho, true);
  } catch (const std::exception& erro) {
    std::cout << "erro: " << erro.what() << "\n";
  }
  for (std::size_t n = 0; n < fiscal.NotasFiscais.Count(); ++n) {
    const nfe::NotaFiscal& nota = fiscal.NotasFiscais[n];
    const nfe::TNFe& d = nota.NFe;
    std::cout << d.infNFe.ID << "|" << d.Ide.nNF << "|" << d.Ide.dEmi.Days() << "|" << d.Ide.natOp
              << "|" << d.Emit.CNPJCPF << "|" << d.Emit.xNome << "|" << d.Emit.EnderEmit.xMun << "|"
              << d.Dest.CNPJCPF << "|" << d.Total.ICMSTot.vNF.ToString() << "|" << d.procNFe.nProt
              << "|" << d.procNFe.cStat << "|" << d.signature.DigestValue << "|"
              << d.infNFeSupl.qrCode << "|" << d.InfAdic.infCpl << "|" << d.pag.Count() << "|"
              << d.autXML.Count() << "|" << d.Transp.Vol.Count() << "|" << nota.XMLOriginal.size()
              << "|" << nota.XMLAssinado.size() << "\n";
    for (std::size_t i = 0; i < d.Det.Count(); ++i) {
      const nfe::TDetCollectionItem& det = d.Det[i];
      std::cout << "  " << det.Prod.nItem << "|" << det.Prod.cProd << "|" << det.Prod.xProd << "|"
                << det.Prod.CFOP << "|" << det.Prod.vProd.ToString() << "|"
                << det.Prod.vDesc.ToString() << "|" << det.Prod.qCom.ToString() << "|"
                << static_cast<int>(det.Imposto.ICMS.CST) << "|"
                << static_cast<int>(det.Imposto.ICMS.CSOSN) << "|"
                << det.Imposto.PIS.vPIS.ToString() << "|" << det.infAdProd << "\n";
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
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
    if (opcao == "--resumo" && argc == 2) {
      nfe::TFiscalNFe fiscal;
      for (std::string caminho; std::getline(std::cin, caminho);) Resumir(fiscal, caminho);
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
  std::cerr << "uso: nfe_le_arquivo ARQUIVO | --resumo < LISTA | --gerar ARQUIVO ITENS [TEXTO]\n";
  return 2;
}
