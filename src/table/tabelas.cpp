/*
 * Builds the field lists of the two working tables and creates the tables from them. The XML table
 * holds what the files give; the comparison table holds both sides of the match plus a calculated
 * Total_Prod. Each list's order must equal the positions in CamposXML and CamposComparacao, since
 * rows are read by those constants.
 */
#include "table/tabelas.h"

namespace ruz::table {
namespace {

// Size applies only to text fields and display width only to wide text; numeric fields get 0 for
// both, and the trailing {} leaves the calculation empty.
FieldDef Wide(const char* name, std::size_t size, std::size_t displayWidth = 0) {
  return {name, FieldType::kWideText, size, displayWidth, {}};
}
FieldDef Narrow(const char* name, std::size_t size) {
  return {name, FieldType::kNarrowText, size, 0, {}};
}
FieldDef Integer(const char* name) {
  return {name, FieldType::kInteger, 0, 0, {}};
}
FieldDef Money(const char* name) {
  return {name, FieldType::kMoney, 0, 0, {}};
}
FieldDef Date(const char* name) {
  return {name, FieldType::kDate, 0, 0, {}};
}
FieldDef Time(const char* name) {
  return {name, FieldType::kTime, 0, 0, {}};
}

// Total_Prod = Bruto_Prod + Acrescimo_Prod - Desconto_Prod, on four-decimal fixed point, nulls
// read as 0.
Cell TotalProd(const RowValues& row) {
  using C = CamposComparacao;
  // Summed as base::Currency and converted to double only at the end: Bruto 100.00, Acrescimo 5.50
  // and Desconto 10.25 give 95.25.
  const base::Currency total = MoneyOf(row.Stored(C::Bruto_Prod)) +
                               MoneyOf(row.Stored(C::Acrescimo_Prod)) -
                               MoneyOf(row.Stored(C::Desconto_Prod));
  return total.ToDouble();
}

}  // namespace

std::vector<FieldDef> CamposDoXML() {
  // Same order as CamposXML: Chave at 0 through Desconto_Prod at 13, fourteen fields.
  return {
      Wide("Chave", 50),        Money("Valor"),         Wide("Protocolo", 50),
      Date("DataEmis"),         Time("HoraEmis"),       Integer("Numero"),
      Wide("Situacao", 20, 20), Integer("SerieSAT"),    Integer("Codigo_Prod"),
      Narrow("CFOP_Prod", 4),   Narrow("CST_CSOSN", 3), Money("Bruto_Prod"),
      Money("Acrescimo_Prod"),  Money("Desconto_Prod"),
  };
}

std::vector<FieldDef> CamposDaComparacao() {
  FieldDef total = Money("Total_Prod");
  // The calculation is attached before the field enters the list. The field is moved in last,
  // matching Total_Prod's final position in CamposComparacao.
  total.calculation = TotalProd;
  return {
      Wide("Chave", 50),
      Money("ValorBanco"),
      Money("ValorXML"),
      Money("ValorBancoInut"),
      Date("DataCaixa"),
      Date("DataBanco"),
      Date("DataXML"),
      Integer("SerieBanco"),
      Integer("SerieXML"),
      Wide("SituacaoBanco", 20, 20),
      Wide("SituacaoXML", 20, 20),
      Integer("NumeroNotaBanco"),
      Integer("NumeroNotaXML"),
      Integer("NotaOriginalBanco"),
      Narrow("ExistemAmbos", 1),
      Narrow("ValoresIguais", 1),
      Narrow("FiltroCSV", 1),
      Narrow("SemChaveBanco", 1),
      Integer("Codigo_Prod"),
      Narrow("CFOP_Prod", 4),
      Narrow("CST_CSOSN", 3),
      Money("Bruto_Prod"),
      Money("Acrescimo_Prod"),
      Money("Desconto_Prod"),
      std::move(total),
  };
}

std::unique_ptr<WorkingTable> NovaTabelaXML() {
  auto tabela = std::make_unique<WorkingTable>("cdsXML", CamposDoXML());
  // The XML table is never saved: the rows the matching pass removes need no record.
  tabela->SetLogChanges(false);
  return tabela;
}

std::unique_ptr<WorkingTable> NovaTabelaComparacao() {
  // Change logging is left as WorkingTable sets it, unlike the XML table.
  return std::make_unique<WorkingTable>("cdsComparacao", CamposDaComparacao());
}

}  // namespace ruz::table
