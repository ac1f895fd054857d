/*
 * Gives each TipoOcorrencia its stored code and its display name from one constant table whose
 * entries sit at the index of their enum value. TipoDoCodigo searches the same table in reverse,
 * so the codes written to files and the ones read back stay in step.
 */
#include "table/ocorrencias.h"

#include <array>

namespace ruz::table {
namespace {

struct Descricao {
  TipoOcorrencia tipo;
  std::string_view codigo;
  std::string_view nome;
};

constexpr std::array kDescricoes = {
    Descricao{TipoOcorrencia::ArquivoIlegivel, "ArquivoIlegivel", "Arquivo ilegível"},
    Descricao{TipoOcorrencia::ArquivoCompactado, "ArquivoCompactado", "Arquivo compactado"},
    Descricao{TipoOcorrencia::NaoEhDocumento, "NaoEhDocumento", "Não é documento fiscal"},
    Descricao{TipoOcorrencia::OutroTipo, "OutroTipo", "Documento de outro tipo"},
    Descricao{TipoOcorrencia::Homologacao, "Homologacao", "Homologação (teste)"},
    Descricao{TipoOcorrencia::ChaveRepetida, "ChaveRepetida", "Chave repetida"},
    Descricao{TipoOcorrencia::NumeroRepetido, "NumeroRepetido", "Número repetido"},
    Descricao{TipoOcorrencia::SemDocumento, "SemDocumento", "Sem documento na pasta"},
    Descricao{TipoOcorrencia::NaoRegistrado, "NaoRegistrado", "Não registrado"},
    Descricao{TipoOcorrencia::SemProtocolo, "SemProtocolo", "Sem protocolo"},
    Descricao{TipoOcorrencia::Substituicao, "Substituicao", "Cancelamento por substituição"},
    Descricao{TipoOcorrencia::LimiteInutilizacao, "LimiteInutilizacao", "Limite de inutilizações"},
};

constexpr bool NaOrdemDosTipos() {
  for (std::size_t i = 0; i < kDescricoes.size(); ++i) {
    if (static_cast<std::size_t>(kDescricoes[i].tipo) != i) return false;
  }
  return true;
}
// Checked at compile time: each entry's kind equals its index, and there is one entry for every
// kind up to LimiteInutilizacao. Adding a kind without putting its entry in place stops the build,
// which is what lets DescricaoDe index directly.
static_assert(NaOrdemDosTipos() &&
              kDescricoes.size() ==
                  static_cast<std::size_t>(TipoOcorrencia::LimiteInutilizacao) + 1);

const Descricao& DescricaoDe(TipoOcorrencia tipo) {
  // The index is the enum's value; only declared enumerators are in range.
  return kDescricoes[static_cast<std::size_t>(tipo)];
}

}  // namespace

std::string_view NomeDoTipo(TipoOcorrencia tipo) {
  return DescricaoDe(tipo).nome;
}

std::string_view CodigoDoTipo(TipoOcorrencia tipo) {
  return DescricaoDe(tipo).codigo;
}

std::optional<TipoOcorrencia> TipoDoCodigo(std::string_view codigo) {
  // Exact, case-sensitive match: "Homologacao" gives Homologacao, but "homologacao" or the display
  // name "Homologação (teste)" gives nothing.
  for (const Descricao& descricao : kDescricoes) {
    if (descricao.codigo == codigo) return descricao.tipo;
  }
  return std::nullopt;
}

}  // namespace ruz::table
