#include "engine/passagens_banco.h"

#include <string>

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

// The send date as its calendar day: a time in the last seconds of a day stays on that day, and
// a sale never sent leaves the field null.
void CopiarDia(const db::Campo& origem, Field destino) {
  if (origem.IsNull()) return;
  destino.SetDateTime(origem.AsDateTime().DatePart());
}

// The sale side common to both phases: the total (in ValorBancoInut for a voided number),
// the cash-register day, the send day, the number, the original note and the situation.
void CopiarLadoDoBanco(const db::Consulta& venda, WorkingTable& cdsComparacao) {
  const std::string situacao = venda.FieldByName("SITUACAO").AsString();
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

void CompararLinha(TipoXML tipo, WorkingTable& cdsXML, WorkingTable& cdsComparacao,
                   db::Consulta& ibqVendas) {
  const auto xml = [&cdsXML](std::size_t campo) { return cdsXML.FieldAt(campo); };
  const auto comparacao = [&cdsComparacao](std::size_t campo) {
    return cdsComparacao.FieldAt(campo);
  };

  cdsComparacao.Append();
  comparacao(CamposComparacao::Chave).SetText(xml(CamposXML::Chave).AsText());
  comparacao(CamposComparacao::ValorXML).SetMoney(xml(CamposXML::Valor).AsMoney());
  comparacao(CamposComparacao::DataXML).SetMoney(xml(CamposXML::DataEmis).AsMoney());
  comparacao(CamposComparacao::SituacaoXML).SetText(xml(CamposXML::Situacao).AsText());
  comparacao(CamposComparacao::NumeroNotaXML).SetMoney(xml(CamposXML::Numero).AsMoney());
  comparacao(CamposComparacao::Codigo_Prod).SetInteger(xml(CamposXML::Codigo_Prod).AsInteger());
  comparacao(CamposComparacao::CFOP_Prod).SetText(xml(CamposXML::CFOP_Prod).AsText());
  comparacao(CamposComparacao::CST_CSOSN).SetText(xml(CamposXML::CST_CSOSN).AsText());
  comparacao(CamposComparacao::Bruto_Prod).SetText(xml(CamposXML::Bruto_Prod).AsText());
  comparacao(CamposComparacao::Acrescimo_Prod).SetText(xml(CamposXML::Acrescimo_Prod).AsText());
  comparacao(CamposComparacao::Desconto_Prod).SetText(xml(CamposXML::Desconto_Prod).AsText());
  if (tipo == TipoXML::SAT) {
    comparacao(CamposComparacao::SerieXML).SetInteger(xml(CamposXML::SerieSAT).AsInteger());
  }

  db::GerarSQLCons(ibqVendas, ModeloFiscal(tipo), false, base::DateTime(), base::DateTime(), true,
                   xml(CamposXML::Chave).AsText(), xml(CamposXML::Numero).AsInteger(),
                   xml(CamposXML::SerieSAT).AsInteger());

  if (ibqVendas.RowCount() > 0) {
    CopiarLadoDoBanco(ibqVendas, cdsComparacao);
    comparacao(CamposComparacao::SerieBanco)
        .SetInteger(
            static_cast<std::int32_t>(ibqVendas.FieldByName("VNE_SATNUMSERIE").AsInteger()));
    comparacao(CamposComparacao::ExistemAmbos).SetText("X");
    if (ibqVendas.FieldByName("VEN_VLRTOTAL").AsCurrency() == xml(CamposXML::Valor).AsMoney()) {
      comparacao(CamposComparacao::ValoresIguais).SetText("X");
    }
    if (ibqVendas.FieldByName("VNE_CHAVENFE").AsString().empty()) {
      comparacao(CamposComparacao::SemChaveBanco).SetText("X");
    }
  }
  cdsComparacao.Post();
}

// The item fields of a database-only row, from the current line of the items query (an empty
// query reads as code 0, empty texts and zero values).
void CopiarItem(const db::Consulta& ibqVendas, const db::Consulta& ibqProdutos,
                WorkingTable& cdsComparacao) {
  const auto comparacao = [&cdsComparacao](std::size_t campo) {
    return cdsComparacao.FieldAt(campo);
  };
  comparacao(CamposComparacao::Codigo_Prod)
      .SetInteger(static_cast<std::int32_t>(ibqProdutos.FieldByName("PRO_CODIGO").AsInteger()));
  comparacao(CamposComparacao::CFOP_Prod).SetText(ibqProdutos.FieldByName("CFO_CODIGO").AsString());
  comparacao(CamposComparacao::Bruto_Prod)
      .SetMoney(ibqProdutos.FieldByName("VIT_SUBTOTAL").AsCurrency());
  comparacao(CamposComparacao::Acrescimo_Prod)
      .SetMoney(ibqProdutos.FieldByName("VIN_VLROUTRASDESPESAS").AsCurrency());
  comparacao(CamposComparacao::Desconto_Prod)
      .SetMoney(ibqProdutos.FieldByName("VIN_VLRDESCTO").AsCurrency());
  const bool simplesNacional = ibqVendas.FieldByName("LOJ_CRT").AsInteger() == 1;
  comparacao(CamposComparacao::CST_CSOSN)
      .SetText(ibqProdutos.FieldByName(simplesNacional ? "CSO_CODIGO" : "ICM_CST").AsString());
}

// Whether a comparison row already accounts for the current sale: by its key, else by its
// number as the sale-side number of a row.
bool VendaJaPresente(const db::Consulta& ibqVendas, WorkingTable& cdsComparacao) {
  const std::string chave = ibqVendas.FieldByName("VNE_CHAVENFE").AsString();
  if (!chave.empty() && cdsComparacao.Locate("Chave", Cell(chave))) return true;
  const std::string numero = ibqVendas.FieldByName("VNE_NUMERO").AsString();
  return !numero.empty() && cdsComparacao.LocateText("NumeroNotaBanco", numero);
}

void AcrescentarVenda(TipoXML tipo, bool incluirProdutos, WorkingTable& cdsComparacao,
                      const db::Consulta& ibqVendas, db::Consulta& ibqProdutos) {
  if (incluirProdutos) {
    db::GerarSQLConsProd(ibqProdutos, ibqVendas.FieldByName("CAI_DATA").AsDateTime(),
                         static_cast<int>(ibqVendas.FieldByName("VEN_CONTROLE").AsInteger()));
  }
  do {
    cdsComparacao.Append();
    if (incluirProdutos) CopiarItem(ibqVendas, ibqProdutos, cdsComparacao);
    CopiarLadoDoBanco(ibqVendas, cdsComparacao);
    cdsComparacao.FieldAt(CamposComparacao::Chave)
        .SetText(ibqVendas.FieldByName("VNE_CHAVENFE").AsString());
    if (tipo == TipoXML::SAT) {
      cdsComparacao.FieldAt(CamposComparacao::SerieBanco)
          .SetText(ibqVendas.FieldByName("VNE_SATNUMSERIE").AsString());
    }
    cdsComparacao.Post();
    if (!incluirProdutos) return;
    ibqProdutos.Next();
  } while (!ibqProdutos.Eof());
}

}  // namespace

FimPassagem CompararXMLComBanco(TipoXML tipo, WorkingTable& cdsXML, WorkingTable& cdsComparacao,
                                db::Consulta& ibqVendas, ObservadorReconciliacao& observador,
                                const std::atomic<bool>& cancelar) {
  cdsComparacao.Close();
  cdsComparacao.Create();
  observador.MostrarMensagem(kMsgComparando);
  observador.DefinirMaximoBarra(static_cast<int>(cdsXML.RowCount()));
  cdsXML.First();
  while (!cdsXML.Eof()) {
    if (cancelar.load()) return FimPassagem::Cancelada;
    CompararLinha(tipo, cdsXML, cdsComparacao, ibqVendas);
    observador.AtualizarBarra();
    cdsXML.Delete();
  }
  observador.AtualizarBarra();
  return FimPassagem::Completa;
}

FimPassagem VarrerVendasSemXML(TipoXML tipo, base::DateTime dataInicial, base::DateTime dataFinal,
                               bool incluirProdutos, WorkingTable& cdsComparacao,
                               db::Consulta& ibqVendas, db::Consulta& ibqProdutos,
                               ObservadorReconciliacao& observador,
                               const std::atomic<bool>& cancelar) {
  observador.MostrarMensagem(kMsgVerificandoBanco);
  observador.DefinirPosicaoBarra(0);
  observador.ProcessarEventos();
  db::GerarSQLCons(ibqVendas, ModeloFiscal(tipo), true, dataInicial, dataFinal, false, "", 0, 0);
  ibqVendas.FetchAll();
  observador.DefinirMaximoBarra(static_cast<int>(ibqVendas.RowCount()));
  ibqVendas.First();
  while (!ibqVendas.Eof()) {
    if (cancelar.load()) return FimPassagem::Cancelada;
    if (!VendaJaPresente(ibqVendas, cdsComparacao)) {
      AcrescentarVenda(tipo, incluirProdutos, cdsComparacao, ibqVendas, ibqProdutos);
    }
    observador.AtualizarBarra();
    ibqVendas.Next();
  }
  return FimPassagem::Completa;
}

}  // namespace ruz::engine
