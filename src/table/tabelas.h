#pragma once

#include <cstddef>
#include <memory>

#include "table/working_table.h"

namespace ruz::table {

// Field positions of the XML table `cdsXML`, in its field order.
struct CamposXML {
  enum : std::size_t {
    Chave,
    Valor,
    Protocolo,
    DataEmis,
    HoraEmis,
    Numero,
    Situacao,
    SerieSAT,
    Codigo_Prod,
    CFOP_Prod,
    CST_CSOSN,
    Bruto_Prod,
    Acrescimo_Prod,
    Desconto_Prod,
    Quantidade  // number of fields
  };
};

// Field positions of the comparison table `cdsComparacao`, in its field order (the CSV column
// order). Total_Prod is calculated: Bruto_Prod + Acrescimo_Prod - Desconto_Prod.
struct CamposComparacao {
  enum : std::size_t {
    Chave,
    ValorBanco,
    ValorXML,
    ValorBancoInut,
    DataCaixa,
    DataBanco,
    DataXML,
    SerieBanco,
    SerieXML,
    SituacaoBanco,
    SituacaoXML,
    NumeroNotaBanco,
    NumeroNotaXML,
    NotaOriginalBanco,
    ExistemAmbos,
    ValoresIguais,
    FiltroCSV,
    SemChaveBanco,
    Codigo_Prod,
    CFOP_Prod,
    CST_CSOSN,
    Bruto_Prod,
    Acrescimo_Prod,
    Desconto_Prod,
    Total_Prod,
    Quantidade  // number of fields
  };
};

std::vector<FieldDef> CamposDoXML();
std::vector<FieldDef> CamposDaComparacao();

// The two tables, closed and without rows, as the window owns them from its creation.
std::unique_ptr<WorkingTable> NovaTabelaXML();         // named "cdsXML"
std::unique_ptr<WorkingTable> NovaTabelaComparacao();  // named "cdsComparacao"

}  // namespace ruz::table
