#include "analise/analise.h"

#include <string>
#include <unordered_set>

#include "analise/linha_lida.h"
#include "analise/numeros_da_linha.h"

namespace ruz::analise {
namespace {

void AcrescentarInteiro(std::string& texto, std::optional<std::int32_t> valor) {
  const std::int64_t bruto = valor ? *valor : std::int64_t{1} << 40;  // null is no number
  texto.append(reinterpret_cast<const char*>(&bruto), sizeof bruto);
}

// What tells one document from another: key, number and series (either side's). Takes the key.
std::string Identidade(detail::LinhaLida& linha) {
  std::string identidade = std::move(linha.chave);
  AcrescentarInteiro(identidade, linha.numeroXML ? linha.numeroXML : linha.numeroBanco);
  AcrescentarInteiro(identidade, linha.serieXML ? linha.serieXML : linha.serieBanco);
  return identidade;
}

void Somar(TotaisDaCategoria& totais, const detail::LinhaLida& linha) {
  ++totais.documentos;
  totais.valorXML = totais.valorXML + linha.valorXML;
  totais.valorBanco = totais.valorBanco + linha.valorBanco;
  totais.valorBancoInut = totais.valorBancoInut + linha.valorBancoInut;
}

}  // namespace

Analise Analisar(const table::WorkingTable& comparacao,
                 const table::ComplementoDaComparacao& complemento, TipoDeDocumento tipo) {
  Analise analise;
  Resumo& resumo = analise.resumo;
  ColetorDeNumeros coletor;
  const std::size_t linhas = comparacao.IsOpen() ? comparacao.RowCount() : 0;
  analise.categorias.reserve(linhas);
  std::unordered_set<std::string> documentos;
  documentos.reserve(linhas);
  for (std::size_t posicao = 0; posicao < linhas; ++posicao) {
    detail::LinhaLida linha = detail::LerLinha(comparacao, posicao);
    const Categoria categoria = detail::CategoriaDe(linha);
    analise.categorias.push_back(categoria);
    detail::RegistrarNumeros(linha, tipo, coletor);
    TotaisDaCategoria& totais = resumo.porCategoria[static_cast<std::size_t>(categoria)];
    ++totais.linhas;
    ++resumo.geral.linhas;
    if (documentos.insert(Identidade(linha)).second) {
      Somar(totais, linha);
      Somar(resumo.geral, linha);
    }
  }
  detail::RegistrarCupons(complemento, tipo, coletor);
  analise.lacunas = coletor.Lacunas();
  resumo.ocorrencias = complemento.ocorrencias.size();
  resumo.faixasAusentes = analise.lacunas.Faixas();
  resumo.numerosAusentes = analise.lacunas.NumerosAusentes();
  return analise;
}

}  // namespace ruz::analise
