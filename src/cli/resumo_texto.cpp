// The summary for people.

#include <algorithm>
#include <string>
#include <vector>

#include "base/format_settings.h"
#include "cli/resumo.h"

namespace ruz::cli {
namespace {

// The columns a text takes on a terminal: one per character of its UTF-8.
std::size_t Largura(std::string_view texto) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "Série" is 6 bytes but 5
  // columns.
  return static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Rows of cells: the first column to the left, the others to the right, two spaces apart.
void EscreverTabela(const std::vector<std::vector<std::string>>& linhas, std::ostream& saida) {
  // The first pass finds each column's widest cell. Rows may have fewer cells, so the width vector
  // grows to the longest row.
  std::vector<std::size_t> larguras;
  for (const auto& linha : linhas) {
    larguras.resize(std::max(larguras.size(), linha.size()));
    for (std::size_t c = 0; c < linha.size(); ++c) {
      larguras[c] = std::max(larguras[c], Largura(linha[c]));
    }
  }
  for (const auto& linha : linhas) {
    for (std::size_t c = 0; c < linha.size(); ++c) {
      // The cell's width is at most larguras[c], so this never underflows. In a 10-column field,
      // "12" gets 8 spaces before it, or after it in the first column.
      const std::string espaco(larguras[c] - Largura(linha[c]), ' ');
      if (c == 0) {
        saida << linha[c] << espaco;
      } else {
        saida << "  " << espaco << linha[c];
      }
    }
    saida << "\n";
  }
}

// A backup keeps no period, mode or item setting, so its header shows only its path and the kind
// its keys tell.
void EscreverCabecalho(const Opcoes& opcoes, const ResumoFinal& resumo,
                       const FormatoRegional& formato, std::ostream& saida) {
  if (opcoes.carregarBackup) {
    saida << "Backup " << *opcoes.carregarBackup << ": " << DescricaoDoTipo(resumo.tipo)
          << ", o tipo pelas chaves de acesso\n";
    return;
  }
  saida << "Conferência de " << DescricaoDoTipo(resumo.tipo) << " de "
        << formato.Data(opcoes.dataInicial) << " a " << formato.Data(opcoes.dataFinal)
        << (opcoes.modo == engine::ModoLeitura::Completa ? ", leitura completa"
                                                         : ", leitura clássica")
        << (opcoes.incluirProdutos ? ", uma linha por item" : "") << "\n";
}

void EscreverCategorias(const ResumoFinal& resumo, const FormatoRegional& formato,
                        std::ostream& saida) {
  // The header row takes part in the width pass, so the titles widen the columns too.
  std::vector<std::vector<std::string>> linhas = {
      {"Categoria", "Documentos", "Valor no XML", "Valor no banco", "Inutilizadas no banco"}};
  const auto linha = [&](std::string_view nome, const analise::TotaisDaCategoria& totais) {
    linhas.push_back({std::string(nome), std::to_string(totais.documentos),
                      formato.Dinheiro(totais.valorXML), formato.Dinheiro(totais.valorBanco),
                      formato.Dinheiro(totais.valorBancoInut)});
  };
  for (const analise::Categoria categoria : analise::kCategorias) {
    linha(analise::NomeDaCategoria(categoria), resumo.resumo.Da(categoria));
  }
  // The last row holds the overall totals, from geral.
  linha("Total", resumo.resumo.geral);
  EscreverTabela(linhas, saida);
}

std::string NomeDaSerie(analise::TipoDeDocumento tipo, std::int64_t serie) {
  return (tipo == analise::TipoDeDocumento::SAT ? "SAT " : "Série ") + std::to_string(serie);
}

// First the count for all series, then one line per series. A suspect series has its ranges
// skipped, and a series with none says "sem lacunas". Past the first 10 ranges, the rest are
// summed: two more ranges of 3 and 1 numbers print " e mais 2 faixas (4 números)".
void EscreverLacunas(const ResumoFinal& resumo, std::ostream& saida) {
  const analise::LacunasDeNumeracao& lacunas = resumo.lacunas;
  saida << "Lacunas de numeração: ";
  if (lacunas.Faixas() == 0) {
    saida << "nenhuma\n";
  } else {
    saida << Quantos(static_cast<std::int64_t>(lacunas.Faixas()), "faixa", "faixas") << ", "
          << Quantos(lacunas.NumerosAusentes(), "número", "números") << "\n";
  }
  for (const analise::LacunasDaSerie& serie : lacunas.series) {
    saida << "  " << NomeDaSerie(resumo.tipo, serie.serie) << ", números " << serie.menor << " a "
          << serie.maior << ": ";
    if (serie.suspeita) {
      saida << "intervalo longo demais (suspeito), faixas não listadas\n";
      continue;
    }
    if (serie.faixas.empty()) {
      saida << "sem lacunas\n";
      continue;
    }
    const std::size_t listadas = std::min(serie.faixas.size(), kFaixasListadas);
    for (std::size_t i = 0; i < listadas; ++i) {
      saida << (i > 0 ? ", " : "") << analise::DescreverFaixa(serie.faixas[i]);
    }
    if (listadas < serie.faixas.size()) {
      std::int64_t numeros = 0;
      for (std::size_t i = listadas; i < serie.faixas.size(); ++i) {
        numeros += serie.faixas[i].Quantidade();
      }
      saida << " e mais "
            << Quantos(static_cast<std::int64_t>(serie.faixas.size() - listadas), "faixa", "faixas")
            << " (" << Quantos(numeros, "número", "números") << ")";
    }
    saida << "\n";
  }
  // This line is shown only when some numbers could not be placed in a series.
  if (lacunas.numerosSemSerie > 0) {
    saida << "  "
          << Quantos(static_cast<std::int64_t>(lacunas.numerosSemSerie),
                     "número de venda sem chave, de série desconhecida, ficou",
                     "números de vendas sem chave, de série desconhecida, ficaram")
          << " fora das lacunas\n";
  }
}

// The total comes first, then in parentheses only the kinds with findings. The parentheses are
// left out when none were counted.
void EscreverOcorrencias(const ResumoFinal& resumo, std::ostream& saida) {
  saida << "Ocorrências da leitura: " << resumo.resumo.ocorrencias;
  std::string tipos;
  for (std::size_t i = 0; i < kTiposDeOcorrencia; ++i) {
    if (resumo.ocorrencias[i] == 0) continue;
    tipos += (tipos.empty() ? "" : ", ") + std::to_string(resumo.ocorrencias[i]) + " " +
             std::string(table::NomeDoTipo(static_cast<table::TipoOcorrencia>(i)));
  }
  if (!tipos.empty()) saida << " (" << tipos << ")";
  saida << "\n";
}

void EscreverArquivos(const ArquivosDeSaida& arquivos, std::ostream& saida) {
  // Pointers to the optionals let one loop print the four files in a fixed order. The heading goes
  // out only before the first file written.
  const std::pair<const char*, const std::optional<std::filesystem::path>*> gravados[] = {
      {"CSV", &arquivos.csv},
      {"Backup", &arquivos.backup},
      {"Ocorrências", &arquivos.ocorrencias},
      {"Relatório", &arquivos.relatorio},
  };
  bool algum = false;
  for (const auto& [nome, caminho] : gravados) {
    if (!*caminho) continue;
    if (!algum) saida << "Arquivos gravados:\n";
    algum = true;
    saida << "  " << nome << ": " << (*caminho)->string() << "\n";
  }
  // When no file was written, the heading line says so instead of staying empty.
  if (!algum) saida << "Arquivos gravados: nenhum\n";
}

}  // namespace

void EscreverResumoTexto(const Opcoes& opcoes, const ResumoFinal& resumo,
                         const FormatoRegional& formato, std::ostream& saida) {
  EscreverCabecalho(opcoes, resumo, formato, saida);
  EscreverCategorias(resumo, formato, saida);
  EscreverLacunas(resumo, saida);
  // The findings line appears only for a complete reading or a backup. A classic reading's summary
  // leaves it out.
  if (opcoes.carregarBackup || opcoes.modo == engine::ModoLeitura::Completa) {
    EscreverOcorrencias(resumo, saida);
  }
  if (resumo.cuponsDeCancelamento > 0) {
    saida << "Cupons de cancelamento: " << resumo.cuponsDeCancelamento << "\n";
  }
  if (resumo.semDocumentosDoTipo) {
    saida << "Nenhum documento do tipo escolhido na pasta (veja o aviso na saída de erros)\n";
  }
  if (resumo.consultasComFalha > 0) {
    saida << "Consultas ao banco que falharam: " << resumo.consultasComFalha
          << " (terminado com falhas)\n";
  }
  EscreverArquivos(resumo.arquivos, saida);
}

}  // namespace ruz::cli
