// ruziredazo-demo: writes a demo store (point-of-sale database and XML folders) into a folder.

#include <charconv>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "demo/loja_demo.h"

namespace {

// Printed in full after every usage error and on its own for --help or -h.
constexpr const char* kUso =
    "Uso: ruziredazo-demo PASTA [--semente N] [--nfce N] [--vendas-nfce N] [--sat N]\n"
    "                       [--vendas-sat N] [--inicio AAAA-MM-DD] [--dias N] [--crt 1|3]\n"
    "                       [--mes-real]\n"
    "Grava em PASTA uma loja de demonstração: o banco de dados loja.fdb e as pastas de XML\n"
    "nfce/ e sat/. Os mesmos números dão sempre a mesma loja. Com --mes-real, as pastas vêm\n"
    "como as de um mês de verdade: uma subpasta por dia, os últimos dias num arquivo ZIP,\n"
    "cancelamentos por evento, uma nota denegada, uma em contingência, um arquivo repetido,\n"
    "um arquivo quebrado e cupons SAT cancelados por cupom de cancelamento.\n";

// Succeeds only when the whole text is consumed: "12a" fails even though 12 would parse. An empty
// text fails, and a leading sign other than minus is rejected.
bool LerInteiro(std::string_view texto, long long& valor) {
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  return erro == std::errc() && fim == texto.data() + texto.size();
}

// Accepts only the exact shape AAAA-MM-DD with dashes at positions 4 and 7. On any failure `data`
// is left untouched, so the option's earlier value stays.
bool LerData(std::string_view texto, ruz::base::DateTime& data) {
  long long ano = 0, mes = 0, dia = 0;
  if (texto.size() != 10 || texto[4] != '-' || texto[7] != '-' ||
      !LerInteiro(texto.substr(0, 4), ano) || !LerInteiro(texto.substr(5, 2), mes) ||
      !LerInteiro(texto.substr(8, 2), dia) ||
      !ruz::base::DateTime::IsValidDate(static_cast<int>(ano), static_cast<int>(mes),
                                        static_cast<int>(dia))) {
    return false;
  }
  data = ruz::base::DateTime::FromDate(static_cast<int>(ano), static_cast<int>(mes),
                                       static_cast<int>(dia));
  return true;
}

std::string Data(ruz::base::DateTime data) {
  const auto p = data.Decode();
  char texto[16];
  // Sixteen bytes holds the ten date characters plus the terminator.
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", p.year, p.month, p.day);
  return texto;
}

int ErroDeUso(const std::string& mensagem) {
  std::cerr << "ruziredazo-demo: " << mensagem << "\n" << kUso;
  // Usage errors exit with 2, kept apart from 1 for a failure while writing the store.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ruz::demo::ParametrosDemo parametros;
  std::string destino;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argumento = argv[i];
    if (argumento == "--help" || argumento == "-h") {
      std::cout << kUso;
      return 0;
    }
    // The only option that takes no value.
    if (argumento == "--mes-real") {
      parametros.mesReal = true;
      continue;
    }
    // Any argument not starting with "--" is taken as the destination, so a single-dash argument
    // other than -h becomes a folder name.
    if (!argumento.starts_with("--")) {
      if (!destino.empty()) return ErroDeUso("mais de uma pasta de destino");
      destino = argumento;
      continue;
    }
    // Every other "--" option consumes the following argument as its value, even one that itself
    // starts with "--".
    if (i + 1 >= argc) return ErroDeUso("falta o valor de " + std::string(argumento));
    const std::string_view valor = argv[++i];
    long long numero = 0;
    // Handled before the integer check because its value is a date, not a number.
    if (argumento == "--inicio") {
      if (!LerData(valor, parametros.inicio))
        return ErroDeUso("data inválida: " + std::string(valor));
      continue;
    }
    // The 0..10,000,000 bound keeps the int cast below lossless for every option except --semente,
    // which takes the full value.
    if (!LerInteiro(valor, numero) || numero < 0 || numero > 10'000'000) {
      return ErroDeUso("número inválido para " + std::string(argumento) + ": " +
                       std::string(valor));
    }
    const int n = static_cast<int>(numero);
    if (argumento == "--semente") {
      parametros.semente = static_cast<std::uint64_t>(numero);
    } else if (argumento == "--nfce") {
      parametros.documentosNFCe = n;
    } else if (argumento == "--vendas-nfce") {
      parametros.vendasNFCe = n;
    } else if (argumento == "--sat") {
      parametros.documentosSAT = n;
    } else if (argumento == "--vendas-sat") {
      parametros.vendasSAT = n;
    } else if (argumento == "--dias" && n >= 1) {
      parametros.dias = n;
    } else if (argumento == "--crt" && (n == 1 || n == 3)) {
      parametros.crt = n;
    } else {
      return ErroDeUso("opção inválida: " + std::string(argumento) + " " + std::string(valor));
    }
  }
  // The destination may come before or after the options, so it is only checked once the loop
  // ends.
  if (destino.empty()) return ErroDeUso("falta a pasta de destino");

  try {
    // Planning and writing both run inside the try, so an exception from either becomes exit
    // status 1.
    const ruz::demo::LojaDemo loja = ruz::demo::PlanejarLoja(parametros);
    const ruz::demo::ArquivosDemo arquivos = ruz::demo::CriarLojaDemo(loja, destino);
    std::cout << "Banco de dados: " << arquivos.banco.string() << "\n"
              << "XML de NFC-e:   " << arquivos.pastaNFCe.string() << "\n"
              << "XML de SAT:     " << arquivos.pastaSAT.string() << "\n"
              << "Período:        " << Data(loja.inicio) << " a " << Data(loja.fim) << "\n";
    return 0;
  } catch (const std::exception& erro) {
    std::cerr << "ruziredazo-demo: não foi possível gravar a loja de demonstração: " << erro.what()
              << "\n";
    return 1;
  }
}
