/*
 * Tells what the window says about how a run ended and builds the report's record of where the
 * result came from, either from a run's inputs or, for a loaded backup, by scanning the comparison
 * table. ResultadoTrocado and AvisoDoFim both read the run's end together with the last phase
 * message shown. AvisoDoFim calls ResultadoTrocado in the error case, so the banner and the
 * decision on the rows always agree. OrigemDoBackup takes the document kind from the first access
 * key that yields one, and the date span from the XML and database date columns.
 */
#include "app/origem_do_resultado.h"

#include <algorithm>
#include <optional>

#include "table/tabelas.h"

namespace ruz::app {
namespace {

using C = table::CamposComparacao;

// The model an access key of 44 digits carries (digits 21 and 22): 59 or 65.
std::optional<analise::TipoDeDocumento> TipoDaChave(const std::string& chave) {
  // Anything but exactly 44 ASCII digits yields no kind, so a blank or malformed key makes the
  // caller try the next row.
  if (chave.size() != 44 ||
      !std::all_of(chave.begin(), chave.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Offset 20 with length 2 gives digits 21 and 22, counting from one.
  const std::string modelo = chave.substr(20, 2);
  if (modelo == "59") return analise::TipoDeDocumento::SAT;
  if (modelo == "65") return analise::TipoDeDocumento::NFCe;
  // Any other model yields no kind rather than a guess.
  return std::nullopt;
}

}  // namespace

bool ResultadoTrocado(const engine::ResultadoReconciliacao& resultado, std::string_view fase) {
  using engine::FimReconciliacao;
  // The comparison table is made anew as the matching pass begins, before it says so.
  const bool comparou = fase == engine::kMsgComparando || fase == engine::kMsgVerificandoBanco;
  // A finished run always replaced the rows and an import error never did. A cancel did only once
  // matching or the sweep had begun. An error did only then, and only when its cause is Outra.
  switch (resultado.fim) {
    case FimReconciliacao::Finalizado:
      return true;
    case FimReconciliacao::Cancelado:
      return comparou;
    case FimReconciliacao::ErroImportacao:
      return false;
    case FimReconciliacao::Erro:
      return comparou && resultado.causa == engine::CausaDoErro::Outra;
  }
  // Reached only for a value outside the listed enumerators, which counts as not replaced.
  return false;
}

std::optional<AvisoDoResultado> AvisoDoFim(const engine::ResultadoReconciliacao& resultado,
                                           std::string_view fase) {
  using engine::FimReconciliacao;
  switch (resultado.fim) {
    case FimReconciliacao::Finalizado:
      return AvisoDoResultado::Nenhum;
    case FimReconciliacao::Cancelado:
      // The phase decides between partial and previous. A cancel during kMsgVerificandoBanco gives
      // ParcialNaVarredura, and a cancel in any earlier phase gives AnteriorPorCancelamento.
      if (fase == engine::kMsgComparando) return AvisoDoResultado::ParcialNaComparacao;
      if (fase == engine::kMsgVerificandoBanco) return AvisoDoResultado::ParcialNaVarredura;
      return AvisoDoResultado::AnteriorPorCancelamento;
    case FimReconciliacao::ErroImportacao:
      return AvisoDoResultado::AnteriorPorErro;
    case FimReconciliacao::Erro:
      // An error that replaced nothing falls through to nullopt, so the banner keeps what it said.
      if (ResultadoTrocado(resultado, fase)) return AvisoDoResultado::ParcialPorErro;
      break;
  }
  return std::nullopt;
}

analise::TipoDeDocumento TipoDeDocumento(engine::TipoXML tipo) {
  // Any TipoXML other than SAT maps to NFCe.
  return tipo == engine::TipoXML::SAT ? analise::TipoDeDocumento::SAT
                                      : analise::TipoDeDocumento::NFCe;
}

results::EntradasDoRelatorio OrigemDaExecucao(const engine::EntradaReconciliacao& entrada,
                                              base::DateTime fim) {
  results::EntradasDoRelatorio origem;
  origem.banco = entrada.banco;
  origem.pastaXML = entrada.pastaXML.string();
  origem.tipo = TipoDeDocumento(entrada.tipo);
  origem.inicio = entrada.dataInicial;
  origem.fim = entrada.dataFinal;
  // The reading mode is stored as display text for the report, not as an enum.
  origem.modoLeitura = entrada.modo == engine::ModoLeitura::Completa
                           ? "Completa (subpastas, ZIP e eventos)"
                           : "Clássica";
  origem.execucao = fim;
  return origem;
}

results::EntradasDoRelatorio OrigemDoBackup(const table::WorkingTable& comparacao,
                                            const std::filesystem::path& arquivo,
                                            analise::TipoDeDocumento padrao,
                                            base::DateTime carregado) {
  results::EntradasDoRelatorio origem;
  origem.tipo = padrao;
  // A backup keeps no inputs, so the reading-mode field carries the backup's path instead; banco,
  // pastaXML and the dates stay default unless dates are found below.
  origem.modoLeitura = "Backup carregado de " + arquivo.string();
  origem.execucao = carregado;
  std::optional<analise::TipoDeDocumento> tipo;
  std::optional<double> primeiro;
  std::optional<double> ultimo;
  // A closed table counts as empty: nothing is scanned, padrao stays and no dates are set.
  const std::size_t linhas = comparacao.IsOpen() ? comparacao.RowCount() : 0;
  for (std::size_t posicao = 0; posicao < linhas; ++posicao) {
    // Only the first row whose key yields a kind decides it; later keys are not compared with it.
    if (!tipo) tipo = TipoDaChave(comparacao.TextAt(posicao, C::Chave));
    for (const std::size_t campo : {C::DataXML, C::DataBanco}) {
      const table::Cell dia = comparacao.CellAt(posicao, campo);
      // Cells that do not hold a double are skipped.
      const auto* valor = std::get_if<double>(&dia);
      // A voided number has no day (day 0).
      if (valor == nullptr || *valor < 1) continue;
      // value_or seeds the first day found, so days 45000, 44990 and 45010 give primeiro 44990 and
      // ultimo 45010.
      primeiro = std::min(primeiro.value_or(*valor), *valor);
      ultimo = std::max(ultimo.value_or(*valor), *valor);
    }
  }
  if (tipo) origem.tipo = *tipo;
  if (primeiro) {
    // ultimo is always set together with primeiro; the int conversion drops any fraction of the
    // day.
    origem.inicio = base::DateTime(int(*primeiro));
    origem.fim = base::DateTime(int(*ultimo));
  }
  return origem;
}

}  // namespace ruz::app
