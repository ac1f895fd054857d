#pragma once

// Small comparison tables built in the tests, row by row, and the keys their rows carry.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/currency.h"
#include "base/date_time.h"
#include "table/tabelas.h"

namespace ruz::analise::teste {

// One comparison row as the run writes it; what is not given stays null. Every member has its
// initializer, so that a case names only the fields it sets.
struct Linha {
  std::string chave{};
  std::optional<double> valorBanco{};
  std::optional<double> valorXML{};
  std::optional<double> valorBancoInut{};
  std::optional<base::DateTime> dataXML{};
  std::optional<int> serieBanco{};
  std::optional<int> serieXML{};
  std::string situacaoBanco{};
  std::string situacaoXML{};
  std::optional<int> numeroBanco{};
  std::optional<int> numeroXML{};
  bool existemAmbos = false;
  bool valoresIguais = false;
  bool semChaveBanco = false;
  std::optional<int> codigoProduto{};
  std::optional<double> brutoProduto{};
};

inline std::unique_ptr<table::WorkingTable> Comparacao(const std::vector<Linha>& linhas) {
  using C = table::CamposComparacao;
  auto tabela = table::NovaTabelaComparacao();
  tabela->Create();
  for (const Linha& linha : linhas) {
    tabela->Append();
    const auto dinheiro = [&](std::size_t campo, std::optional<double> valor) {
      if (valor) tabela->FieldAt(campo).SetMoney(base::Currency::FromDouble(*valor));
    };
    const auto inteiro = [&](std::size_t campo, std::optional<int> valor) {
      if (valor) tabela->FieldAt(campo).SetInteger(*valor);
    };
    const auto marca = [&](std::size_t campo, bool marcado) {
      if (marcado) tabela->FieldAt(campo).SetText("X");
    };
    tabela->FieldAt(C::Chave).SetText(linha.chave);
    dinheiro(C::ValorBanco, linha.valorBanco);
    dinheiro(C::ValorXML, linha.valorXML);
    dinheiro(C::ValorBancoInut, linha.valorBancoInut);
    if (linha.dataXML) tabela->FieldAt(C::DataXML).SetDateTime(*linha.dataXML);
    inteiro(C::SerieBanco, linha.serieBanco);
    inteiro(C::SerieXML, linha.serieXML);
    tabela->FieldAt(C::SituacaoBanco).SetText(linha.situacaoBanco);
    tabela->FieldAt(C::SituacaoXML).SetText(linha.situacaoXML);
    inteiro(C::NumeroNotaBanco, linha.numeroBanco);
    inteiro(C::NumeroNotaXML, linha.numeroXML);
    marca(C::ExistemAmbos, linha.existemAmbos);
    marca(C::ValoresIguais, linha.valoresIguais);
    marca(C::SemChaveBanco, linha.semChaveBanco);
    inteiro(C::Codigo_Prod, linha.codigoProduto);
    dinheiro(C::Bruto_Prod, linha.brutoProduto);
    tabela->Post();
  }
  return tabela;
}

inline std::string Digitos(std::int64_t valor, std::size_t quantidade) {
  const std::string texto = std::to_string(valor);
  return std::string(quantidade - texto.size(), '0') + texto;
}

inline constexpr const char* kCNPJ = "11222333000181";

// The 44 digits of an NFC-e access key (model 65) of the series and number.
inline std::string ChaveNFCe(int serie, int numero) {
  return "352403" + std::string(kCNPJ) + "65" + Digitos(serie, 3) + Digitos(numero, 9) + "1" +
         Digitos(numero, 8) + "7";
}

// The 41 digits of the request voiding the numbers `inicial` to `final` of an NFC-e series.
inline std::string ChaveInutilizacao(int serie, int inicial, int final) {
  return "3524" + std::string(kCNPJ) + "65" + Digitos(serie, 3) + Digitos(inicial, 9) +
         Digitos(final, 9);
}

// The 44 digits of a CF-e SAT key of the device's serial number and the receipt's number.
inline std::string ChaveCFe(int serieSAT, int numero) {
  return "352403" + std::string(kCNPJ) + "59" + Digitos(serieSAT, 9) + Digitos(numero, 6) +
         Digitos(numero, 6) + "3";
}

}  // namespace ruz::analise::teste
