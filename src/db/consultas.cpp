/*
 * Builds the reconciliation's SQL texts line by line on a Consulta, binds their named parameters
 * and opens them. The single-sale queries close and clear the query, append the fixed lines, then
 * the filter lines, and log any ordinary failure through RegistrarFalha; only FalhaFatal escapes.
 * The batched queries get their text from builders shared with the preparing helpers, so every
 * batch of a run sends the same text with the same parameters; they close the query on failure and
 * pass the error on. RegistroDeFalhas folds a run of identical failure entries into one log line.
 */
#include "db/consultas.h"

#include <cstdio>
#include <exception>

#include "base/processing_log.h"

namespace ruz::db {
namespace {

// Shared by GerarSQLCons and MontarConsLote, which append AND lines and the ORDER BY after it, so
// it must end inside the WHERE clause. A pair of sale situation and document status that no WHEN
// names falls to the ELSE and shows as the two codes joined.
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

// Complete as written, ORDER BY included, so GerarSQLConsProd only binds parameters. Its WHERE
// clause is repeated inside kLinhasProdutosLote; the two must stay alike for the batch to find the
// same lines.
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

// The model for which the SAT serial-number restriction is added, in both the single and the
// batched sales query.
constexpr int kModeloSat = 59;

// One entry in the processing log for a failed query: the message and every SQL line built so
// far, each followed by CR LF. The query is left closed.
void RegistrarFalha(Consulta& query, const std::exception& error) {
  // The entry is built from the query's lines before it is closed.
  base::GravarLog(TextoDaFalha(query.SqlLines(), error.what()));
  query.Close();
}

// ", " between the values of an IN list, ten to a line.
void AcrescentarLista(Consulta& query, const std::string& inicio, const char* nome,
                      std::size_t quantidade, const std::string& fim) {
  // Example: quantidade 12 and nome "NUMERO" give the start, ":NUMERO1, " through ":NUMERO10, " on
  // one line, then ten spaces, ":NUMERO11, :NUMERO12" and the end. The break at the last value
  // comes before the comma and before the ten-value split, so no trailing comma or empty line
  // appears. A count of 0 gives just the start followed by the end.
  std::string linha = inicio;
  for (std::size_t i = 1; i <= quantidade; ++i) {
    linha += ':';
    linha += nome;
    linha += std::to_string(i);
    if (i == quantidade) break;
    linha += ", ";
    if (i % 10 == 0) {
      query.AddLine(linha);
      linha = "          ";
    }
  }
  query.AddLine(linha + fim);
}

// Turns a 0-based index into the 1-based names AcrescentarLista writes: index 0 of "CHAVE" gives
// "CHAVE1".
std::string Parametro(const char* nome, std::size_t indice) {
  return nome + std::to_string(indice + 1);
}

// The text depends only on `modelo` and the batch constants, so each batch of one model sends
// identical SQL and can reuse the statement the connection prepared for it. The parenthesis opened
// on the NUMERO line is closed by the "))" of the CHAVE line. Only store and model are bound here;
// the list values are bound by the caller.
void MontarConsLote(Consulta& query, int modelo) {
  query.Close();
  query.ClearSql();
  for (const char* line : kLinhasVendas) query.AddLine(line);
  if (modelo == kModeloSat) {
    AcrescentarLista(query, "  AND  N.VNE_SATNUMSERIE IN (", "SERIE", kSeriesPorLote, ")");
  }
  AcrescentarLista(query, "  AND (    N.VNE_NUMERO IN (", "NUMERO", kDocumentosPorLote, ")");
  AcrescentarLista(query, "       OR  N.VNE_CHAVENFE IN (", "CHAVE", kDocumentosPorLote, "))");
  query.AddLine("ORDER BY N.VNE_NUMERO");
  query.SetParamInteger("LOJ_CODIGO", kCodigoLoja);
  query.SetParamInteger("MODELO", modelo);
}

// Opens and fetches every row; closes the query again when that fails.
void AbrirTudo(Consulta& query) {
  // Any exception, FalhaFatal included, closes the query and is rethrown unchanged.
  try {
    query.Open();
    query.FetchAll();
  } catch (...) {
    query.Close();
    throw;
  }
}

}  // namespace

void GerarSQLCons(Consulta& query, const FiltroDeVendas& filtro) {
  // Closing first releases any open cursor before the text changes; clearing drops the previous
  // filter's parameters.
  query.Close();
  query.ClearSql();
  try {
    for (const char* line : kLinhasVendas) query.AddLine(line);
    // The date compared is the first non-null of emission date, send date and cash-register day.
    if (filtro.periodo) {
      query.AddLine(
          "  AND COALESCE(COALESCE(N.VNE_DATAEMISSAO, N.VNE_DATAENVIO), V.CAI_DATA) BETWEEN "
          ":CAIDATAINI AND :CAIDATAFIM");
      query.SetParamDate("CAIDATAINI", filtro.periodo->inicio);
      // The whole last day: a date that carries a time of day on that day is in the period.
      query.SetParamEndOfDay("CAIDATAFIM", filtro.periodo->fim);
    }
    // A sale matches the document by either its key or its number; the serial-number line is added
    // only for model 59.
    if (filtro.documento) {
      query.AddLine("  AND (    N.VNE_CHAVENFE = :CHAVE");
      query.AddLine("       OR  N.VNE_NUMERO = :NUMERO)");
      query.SetParamText("CHAVE", filtro.documento->chave);
      query.SetParamInteger("NUMERO", filtro.documento->numero);
      if (filtro.modelo == kModeloSat) {
        query.AddLine("  AND  N.VNE_SATNUMSERIE = :SERIE");
        query.SetParamInteger("SERIE", filtro.documento->serieSAT);
      }
    }
    query.AddLine("ORDER BY N.VNE_NUMERO");
    query.SetParamInteger("LOJ_CODIGO", kCodigoLoja);
    query.SetParamInteger("MODELO", filtro.modelo);
    query.Open();
  } catch (const FalhaFatal&) {
    // A FalhaFatal is closed and rethrown for the run to end; below, any other std::exception is
    // logged and swallowed, leaving the query closed. An exception not derived from std::exception
    // passes through without closing.
    query.Close();
    throw;
  } catch (const std::exception& error) {
    RegistrarFalha(query, error);
  }
}

void GerarSQLConsProd(Consulta& query, base::DateTime dataDaVenda, int controle) {
  query.Close();
  query.ClearSql();
  try {
    for (const char* line : kLinhasProdutos) query.AddLine(line);
    query.SetParamInteger("LOJ_CODIGO", kCodigoLoja);
    // SetParamDate sends the day at 00:00, so the sale is found by its cash-register day.
    query.SetParamDate("DATA", dataDaVenda);
    query.SetParamInteger("CONTROLE", controle);
    query.Open();
  } catch (const FalhaFatal&) {
    query.Close();
    throw;
  } catch (const std::exception& error) {
    RegistrarFalha(query, error);
  }
}

std::string TextoDaFalha(const std::vector<std::string>& linhasSql, const std::string& mensagem) {
  // Example: message "x" and lines "A" and "B" give "Erro => x | SQL => A\r\nB\r\n"; no lines give
  // "Erro => x | SQL => ".
  std::string texto = "Erro => ";
  texto += mensagem;
  texto += " | SQL => ";
  for (const std::string& line : linhasSql) {
    texto += line;
    texto += "\r\n";
  }
  return texto;
}

void AbrirConsLote(Consulta& query, int modelo, const std::vector<std::string>& chaves,
                   const std::vector<std::int32_t>& numeros,
                   const std::vector<std::int32_t>& series) {
  // Every list slot is bound on every batch: slots past the given values are null and match
  // nothing. Keys and numbers are counted separately, so three keys bind CHAVE1 to CHAVE3 and null
  // CHAVE4 to CHAVE500 whatever the count of numbers. Values past kDocumentosPorLote get no
  // parameter.
  MontarConsLote(query, modelo);
  for (std::size_t i = 0; i < kDocumentosPorLote; ++i) {
    if (i < chaves.size()) {
      query.SetParamText(Parametro("CHAVE", i), chaves[i]);
    } else {
      query.SetParamNull(Parametro("CHAVE", i));
    }
    if (i < numeros.size()) {
      query.SetParamInteger(Parametro("NUMERO", i), numeros[i]);
    } else {
      query.SetParamNull(Parametro("NUMERO", i));
    }
  }
  // Serial slots exist in the text only for model 59, so they are bound only then.
  if (modelo == kModeloSat) {
    for (std::size_t i = 0; i < kSeriesPorLote; ++i) {
      if (i < series.size()) {
        query.SetParamInteger(Parametro("SERIE", i), series[i]);
      } else {
        query.SetParamNull(Parametro("SERIE", i));
      }
    }
  }
  AbrirTudo(query);
}

std::optional<unsigned> TamanhoDaChave(Consulta& query, int modelo) {
  // Builds the same text the batches send, so the length described is the one they will be checked
  // against. CHAVE1 stands for every key slot, since all compare with the same column. The query
  // is left prepared, not open.
  MontarConsLote(query, modelo);
  return query.ParamTextLength("CHAVE1");
}

// The item lines of many sales, each looked up by its index as GerarSQLConsProd looks it up: a
// block that reads the list of sales (LISTA: for each sale its day "AAAA-MM-DD" and its control
// number in 11 characters) and runs the items query once per sale. Its columns have the types of
// the columns they come from. (An OR of one condition per sale would be re-evaluated for every
// line the indexes find: ten times slower.)
constexpr const char* kLinhasProdutosLote[] = {
    "EXECUTE BLOCK (LISTA VARCHAR(16000) CHARACTER SET WIN1252 = :LISTA,",
    "               LOJ INTEGER = :LOJ_CODIGO)",
    "RETURNS (VENDA_CAI_DATA TYPE OF COLUMN VENDAITEMNFE.CAI_DATA,",
    "         VENDA_CONTROLE TYPE OF COLUMN VENDAITEMNFE.VEN_CONTROLE,",
    "         CFO_CODIGO TYPE OF COLUMN VENDAITEMNFE.CFO_CODIGO,",
    "         ICM_CST TYPE OF COLUMN VENDAITEMNFE.ICM_CST,",
    "         CSO_CODIGO TYPE OF COLUMN VENDAITEMNFE.CSO_CODIGO,",
    "         VIN_VLROUTRASDESPESAS TYPE OF COLUMN VENDAITEMNFE.VIN_VLROUTRASDESPESAS,",
    "         VIN_VLRDESCTO TYPE OF COLUMN VENDAITEMNFE.VIN_VLRDESCTO,",
    "         VIT_SUBTOTAL TYPE OF COLUMN VENDAITEM.VIT_SUBTOTAL,",
    "         PRO_CODIGO TYPE OF COLUMN VENDAITEM.PRO_CODIGO)",
    "AS",
    "DECLARE P INTEGER = 1;",
    "BEGIN",
    "  WHILE (P < CHAR_LENGTH(LISTA)) DO",
    "  BEGIN",
    "    VENDA_CAI_DATA = SUBSTRING(LISTA FROM P FOR 10);",
    "    VENDA_CONTROLE = CAST(SUBSTRING(LISTA FROM P + 10 FOR 11) AS INTEGER);",
    "    P = P + 21;",
    "    FOR SELECT VIN.CFO_CODIGO",
    "             , VIN.ICM_CST",
    "             , VIN.CSO_CODIGO",
    "             , VIN.VIN_VLROUTRASDESPESAS",
    "             , VIN.VIN_VLRDESCTO",
    "             , I.VIT_SUBTOTAL",
    "             , I.PRO_CODIGO",
    "        FROM VENDAITEMNFE VIN ",
    "        INNER JOIN VENDAITEM I ON",
    "           I.LOJ_CODIGO = VIN.LOJ_CODIGO AND",
    "           I.CAI_DATA = VIN.CAI_DATA AND",
    "           I.VEN_CONTROLE = VIN.VEN_CONTROLE AND",
    "           I.VIT_NUMLANCTO = VIN.VIT_NUMLANCTO",
    "        WHERE VIN.LOJ_CODIGO = ::LOJ",
    "          AND VIN.VEN_CONTROLE = ::VENDA_CONTROLE",
    "          AND VIN.CAI_DATA = ::VENDA_CAI_DATA",
    "          AND I.VIT_CANCELADO = 'N'",
    "        ORDER BY I.VIT_NUMLANCTO",
    "        INTO ::CFO_CODIGO, ::ICM_CST, ::CSO_CODIGO, ::VIN_VLROUTRASDESPESAS, ::VIN_VLRDESCTO,",
    "             ::VIT_SUBTOTAL, ::PRO_CODIGO",
    "    DO SUSPEND;",
    "  END",
    "END",
};

// Binds only the store; LISTA is bound by AbrirConsProdLote.
static void MontarConsProdLote(Consulta& query) {
  query.Close();
  query.ClearSql();
  for (const char* line : kLinhasProdutosLote) query.AddLine(line);
  query.SetParamInteger("LOJ_CODIGO", kCodigoLoja);
}

// Preparing ahead lets a later AbrirConsProdLote on this connection reuse the prepared statement
// for the same text.
void PrepararConsProdLote(Consulta& query) {
  MontarConsProdLote(query);
  query.Prepare();
}

void AbrirConsProdLote(Consulta& query, const std::vector<VendaProcurada>& vendas) {
  MontarConsProdLote(query);
  std::string lista;
  // Each sale becomes one 21-character record: the 10-character day, then the control number
  // zero-padded to 11 digits (controle 42 gives "00000000042"). The block reads 10 characters at
  // P, 11 at P + 10, then advances 21, so every record must keep that width. 500 sales give 10,500
  // characters, within LISTA's VARCHAR(16000).
  lista.reserve(vendas.size() * 21);
  for (const VendaProcurada& venda : vendas) {
    const base::DateTime::Parts dia = venda.dia.DatePart().Decode();
    // 32 bytes hold the 21 characters and the terminator.
    char registro[32];
    std::snprintf(registro, sizeof registro, "%04d-%02d-%02d%011d", dia.year, dia.month, dia.day,
                  static_cast<int>(venda.controle));
    lista += registro;
  }
  query.SetParamText("LISTA", lista);
  AbrirTudo(query);
}

// Writes the pending entry, so the last failure of a run is not lost.
RegistroDeFalhas::~RegistroDeFalhas() {
  Gravar();
}

void RegistroDeFalhas::Registrar(const std::vector<std::string>& linhasSql,
                                 const std::string& mensagem) {
  // Every call counts, repetitions included. The repeticoes_ check keeps an empty pending text
  // from matching when nothing is pending. Example: A, A, A, then B writes A with " (repetido 3
  // vezes)" and leaves B pending once.
  ++quantidade_;
  std::string texto = TextoDaFalha(linhasSql, mensagem);
  if (repeticoes_ > 0 && texto == pendente_) {
    ++repeticoes_;
    return;
  }
  Gravar();
  pendente_ = std::move(texto);
  repeticoes_ = 1;
}

void RegistroDeFalhas::Gravar() noexcept {
  // A single occurrence is written without the suffix. A logging failure is swallowed and the
  // entry is still dropped, not kept for a retry, since the state is reset either way.
  if (repeticoes_ == 0) return;
  try {
    if (repeticoes_ > 1) pendente_ += " (repetido " + std::to_string(repeticoes_) + " vezes)";
    base::GravarLog(pendente_);
  } catch (...) {
  }
  pendente_.clear();
  repeticoes_ = 0;
}

}  // namespace ruz::db
