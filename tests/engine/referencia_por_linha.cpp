/*
 * Builds the reference comparison rows one query at a time. CompararPorLinha rebuilds
 * cdsComparacao and walks cdsXML, deleting each row it handles, so cdsXML ends empty. For each row
 * it runs one sales query by key, number and SAT series, appends one row joining the XML fields
 * with the first sale returned, and records what every sale sharing that first sale's number would
 * have given. VarrerPorVenda runs one query over a period and appends rows only for sales whose
 * key or note number is not yet in cdsComparacao, so rows already there from an earlier matching
 * pass are not repeated.
 */
#include "referencia_por_linha.h"

#include "db/consultas.h"
#include "table/tabelas.h"

namespace ruz::engine::teste {

using table::CamposComparacao;
using table::CamposXML;
using table::Cell;
using table::Field;
using table::WorkingTable;
namespace {

constexpr const char* kSituacaoInutilizada = "Inutilizada";

// What the database layer's AsString gave for an integer column before it returned typed values
// only: the digits, or empty text for null.
std::string TextoDoNumero(const db::Campo& campo) {
  // Null gives empty text, which VendaJaPresente takes as "no number to look up"; 123 gives "123",
  // compared as text against NumeroNotaBanco.
  return campo.IsNull() ? std::string() : std::to_string(campo.AsInteger());
}

void CopiarDia(const db::Campo& origem, Field destino) {
  // A null date leaves the destination field untouched in the freshly appended row.
  if (origem.IsNull()) return;
  destino.SetDateTime(origem.AsDateTime().DatePart());
}

void CopiarLadoDoBanco(const db::Consulta& venda, WorkingTable& cdsComparacao) {
  // The total goes to exactly one of two columns: ValorBancoInut when the situation text is
  // exactly "Inutilizada", ValorBanco otherwise.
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

// The row of the current XML row into `destino`, with the current sale of `ibqVendas` when
// `comVenda`.
void Linha(TipoXML tipo, WorkingTable& cdsXML, WorkingTable& destino, const db::Consulta& ibqVendas,
           bool comVenda) {
  const auto xml = [&cdsXML](std::size_t campo) { return cdsXML.FieldAt(campo); };
  const auto comparacao = [&destino](std::size_t campo) { return destino.FieldAt(campo); };
  // Every field write below goes to the row appended here; nothing is kept until the Post at the
  // end.
  destino.Append();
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
  // Only SAT documents carry a series on the XML side.
  if (tipo == TipoXML::SAT) {
    comparacao(CamposComparacao::SerieXML).SetInteger(xml(CamposXML::SerieSAT).AsInteger());
  }
  // Uses whatever sale ibqVendas is positioned on; the caller passes the first one the query
  // returned, or a candidate while iterating.
  if (comVenda) {
    CopiarLadoDoBanco(ibqVendas, destino);
    comparacao(CamposComparacao::SerieBanco)
        .SetInteger(
            static_cast<std::int32_t>(ibqVendas.FieldByName("VNE_SATNUMSERIE").AsInteger()));
    comparacao(CamposComparacao::ExistemAmbos).SetText("X");
    // Exact currency equality; any difference in the stored units leaves ValoresIguais unset.
    if (ibqVendas.FieldByName("VEN_VLRTOTAL").AsCurrency() == xml(CamposXML::Valor).AsMoney()) {
      comparacao(CamposComparacao::ValoresIguais).SetText("X");
    }
    if (ibqVendas.FieldByName("VNE_CHAVENFE").AsText().empty()) {
      comparacao(CamposComparacao::SemChaveBanco).SetText("X");
    }
  }
  destino.Post();
}

// Precondition: the table has at least one row, since RowCount() - 1 indexes the last one; it is
// called right after Linha posts into the scratch table.
std::vector<std::string> UltimaLinha(const WorkingTable& tabela) {
  std::vector<std::string> linha;
  for (std::size_t f = 0; f < tabela.Fields().size(); ++f) {
    linha.push_back(tabela.TextAt(tabela.RowCount() - 1, f));
  }
  return linha;
}

void CopiarItem(const db::Consulta& ibqVendas, const db::Consulta& ibqProdutos,
                WorkingTable& cdsComparacao) {
  const auto comparacao = [&cdsComparacao](std::size_t campo) {
    return cdsComparacao.FieldAt(campo);
  };
  comparacao(CamposComparacao::Codigo_Prod)
      .SetInteger(static_cast<std::int32_t>(ibqProdutos.FieldByName("PRO_CODIGO").AsInteger()));
  comparacao(CamposComparacao::CFOP_Prod).SetText(ibqProdutos.FieldByName("CFO_CODIGO").AsText());
  comparacao(CamposComparacao::Bruto_Prod)
      .SetMoney(ibqProdutos.FieldByName("VIT_SUBTOTAL").AsCurrency());
  comparacao(CamposComparacao::Acrescimo_Prod)
      .SetMoney(ibqProdutos.FieldByName("VIN_VLROUTRASDESPESAS").AsCurrency());
  comparacao(CamposComparacao::Desconto_Prod)
      .SetMoney(ibqProdutos.FieldByName("VIN_VLRDESCTO").AsCurrency());
  // LOJ_CRT of 1 takes the tax code from CSO_CODIGO, any other value from ICM_CST.
  const bool simplesNacional = ibqVendas.FieldByName("LOJ_CRT").AsInteger() == 1;
  comparacao(CamposComparacao::CST_CSOSN)
      .SetText(ibqProdutos.FieldByName(simplesNacional ? "CSO_CODIGO" : "ICM_CST").AsText());
}

bool VendaJaPresente(const db::Consulta& ibqVendas, WorkingTable& cdsComparacao) {
  const std::string chave = ibqVendas.FieldByName("VNE_CHAVENFE").AsText();
  // The key is tried first; an empty key skips straight to the note number.
  if (!chave.empty() && cdsComparacao.Locate("Chave", Cell(chave))) return true;
  const std::string numero = TextoDoNumero(ibqVendas.FieldByName("VNE_NUMERO"));
  return !numero.empty() && cdsComparacao.LocateText("NumeroNotaBanco", numero);
}

void AcrescentarVenda(TipoXML tipo, bool incluirProdutos, WorkingTable& cdsComparacao,
                      const db::Consulta& ibqVendas, db::Consulta& ibqProdutos) {
  if (incluirProdutos) {
    // The items query is re-run for every appended sale, keyed by its cashier date and control
    // number.
    db::GerarSQLConsProd(ibqProdutos, ibqVendas.FieldByName("CAI_DATA").AsDateTime(),
                         static_cast<int>(ibqVendas.FieldByName("VEN_CONTROLE").AsInteger()));
  }
  // With products, one row per item, each repeating the sale's columns; the loop stops once the
  // items query reaches its end.
  do {
    cdsComparacao.Append();
    if (incluirProdutos) CopiarItem(ibqVendas, ibqProdutos, cdsComparacao);
    CopiarLadoDoBanco(ibqVendas, cdsComparacao);
    cdsComparacao.FieldAt(CamposComparacao::Chave)
        .SetText(ibqVendas.FieldByName("VNE_CHAVENFE").AsText());
    if (tipo == TipoXML::SAT) {
      cdsComparacao.FieldAt(CamposComparacao::SerieBanco)
          .SetText(TextoDoNumero(ibqVendas.FieldByName("VNE_SATNUMSERIE")));
    }
    cdsComparacao.Post();
    // Without products a sale gives a single row and ibqProdutos is never touched.
    if (!incluirProdutos) return;
    ibqProdutos.Next();
  } while (!ibqProdutos.Eof());
}

}  // namespace

Alternativas CompararPorLinha(TipoXML tipo, WorkingTable& cdsXML, WorkingTable& cdsComparacao,
                              db::Consulta& ibqVendas, std::size_t tamanhoDaChave) {
  // Close then Create leaves the comparison table empty before any row is appended.
  cdsComparacao.Close();
  cdsComparacao.Create();
  // A separate comparison table with the same format settings, so the candidate rows read back as
  // text are formatted as cdsComparacao would format them.
  auto rascunho = table::NovaTabelaComparacao();
  rascunho->SetFormatSettings(cdsComparacao.FormatSettings());
  rascunho->Create();
  Alternativas alternativas;
  cdsXML.First();
  // Ends because Delete at the bottom removes the current row, leaving the cursor on the next one.
  while (!cdsXML.Eof()) {
    std::string chave = cdsXML.FieldAt(CamposXML::Chave).AsText();
    // Trailing blanks only count for the length test; the query still gets the untrimmed key. With
    // tamanhoDaChave 3, "ABC  " trims to 3 characters and is sent as "ABC  ", while "ABCD" becomes
    // "~~~".
    std::string semBrancos = chave.substr(0, chave.find_last_not_of(' ') + 1);
    if (chave.find_last_not_of(' ') == std::string::npos) semBrancos.clear();
    if (semBrancos.size() > tamanhoDaChave) chave = std::string(tamanhoDaChave, '~');
    db::GerarSQLCons(ibqVendas,
                     db::FiltroDeVendas::DoDocumento(
                         ModeloFiscal(tipo), chave, cdsXML.FieldAt(CamposXML::Numero).AsInteger(),
                         cdsXML.FieldAt(CamposXML::SerieSAT).AsInteger()));
    // The main row is built from the first sale, before FetchAll and before the candidates are
    // walked.
    Linha(tipo, cdsXML, cdsComparacao, ibqVendas, ibqVendas.RowCount() > 0);
    std::vector<std::vector<std::string>> possiveis;
    if (ibqVendas.RowCount() > 0) {
      // FetchAll comes before the walk from First, so that every sale is seen.
      ibqVendas.FetchAll();
      const bool primeiraSemNumero = ibqVendas.FieldByName("VNE_NUMERO").IsNull();
      const std::int64_t primeiroNumero = ibqVendas.FieldByName("VNE_NUMERO").AsInteger();
      for (ibqVendas.First(); !ibqVendas.Eof(); ibqVendas.Next()) {
        const db::Campo numero = ibqVendas.FieldByName("VNE_NUMERO");
        // A run stops at the first sale whose number differs from the first one; two nulls count
        // as equal.
        if (numero.IsNull() != primeiraSemNumero || numero.AsInteger() != primeiroNumero) break;
        Linha(tipo, cdsXML, *rascunho, ibqVendas, true);
        possiveis.push_back(UltimaLinha(*rascunho));
      }
    }
    // One entry per XML row, empty when no sale was found, so the entries line up with the order
    // of the main rows.
    alternativas.push_back(std::move(possiveis));
    cdsXML.Delete();
  }
  return alternativas;
}

void VarrerPorVenda(TipoXML tipo, base::DateTime dataInicial, base::DateTime dataFinal,
                    bool incluirProdutos, WorkingTable& cdsComparacao, db::Consulta& ibqVendas,
                    db::Consulta& ibqProdutos) {
  db::GerarSQLCons(ibqVendas,
                   db::FiltroDeVendas::DoPeriodo(ModeloFiscal(tipo), dataInicial, dataFinal));
  // FetchAll comes before First, so the walk sees every sale in the period.
  ibqVendas.FetchAll();
  ibqVendas.First();
  while (!ibqVendas.Eof()) {
    // Without this check, a sale already matched by key or number would get a second row.
    if (!VendaJaPresente(ibqVendas, cdsComparacao)) {
      AcrescentarVenda(tipo, incluirProdutos, cdsComparacao, ibqVendas, ibqProdutos);
    }
    ibqVendas.Next();
  }
}

}  // namespace ruz::engine::teste
