#include "engine/passagens_banco.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/processing_log.h"
#include "base/text_encoding.h"
#include "db/consultas.h"
#include "table/tabelas.h"

namespace ruz::engine {

using table::CamposComparacao;
using table::CamposXML;
using table::Cell;
using table::Field;
using table::WorkingTable;
namespace {

constexpr const char* kSituacaoInutilizada = "Inutilizada";
constexpr std::size_t kPrimeiroLote = 50;

// The send date as its calendar day: a time in the last seconds of a day stays on that day, and
// a sale never sent leaves the field null.
void CopiarDia(const db::Campo& origem, Field destino) {
  if (origem.IsNull()) return;
  destino.SetDateTime(origem.AsDateTime().DatePart());
}

// The sale side common to both phases, from the current row of `venda`: the total (in
// ValorBancoInut for a voided number), the cash-register day, the send day, the number, the
// original note and the situation.
void CopiarLadoDoBanco(const db::Consulta& venda, WorkingTable& cdsComparacao) {
  const std::string situacao = venda.FieldByName("SITUACAO").AsText();
  const base::Currency total = venda.FieldByName("VEN_VLRTOTAL").AsCurrency();
  cdsComparacao
      .FieldAt(situacao == kSituacaoInutilizada ? CamposComparacao::ValorBancoInut
                                                : CamposComparacao::ValorBanco)
      .SetMoney(total);
  cdsComparacao.FieldAt(CamposComparacao::DataCaixa)
      .SetDateTime(venda.FieldByName("CAI_DATA").AsDateTime());
  CopiarDia(venda.FieldByName("VNE_DATAENVIO"), cdsComparacao.FieldAt(CamposComparacao::DataBanco));
  cdsComparacao.FieldAt(CamposComparacao::NumeroNotaBanco)
      .SetMoney(venda.FieldByName("VNE_NUMERO").AsCurrency());
  cdsComparacao.FieldAt(CamposComparacao::NotaOriginalBanco)
      .SetInteger(static_cast<std::int32_t>(venda.FieldByName("VNE_NOTAORIGINAL").AsInteger()));
  cdsComparacao.FieldAt(CamposComparacao::SituacaoBanco).SetText(situacao);
}

// ---- The matching pass -------------------------------------------------------------------

// A key as the database compares it: its Windows-1252 bytes without trailing blanks (the
// comparison pads the shorter text with blanks).
std::string ChaveComparavel(std::string_view utf8) {
  std::string bytes = base::Utf8ToWin1252(utf8);
  const std::size_t fim = bytes.find_last_not_of(' ');
  bytes.resize(fim == std::string::npos ? 0 : fim + 1);
  return bytes;
}

// What one XML row looks its sale up by: the values the sales query of one document takes.
using Procura = std::tuple<std::string, std::int32_t, std::int32_t>;  // key, number, SAT serial

// A batch of XML rows from the first one on: the look-up of each row and the distinct values
// sent.
struct Lote {
  std::vector<std::size_t> procuraDaLinha;
  std::vector<Procura> procuras;
  std::vector<std::string> chaves;
  std::vector<std::int32_t> numeros;
  std::vector<std::int32_t> series;
};

// Reads look-ups from the first XML row on until one more would not fit the statement, or
// until `maximo` distinct keys or numbers.
Lote LerLote(TipoXML tipo, WorkingTable& cdsXML, std::optional<unsigned> tamanhoDaChave,
             std::size_t maximo) {
  Lote lote;
  std::map<Procura, std::size_t> indices;
  std::set<std::string> chaves;
  std::set<std::int32_t> numeros;
  std::set<std::int32_t> series;
  const bool sat = tipo == TipoXML::SAT;
  for (cdsXML.First(); !cdsXML.Eof(); cdsXML.Next()) {
    Procura procura{cdsXML.FieldAt(CamposXML::Chave).AsText(),
                    cdsXML.FieldAt(CamposXML::Numero).AsInteger(),
                    sat ? cdsXML.FieldAt(CamposXML::SerieSAT).AsInteger() : 0};
    auto achada = indices.find(procura);
    if (achada == indices.end()) {
      const auto& [chave, numero, serie] = procura;
      std::string comparavel = ChaveComparavel(chave);
      const bool chaveCabe = !tamanhoDaChave || comparavel.size() <= *tamanhoDaChave;
      const bool chaveNova = chaveCabe && !chaves.contains(comparavel);
      const bool numeroNovo = !numeros.contains(numero);
      const bool serieNova = sat && !series.contains(serie);
      if ((chaveNova && chaves.size() >= maximo) || (numeroNovo && numeros.size() >= maximo) ||
          (serieNova && series.size() >= db::kSeriesPorLote)) {
        break;
      }
      if (chaveNova) {
        chaves.insert(std::move(comparavel));
        lote.chaves.push_back(chave);
      }
      if (numeroNovo) {
        numeros.insert(numero);
        lote.numeros.push_back(numero);
      }
      if (serieNova) {
        series.insert(serie);
        lote.series.push_back(serie);
      }
      achada = indices.emplace(procura, lote.procuras.size()).first;
      lote.procuras.push_back(std::move(procura));
    }
    lote.procuraDaLinha.push_back(achada->second);
  }
  return lote;
}

// For each look-up of the batch, the row of `ibqVendas` (the batch's answer) that the sales
// query of that one document would give first; none when no sale answers it.
std::vector<std::optional<std::size_t>> Escolher(TipoXML tipo, const Lote& lote,
                                                 db::Consulta& ibqVendas,
                                                 std::optional<unsigned> tamanhoDaChave) {
  // The order of the sales query (number, a sale without number first), then the cash-register
  // day and the control number among sales of the same number.
  struct Ordem {
    bool comNumero;
    std::int64_t numero;
    double dia;
    std::int64_t controle;
    auto operator<=>(const Ordem&) const = default;
  };
  std::vector<Ordem> ordens(ibqVendas.RowCount());
  std::vector<std::optional<std::int64_t>> seriesDasVendas(ibqVendas.RowCount());
  std::unordered_map<std::string, std::vector<std::size_t>> porChave;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> porNumero;
  for (std::size_t linha = 0; linha < ibqVendas.RowCount(); ++linha) {
    ibqVendas.MoveTo(linha);
    const db::Campo numero = ibqVendas.FieldByName("VNE_NUMERO");
    const db::Campo chave = ibqVendas.FieldByName("VNE_CHAVENFE");
    const db::Campo serie = ibqVendas.FieldByName("VNE_SATNUMSERIE");
    ordens[linha] = {!numero.IsNull(), numero.AsInteger(),
                     ibqVendas.FieldByName("CAI_DATA").AsDateTime().Days(),
                     ibqVendas.FieldByName("VEN_CONTROLE").AsInteger()};
    if (!serie.IsNull()) seriesDasVendas[linha] = serie.AsInteger();
    if (!chave.IsNull()) porChave[ChaveComparavel(chave.AsText())].push_back(linha);
    if (!numero.IsNull()) porNumero[numero.AsInteger()].push_back(linha);
  }

  std::vector<std::optional<std::size_t>> escolhidas;
  escolhidas.reserve(lote.procuras.size());
  for (const auto& [chave, numero, serie] : lote.procuras) {
    std::optional<std::size_t> melhor;
    // The binding is captured through a name of its own: clang before 16 cannot capture it.
    const auto considerar = [&, &serie = serie](const std::vector<std::size_t>& linhas) {
      for (const std::size_t linha : linhas) {
        if (tipo == TipoXML::SAT && seriesDasVendas[linha] != serie) continue;
        if (!melhor || ordens[linha] < ordens[*melhor]) melhor = linha;
      }
    };
    const std::string comparavel = ChaveComparavel(chave);
    if (!tamanhoDaChave || comparavel.size() <= *tamanhoDaChave) {
      if (const auto achadas = porChave.find(comparavel); achadas != porChave.end()) {
        considerar(achadas->second);
      }
    }
    if (const auto achadas = porNumero.find(numero); achadas != porNumero.end()) {
      considerar(achadas->second);
    }
    escolhidas.push_back(melhor);
  }
  return escolhidas;
}

// One comparison row for the current XML row, with the sale at row `venda` of `ibqVendas`.
void CompararLinha(TipoXML tipo, WorkingTable& cdsXML, WorkingTable& cdsComparacao,
                   db::Consulta& ibqVendas, std::optional<std::size_t> venda) {
  const auto xml = [&cdsXML](std::size_t campo) { return cdsXML.FieldAt(campo); };
  const auto comparacao = [&cdsComparacao](std::size_t campo) {
    return cdsComparacao.FieldAt(campo);
  };

  // The XML side goes over by value: each comparison field has the type and size of the XML
  // field it comes from, so nothing is converted (a null item value stays null). Two
  // conversions are kept on purpose, because the stored result depends on them: the value read
  // as money (ValorXML, rounded to four decimals) and a null product code, which becomes 0.
  // DataEmis and Numero are never null (the import sets them on every row), so moving them by
  // value stores what reading them as money did.
  cdsComparacao.Append();
  const auto copiar = [&](std::size_t destino, std::size_t origem) {
    comparacao(destino).SetValue(xml(origem).Value());
  };
  copiar(CamposComparacao::Chave, CamposXML::Chave);
  comparacao(CamposComparacao::ValorXML).SetMoney(xml(CamposXML::Valor).AsMoney());
  copiar(CamposComparacao::DataXML, CamposXML::DataEmis);
  copiar(CamposComparacao::SituacaoXML, CamposXML::Situacao);
  copiar(CamposComparacao::NumeroNotaXML, CamposXML::Numero);
  comparacao(CamposComparacao::Codigo_Prod).SetInteger(xml(CamposXML::Codigo_Prod).AsInteger());
  copiar(CamposComparacao::CFOP_Prod, CamposXML::CFOP_Prod);
  copiar(CamposComparacao::CST_CSOSN, CamposXML::CST_CSOSN);
  copiar(CamposComparacao::Bruto_Prod, CamposXML::Bruto_Prod);
  copiar(CamposComparacao::Acrescimo_Prod, CamposXML::Acrescimo_Prod);
  copiar(CamposComparacao::Desconto_Prod, CamposXML::Desconto_Prod);
  // A receipt without a serial number gets 0, as reading it as an integer gives.
  if (tipo == TipoXML::SAT) {
    comparacao(CamposComparacao::SerieXML).SetInteger(xml(CamposXML::SerieSAT).AsInteger());
  }

  if (venda) {
    ibqVendas.MoveTo(*venda);
    CopiarLadoDoBanco(ibqVendas, cdsComparacao);
    comparacao(CamposComparacao::SerieBanco)
        .SetInteger(
            static_cast<std::int32_t>(ibqVendas.FieldByName("VNE_SATNUMSERIE").AsInteger()));
    comparacao(CamposComparacao::ExistemAmbos).SetText("X");
    if (ibqVendas.FieldByName("VEN_VLRTOTAL").AsCurrency() == xml(CamposXML::Valor).AsMoney()) {
      comparacao(CamposComparacao::ValoresIguais).SetText("X");
    }
    if (ibqVendas.FieldByName("VNE_CHAVENFE").AsText().empty()) {
      comparacao(CamposComparacao::SemChaveBanco).SetText("X");
    }
  }
  cdsComparacao.Post();
}

// ---- The sweep ---------------------------------------------------------------------------

// A whole-number column as the text the comparison table converts again: its digits, the text
// of a text column, empty for null. (The database layer gives typed values; the stored results
// depend on going through the table's text conversion here: empty text is null.)
std::string TextoDoNumero(const db::Campo& campo) {
  const db::Valor valor = campo.Value();
  if (const auto* texto = std::get_if<std::string>(&valor)) return *texto;
  if (const auto* inteiro = std::get_if<std::int64_t>(&valor)) return std::to_string(*inteiro);
  if (std::holds_alternative<std::monostate>(valor)) return {};
  return std::to_string(campo.AsInteger());
}

// Whether a comparison row already accounts for the current sale: by its key, else by its
// number as the sale-side number of a row.
bool VendaJaPresente(const db::Consulta& ibqVendas, WorkingTable& cdsComparacao) {
  const std::string chave = ibqVendas.FieldByName("VNE_CHAVENFE").AsText();
  if (!chave.empty() && cdsComparacao.Locate("Chave", Cell(chave))) return true;
  const std::string numero = TextoDoNumero(ibqVendas.FieldByName("VNE_NUMERO"));
  return !numero.empty() && cdsComparacao.LocateText("NumeroNotaBanco", numero);
}

// A sale as the items query finds its lines: the day sent (the cash-register day's date) and
// the control number.
using ChaveDaVenda = std::pair<std::int64_t, std::int32_t>;

ChaveDaVenda ChaveDaVendaAtual(const db::Consulta& ibqVendas) {
  return {std::llround(ibqVendas.FieldByName("CAI_DATA").AsDateTime().DatePart().Days()),
          static_cast<std::int32_t>(ibqVendas.FieldByName("VEN_CONTROLE").AsInteger())};
}

// The item lines of a batch of sales: the rows of `ibqProdutos` of each sale, in item order.
using ItensDoLote = std::map<ChaveDaVenda, std::vector<std::size_t>>;

// Reads the item lines of the sales from `primeira` on that are not yet accounted for, up to a
// batch; returns the sale after the last one the batch covers.
std::size_t LerItensDoLote(db::Consulta& ibqVendas, db::Consulta& ibqProdutos,
                           WorkingTable& cdsComparacao, std::size_t primeira,
                           db::RegistroDeFalhas& falhas, ItensDoLote& itens) {
  std::vector<db::VendaProcurada> vendas;
  std::set<ChaveDaVenda> procuradas;
  std::size_t venda = primeira;
  for (; venda < ibqVendas.RowCount(); ++venda) {
    ibqVendas.MoveTo(venda);
    if (VendaJaPresente(ibqVendas, cdsComparacao)) continue;
    const ChaveDaVenda chave = ChaveDaVendaAtual(ibqVendas);
    if (procuradas.contains(chave)) continue;
    if (procuradas.size() >= db::kVendasPorLote) break;
    procuradas.insert(chave);
    vendas.push_back({ibqVendas.FieldByName("CAI_DATA").AsDateTime(), chave.second});
  }
  if (vendas.empty()) return venda;
  try {
    db::AbrirConsProdLote(ibqProdutos, vendas);
  } catch (const db::FalhaFatal&) {
    throw;
  } catch (const std::exception& erro) {
    falhas.Registrar(ibqProdutos.SqlLines(), erro.what());
    falhas.Gravar();
    throw db::DatabaseError(
        "A consulta dos itens das vendas sem XML falhou; o motivo está no LOG do "
        "processamento: " +
        base::CaminhoDoLog().string());
  }
  for (std::size_t linha = 0; linha < ibqProdutos.RowCount(); ++linha) {
    ibqProdutos.MoveTo(linha);
    itens[{std::llround(ibqProdutos.FieldByName("VENDA_CAI_DATA").AsDateTime().Days()),
           static_cast<std::int32_t>(ibqProdutos.FieldByName("VENDA_CONTROLE").AsInteger())}]
        .push_back(linha);
  }
  return venda;
}

// The item fields of a database-only row, from the current line of `ibqProdutos`, or as a sale
// without item lines reads (code 0, empty texts, zero values) when `ibqProdutos` is null.
void CopiarItem(const db::Consulta& ibqVendas, const db::Consulta* ibqProdutos,
                WorkingTable& cdsComparacao) {
  const auto comparacao = [&cdsComparacao](std::size_t campo) {
    return cdsComparacao.FieldAt(campo);
  };
  const auto inteiro = [ibqProdutos](const char* coluna) -> std::int64_t {
    return ibqProdutos != nullptr ? ibqProdutos->FieldByName(coluna).AsInteger() : 0;
  };
  const auto texto = [ibqProdutos](const char* coluna) -> std::string {
    return ibqProdutos != nullptr ? ibqProdutos->FieldByName(coluna).AsText() : std::string();
  };
  const auto valor = [ibqProdutos](const char* coluna) -> base::Currency {
    return ibqProdutos != nullptr ? ibqProdutos->FieldByName(coluna).AsCurrency()
                                  : base::Currency();
  };
  comparacao(CamposComparacao::Codigo_Prod)
      .SetInteger(static_cast<std::int32_t>(inteiro("PRO_CODIGO")));
  comparacao(CamposComparacao::CFOP_Prod).SetText(texto("CFO_CODIGO"));
  comparacao(CamposComparacao::Bruto_Prod).SetMoney(valor("VIT_SUBTOTAL"));
  comparacao(CamposComparacao::Acrescimo_Prod).SetMoney(valor("VIN_VLROUTRASDESPESAS"));
  comparacao(CamposComparacao::Desconto_Prod).SetMoney(valor("VIN_VLRDESCTO"));
  const bool simplesNacional = ibqVendas.FieldByName("LOJ_CRT").AsInteger() == 1;
  comparacao(CamposComparacao::CST_CSOSN)
      .SetText(texto(simplesNacional ? "CSO_CODIGO" : "ICM_CST"));
}

void AcrescentarLinha(TipoXML tipo, WorkingTable& cdsComparacao, const db::Consulta& ibqVendas,
                      bool comItem, const db::Consulta* ibqProdutos) {
  cdsComparacao.Append();
  if (comItem) CopiarItem(ibqVendas, ibqProdutos, cdsComparacao);
  CopiarLadoDoBanco(ibqVendas, cdsComparacao);
  cdsComparacao.FieldAt(CamposComparacao::Chave)
      .SetText(ibqVendas.FieldByName("VNE_CHAVENFE").AsText());
  if (tipo == TipoXML::SAT) {
    // Through text on purpose, as always: a sale without serial number leaves the field null
    // (in the matching pass the same field takes the number itself, 0 for none).
    cdsComparacao.FieldAt(CamposComparacao::SerieBanco)
        .SetText(TextoDoNumero(ibqVendas.FieldByName("VNE_SATNUMSERIE")));
  }
  cdsComparacao.Post();
}

// The rows of the current sale: one, or one per item line (one without item values when the
// sale has none).
void AcrescentarVenda(TipoXML tipo, bool incluirProdutos, WorkingTable& cdsComparacao,
                      const db::Consulta& ibqVendas, db::Consulta& ibqProdutos,
                      const ItensDoLote& itens) {
  if (!incluirProdutos) {
    AcrescentarLinha(tipo, cdsComparacao, ibqVendas, false, nullptr);
    return;
  }
  const auto linhas = itens.find(ChaveDaVendaAtual(ibqVendas));
  if (linhas == itens.end()) {
    AcrescentarLinha(tipo, cdsComparacao, ibqVendas, true, nullptr);
    return;
  }
  for (const std::size_t linha : linhas->second) {
    ibqProdutos.MoveTo(linha);
    AcrescentarLinha(tipo, cdsComparacao, ibqVendas, true, &ibqProdutos);
  }
}

}  // namespace

FimPassagem CompararXMLComBanco(TipoXML tipo, WorkingTable& cdsXML, WorkingTable& cdsComparacao,
                                db::Consulta& ibqVendas, std::optional<unsigned> tamanhoDaChave,
                                db::RegistroDeFalhas& falhas, ObservadorReconciliacao& observador,
                                const std::atomic<bool>& cancelar) {
  cdsComparacao.Close();
  cdsComparacao.Create();
  observador.MostrarMensagem(kMsgComparando);
  observador.DefinirMaximoBarra(static_cast<int>(cdsXML.RowCount()));
  // The first batch is small, so that the first rows (and the progress bar) come at once; the
  // same statement serves it, its other values null.
  std::size_t maximo = kPrimeiroLote;
  while (cdsXML.RowCount() > 0) {
    if (cancelar.load()) return FimPassagem::Cancelada;
    const Lote lote = LerLote(tipo, cdsXML, tamanhoDaChave, maximo);
    maximo = db::kDocumentosPorLote;
    std::vector<std::optional<std::size_t>> escolhidas(lote.procuras.size());
    try {
      db::AbrirConsLote(ibqVendas, ModeloFiscal(tipo), lote.chaves, lote.numeros, lote.series);
    } catch (const db::FalhaFatal&) {
      throw;
    } catch (const std::exception& erro) {
      falhas.Registrar(ibqVendas.SqlLines(), erro.what());
    }
    if (ibqVendas.Active()) escolhidas = Escolher(tipo, lote, ibqVendas, tamanhoDaChave);

    cdsXML.First();
    // A batch whose answer has come is finished (in memory, a few milliseconds); the cancel
    // flag is tested again before the next one.
    for (const std::size_t procura : lote.procuraDaLinha) {
      CompararLinha(tipo, cdsXML, cdsComparacao, ibqVendas, escolhidas[procura]);
      observador.AtualizarBarra();
      cdsXML.Delete();
    }
  }
  ibqVendas.Close();
  observador.AtualizarBarra();
  return FimPassagem::Completa;
}

FimPassagem VarrerVendasSemXML(TipoXML tipo, base::DateTime dataInicial, base::DateTime dataFinal,
                               bool incluirProdutos, WorkingTable& cdsComparacao,
                               db::Consulta& ibqVendas, db::Consulta& ibqProdutos,
                               db::RegistroDeFalhas& falhas, ObservadorReconciliacao& observador,
                               const std::atomic<bool>& cancelar) {
  observador.MostrarMensagem(kMsgVerificandoBanco);
  observador.DefinirPosicaoBarra(0);
  observador.ProcessarEventos();
  db::GerarSQLCons(ibqVendas,
                   db::FiltroDeVendas::DoPeriodo(ModeloFiscal(tipo), dataInicial, dataFinal));
  ibqVendas.FetchAll();
  const std::size_t vendas = ibqVendas.RowCount();
  observador.DefinirMaximoBarra(static_cast<int>(vendas));
  std::size_t proxima = 0;
  while (proxima < vendas) {
    if (cancelar.load()) return FimPassagem::Cancelada;
    std::size_t fim = vendas;
    ItensDoLote itens;
    if (incluirProdutos) {
      fim = LerItensDoLote(ibqVendas, ibqProdutos, cdsComparacao, proxima, falhas, itens);
    }
    for (std::size_t venda = proxima; venda < fim; ++venda) {
      if (cancelar.load()) return FimPassagem::Cancelada;
      ibqVendas.MoveTo(venda);
      if (!VendaJaPresente(ibqVendas, cdsComparacao)) {
        AcrescentarVenda(tipo, incluirProdutos, cdsComparacao, ibqVendas, ibqProdutos, itens);
      }
      observador.AtualizarBarra();
    }
    proxima = fim;
  }
  return FimPassagem::Completa;
}

}  // namespace ruz::engine
