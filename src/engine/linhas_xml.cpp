/*
 * Turns the values read from documents into rows of the XML table. A document gives one row, or
 * one row per item line, and a voiding record gives one row per number in its range. Each row is
 * appended, filled and posted before the next one starts. A voided range is checked against a
 * per-range cap and against the run's running total before any row is appended, and the caller's
 * count grows only once both checks pass.
 */
#include "engine/linhas_xml.h"

#include <stdexcept>
#include <string>

#include "table/tabelas.h"

namespace ruz::engine {
namespace {

using table::CamposXML;

std::string Numero(long long valor) {
  return std::to_string(valor);
}

}  // namespace

void AcrescentarDocumento(table::WorkingTable& cdsXML, const DocumentoLido& documento) {
  // Shared by both cases below; with a null item the product fields of the row are not set at all.
  const auto acrescentarLinha = [&](const ItemLido* item) {
    cdsXML.Append();
    cdsXML.FieldAt(CamposXML::Chave).SetText(documento.chave);
    cdsXML.FieldAt(CamposXML::Valor).SetMoney(documento.valor);
    cdsXML.FieldAt(CamposXML::Protocolo).SetText("");
    cdsXML.FieldAt(CamposXML::DataEmis).SetDateTime(documento.dataEmissao);
    cdsXML.FieldAt(CamposXML::HoraEmis).SetDateTime(documento.horaEmissao);
    cdsXML.FieldAt(CamposXML::Numero).SetInteger(documento.numero);
    // The situation and the SAT serial are written only when the reading gave them, so a CF-e row
    // carries a serial and no situation.
    if (documento.situacao) cdsXML.FieldAt(CamposXML::Situacao).SetText(*documento.situacao);
    if (documento.serieSAT) cdsXML.FieldAt(CamposXML::SerieSAT).SetInteger(*documento.serieSAT);
    if (item != nullptr) {
      cdsXML.FieldAt(CamposXML::Codigo_Prod).SetInteger(item->codigo);
      cdsXML.FieldAt(CamposXML::CFOP_Prod).SetText(item->cfop);
      cdsXML.FieldAt(CamposXML::Bruto_Prod).SetMoney(item->bruto);
      cdsXML.FieldAt(CamposXML::Acrescimo_Prod).SetMoney(item->acrescimo);
      cdsXML.FieldAt(CamposXML::Desconto_Prod).SetMoney(item->desconto);
      cdsXML.FieldAt(CamposXML::CST_CSOSN).SetText(item->cstCsosn);
    }
    cdsXML.Post();
  };
  // An empty item list still yields one row, so a document read without products, or with no item
  // lines, is never dropped from the table.
  if (documento.itens.empty()) {
    acrescentarLinha(nullptr);
    return;
  }
  for (const ItemLido& item : documento.itens) acrescentarLinha(&item);
}

void AcrescentarInutilizacao(table::WorkingTable& cdsXML, const InutilizacaoLida& inutilizacao,
                             std::int64_t& numerosJaInutilizados) {
  // Widened before the subtraction so the count cannot overflow int: from -2147483648 to
  // 2147483647 it gives 4294967296, which the cap below then rejects.
  const long long inicial = inutilizacao.inicial;
  const long long final = inutilizacao.final;
  if (final < inicial) {
    throw FaixaInvalida("a inutilização vai do número " + Numero(inicial) + " ao " + Numero(final) +
                        ": o número final é menor que o inicial. Corrija o arquivo ou "
                        "retire-o da pasta.");
  }
  // Both ends count: a range from 10 to 12 gives 3 numbers and 3 rows.
  const long long quantidade = final - inicial + 1;
  if (quantidade > kMaximoNumerosPorInutilizacao) {
    throw FaixaInvalida("a inutilização vai do número " + Numero(inicial) + " ao " + Numero(final) +
                        " (" + Numero(quantidade) + " números), mais que o máximo de " +
                        Numero(kMaximoNumerosPorInutilizacao) +
                        " números. Corrija o arquivo ou retire-o da pasta.");
  }
  // With 1,900,000 numbers already voided in the run, a range of 200,000 reaches 2,100,000 and
  // fails, even though it is within the per-range cap.
  if (numerosJaInutilizados + quantidade > kMaximoNumerosInutilizados) {
    throw LimiteDeInutilizacoes(
        "com a inutilização dos números " + Numero(inicial) + " a " + Numero(final) +
        ", as inutilizações da pasta passam de " + Numero(kMaximoNumerosInutilizados) +
        " números, mais do que uma conferência guarda. Retire da pasta as inutilizações que "
        "não são do período.");
  }
  numerosJaInutilizados += quantidade;
  for (long long numero = inicial; numero <= final; ++numero) {
    cdsXML.Append();
    cdsXML.FieldAt(CamposXML::Chave).SetText(inutilizacao.chave);
    cdsXML.FieldAt(CamposXML::Valor).SetMoney(base::Currency());
    cdsXML.FieldAt(CamposXML::Protocolo).SetText(inutilizacao.protocolo);
    cdsXML.FieldAt(CamposXML::DataEmis).SetDateTime(base::DateTime());
    cdsXML.FieldAt(CamposXML::HoraEmis).SetDateTime(base::DateTime());
    // The loop only visits values between two int bounds, so the cast keeps the number unchanged.
    cdsXML.FieldAt(CamposXML::Numero).SetInteger(static_cast<std::int32_t>(numero));
    cdsXML.FieldAt(CamposXML::Situacao).SetText(kSituacaoInutilizada);
    cdsXML.Post();
  }
}

}  // namespace ruz::engine
