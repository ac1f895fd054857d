#include "db/consultas.h"

#include <exception>

#include "base/processing_log.h"

namespace ruz::db {
namespace {

constexpr const char* kLinhasVendas[] = {
    "SELECT N.VNE_CHAVENFE",
    "     , N.VNE_SATPROTOCOLO",
    "     , N.VNE_DATAEMISSAO",
    "     , N.VNE_HORAEMISSAO",
    "     , N.VNE_NUMERO",
    "     , V.VEN_VLRTOTAL",
    "     , N.VNE_DATAENVIO",
    "     , N.VNE_SATNUMSERIE",
    "     , N.VNE_NOTAORIGINAL",
    "     , N.CAI_DATA",
    "     , L.LOJ_CRT",
    "     , V.VEN_CONTROLE",
    "     , V.CAI_DATA",
    "     , (CASE",
    "           WHEN (V.VEN_SITUACAO IN ('F', 'A', 'E')) AND ",
    "                (N.VNE_STATUS = 'T') THEN 'Transmitida'",
    "           WHEN (V.VEN_SITUACAO = 'C') AND ",
    "                (N.VNE_STATUS IN ('T', 'E')) THEN 'Cancelada'",
    "           WHEN (V.VEN_SITUACAO = 'C') AND ",
    "                (N.VNE_STATUS = 'P') THEN 'Pendente'",
    "           WHEN (V.VEN_SITUACAO IN ('F', 'A', 'E')) AND ",
    "                (N.VNE_STATUS = 'O') THEN 'Contingencia'",
    "           WHEN (V.VEN_SITUACAO = 'C') AND ",
    "                (N.VNE_STATUS = 'I') THEN 'Inutilizada'",
    "           WHEN (V.VEN_SITUACAO = 'F') AND ",
    "                (N.VNE_STATUS = 'R') THEN 'Rejeitada'",
    "           WHEN (V.VEN_SITUACAO = 'C') AND ",
    "                (N.VNE_STATUS = 'D') THEN 'Denegada'",
    "           WHEN (V.VEN_SITUACAO IN ('F', 'A', 'E')) AND ",
    "                (N.VNE_STATUS = 'E') THEN 'Extemporanea'",
    "           ELSE (V.VEN_SITUACAO || N.VNE_STATUS) ",
    "        END) AS SITUACAO",
    "FROM VENDA V",
    "INNER JOIN VENDANFE N ON",
    "   N.LOJ_CODIGO = V.LOJ_CODIGO AND",
    "   N.CAI_DATA = V.CAI_DATA AND",
    "   N.VEN_CONTROLE = V.VEN_CONTROLE",
    "INNER JOIN CADLOJA L ON",
    "   L.LOJ_CODIGO = V.LOJ_CODIGO ",
    "WHERE V.LOJ_CODIGO = :LOJ_CODIGO",
    "  AND N.VNE_MODELODOC = :MODELO",
};

constexpr const char* kLinhasProdutos[] = {
    "SELECT VIN.CFO_CODIGO",
    "     , VIN.ICM_CST",
    "     , VIN.CSO_CODIGO",
    "     , VIN.VIN_VLROUTRASDESPESAS",
    "     , VIN.VIN_VLRDESCTO",
    "     , I.VIT_SUBTOTAL",
    "     , I.PRO_CODIGO",
    "FROM VENDAITEMNFE VIN ",
    "INNER JOIN VENDAITEM I ON",
    "   I.LOJ_CODIGO = VIN.LOJ_CODIGO AND",
    "   I.CAI_DATA = VIN.CAI_DATA AND",
    "   I.VEN_CONTROLE = VIN.VEN_CONTROLE AND",
    "   I.VIT_NUMLANCTO = VIN.VIT_NUMLANCTO",
    "WHERE VIN.LOJ_CODIGO = :LOJ_CODIGO",
    "  AND VIN.VEN_CONTROLE = :CONTROLE",
    "  AND VIN.CAI_DATA = :DATA",
    "  AND I.VIT_CANCELADO = 'N'",
    "ORDER BY I.VIT_NUMLANCTO",
};

constexpr int kModeloSat = 59;

// One entry in the processing log for a failed query: the message and every SQL line built so
// far, each followed by CR LF. The query is left closed.
void RegistrarFalha(Consulta& query, const std::exception& error) {
  std::string texto = "Erro => ";
  texto += error.what();
  texto += " | SQL => ";
  for (const std::string& line : query.SqlLines()) {
    texto += line;
    texto += "\r\n";
  }
  base::GravarLog(texto);
  query.Close();
}

}  // namespace

void GerarSQLCons(Consulta& query, int pi_Modelo, bool pb_TrabData, base::DateTime pd_DataIni,
                  base::DateTime pd_DataFim, bool pb_BuscaChaveOuNumero,
                  const std::string& ps_Chave, int pi_Numero, int pi_SerieSAT) {
  query.Close();
  query.ClearSql();
  try {
    for (const char* line : kLinhasVendas) query.AddLine(line);
    if (pb_TrabData) {
      query.AddLine(
          "  AND COALESCE(COALESCE(N.VNE_DATAEMISSAO, N.VNE_DATAENVIO), V.CAI_DATA) BETWEEN "
          ":CAIDATAINI AND :CAIDATAFIM");
      query.SetParamDate("CAIDATAINI", pd_DataIni);
      // The whole last day: a date that carries a time of day on that day is in the period.
      query.SetParamEndOfDay("CAIDATAFIM", pd_DataFim);
    }
    if (pb_BuscaChaveOuNumero) {
      query.AddLine("  AND (    N.VNE_CHAVENFE = :CHAVE");
      query.AddLine("       OR  N.VNE_NUMERO = :NUMERO)");
      query.SetParamText("CHAVE", ps_Chave);
      query.SetParamInteger("NUMERO", pi_Numero);
      if (pi_Modelo == kModeloSat) {
        query.AddLine("  AND  N.VNE_SATNUMSERIE = :SERIE");
        query.SetParamInteger("SERIE", pi_SerieSAT);
      }
    }
    query.AddLine("ORDER BY N.VNE_NUMERO");
    query.SetParamInteger("LOJ_CODIGO", kCodigoLoja);
    query.SetParamInteger("MODELO", pi_Modelo);
    query.Open();
  } catch (const std::exception& error) {
    RegistrarFalha(query, error);
  }
}

void GerarSQLConsProd(Consulta& query, base::DateTime pd_DataVend, int pi_Controle) {
  query.Close();
  query.ClearSql();
  try {
    for (const char* line : kLinhasProdutos) query.AddLine(line);
    query.SetParamInteger("LOJ_CODIGO", kCodigoLoja);
    query.SetParamDate("DATA", pd_DataVend);
    query.SetParamInteger("CONTROLE", pi_Controle);
    query.Open();
  } catch (const std::exception& error) {
    RegistrarFalha(query, error);
  }
}

}  // namespace ruz::db
