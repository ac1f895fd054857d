/*
 * Creates a Firebird database file for a planned demo store and fills it: the schema script runs
 * first, then the store row and every sale, then index statistics are refreshed. ComandosDoEsquema
 * turns the schema text into single statements, and Gravacao prepares four INSERT statements once
 * and binds each sale, its fiscal document and its items to them. Three transactions are used in
 * order (schema, data, statistics), each committed before the next starts. Every row uses store
 * code 1, matching the single CADLOJA row.
 */
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/credentials.h"
#include "db/firebird.h"
#include "demo/esquema.h"
#include "demo/loja_demo.h"

namespace ruz::demo {
namespace {

// The statements of the schema script: comment lines dropped, split at each ";".
std::vector<std::string> ComandosDoEsquema(std::string_view script) {
  // Only whole lines that are blank or begin with "--" are dropped. Every ";" ends a statement,
  // wherever it falls on the line. For "CREATE TABLE A (X INT);\n-- c\nCREATE INDEX I ON A (X);"
  // this gives "CREATE TABLE A (X INT)" and "\nCREATE INDEX I ON A (X)".
  std::vector<std::string> comandos;
  std::string atual;
  std::size_t inicio = 0;
  while (inicio < script.size()) {
    std::size_t fim = script.find('\n', inicio);
    if (fim == std::string_view::npos) fim = script.size();
    std::string_view linha = script.substr(inicio, fim - inicio);
    inicio = fim + 1;
    if (linha.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    if (linha.substr(linha.find_first_not_of(" \t")).starts_with("--")) continue;
    for (char c : linha) {
      if (c == ';') {
        comandos.push_back(atual);
        atual.clear();
      } else {
        atual += c;
      }
    }
    // Rejoins the kept lines with a newline, so a statement that spans several lines keeps its
    // words apart.
    atual += '\n';
  }
  // Text after the last ";" becomes a statement only if it holds something other than whitespace.
  if (atual.find_first_not_of(" \t\r\n") != std::string::npos) comandos.push_back(atual);
  return comandos;
}

// Binds `valor` through `definir` when it is set, and SQL NULL when it is empty.
template <class T, class Definir>
void Opcional(db::Statement& comando, std::string_view nome, const std::optional<T>& valor,
              Definir definir) {
  if (valor) {
    definir(comando, nome, *valor);
  } else {
    comando.SetNull(nome);
  }
}

void DefinirTexto(db::Statement& comando, std::string_view nome, const std::string& valor) {
  comando.SetText(nome, valor);
}
void DefinirInteiro(db::Statement& comando, std::string_view nome, int valor) {
  comando.SetInteger(nome, valor);
}
void DefinirMomento(db::Statement& comando, std::string_view nome, DateTime valor) {
  comando.SetDateTime(nome, valor);
}

// Prepares the four INSERTs once against one transaction and reuses them for every sale. That
// transaction must stay open, and must outlive this object, while Gravar is called.
class Gravacao {
 public:
  Gravacao(db::Attachment& banco, db::Transaction& transacao)
      : venda_(banco.Prepare(transacao,
                             "INSERT INTO VENDA (LOJ_CODIGO, CAI_DATA, VEN_CONTROLE, VEN_HORA, "
                             "VEN_OPERADOR, VEN_VLRDESCONTO, VEN_VLRTOTAL, VEN_SITUACAO) VALUES "
                             "(1, :CAIXA, :CONTROLE, :HORA, :OPERADOR, :DESCONTO, :TOTAL, "
                             ":SITUACAO)")),
        nfe_(banco.Prepare(
            transacao,
            "INSERT INTO VENDANFE (LOJ_CODIGO, CAI_DATA, VEN_CONTROLE, VNE_MODELODOC, VNE_SERIE, "
            "VNE_NUMERO, VNE_CHAVENFE, VNE_STATUS, VNE_DATAEMISSAO, VNE_HORAEMISSAO, "
            "VNE_DATAENVIO, VNE_SATPROTOCOLO, VNE_SATNUMSERIE, VNE_NOTAORIGINAL, VNE_AMBIENTE) "
            "VALUES (1, :CAIXA, :CONTROLE, :MODELO, :SERIE, :NUMERO, :CHAVE, :STATUS, :EMISSAO, "
            ":HORA, :ENVIO, NULL, :SERIESAT, :ORIGINAL, '1')")),
        item_(banco.Prepare(transacao,
                            "INSERT INTO VENDAITEM (LOJ_CODIGO, CAI_DATA, VEN_CONTROLE, "
                            "VIT_NUMLANCTO, PRO_CODIGO, VIT_QUANTIDADE, VIT_VLRUNITARIO, "
                            "VIT_SUBTOTAL, VIT_CANCELADO) VALUES (1, :CAIXA, :CONTROLE, "
                            ":LANCAMENTO, :PRODUTO, :QUANTIDADE, :UNITARIO, :SUBTOTAL, "
                            ":CANCELADO)")),
        itemNfe_(banco.Prepare(
            transacao,
            "INSERT INTO VENDAITEMNFE (LOJ_CODIGO, CAI_DATA, VEN_CONTROLE, VIT_NUMLANCTO, "
            "CFO_CODIGO, ICM_CST, CSO_CODIGO, VIN_NCM, VIN_ALIQICMS, VIN_VLROUTRASDESPESAS, "
            "VIN_VLRDESCTO) VALUES (1, :CAIXA, :CONTROLE, :LANCAMENTO, :CFOP, :CST, :CSOSN, "
            ":NCM, :ALIQUOTA, :OUTRAS, :DESCONTO)")),
        transacao_(transacao) {}

  // Writes one VENDA row, one VENDANFE row, and a VENDAITEM plus VENDAITEMNFE pair per item.
  // Cancelled items are written too, with VIT_CANCELADO "S".
  void Gravar(const VendaDemo& venda, int serieNFCe) {
    // Only the discounts of items that are not cancelled add up to the sale's discount.
    Currency descontos;
    for (const ItemDemo& item : venda.itens) {
      if (!item.cancelado) descontos = descontos + item.desconto;
    }
    venda_.SetDateTime("CAIXA", venda.dataCaixa);
    venda_.SetInteger("CONTROLE", venda.controle);
    Opcional(venda_, "HORA", venda.horaEmissao, DefinirMomento);
    // The operator alternates with the parity of the control number.
    venda_.SetText("OPERADOR", venda.controle % 2 == 0 ? "MARIA" : "JOSÉ");
    venda_.SetCurrency("DESCONTO", descontos);
    venda_.SetCurrency("TOTAL", venda.total);
    venda_.SetText("SITUACAO", std::string(1, venda.situacaoVenda));
    venda_.Execute(transacao_);

    nfe_.SetDateTime("CAIXA", venda.dataCaixa);
    nfe_.SetInteger("CONTROLE", venda.controle);
    nfe_.SetInteger("MODELO", venda.modelo);
    if (venda.modelo == kModeloNFCe) {
      // Only NFC-e documents carry a series. Any other model stores NULL.
      nfe_.SetInteger("SERIE", serieNFCe);
    } else {
      nfe_.SetNull("SERIE");
    }
    Opcional(nfe_, "NUMERO", venda.numero, DefinirInteiro);
    Opcional(nfe_, "CHAVE", venda.chave, DefinirTexto);
    nfe_.SetText("STATUS", std::string(1, venda.statusFiscal));
    Opcional(nfe_, "EMISSAO", venda.dataEmissao, DefinirMomento);
    Opcional(nfe_, "HORA", venda.horaEmissao, DefinirMomento);
    Opcional(nfe_, "ENVIO", venda.dataEnvio, DefinirMomento);
    Opcional(nfe_, "SERIESAT", venda.numeroSerieSAT, DefinirInteiro);
    Opcional(nfe_, "ORIGINAL", venda.notaOriginal, DefinirInteiro);
    nfe_.Execute(transacao_);

    // Item entries are numbered from 1 in the order of venda.itens, cancelled items included.
    int lancamento = 0;
    for (const ItemDemo& item : venda.itens) {
      ++lancamento;
      item_.SetDateTime("CAIXA", venda.dataCaixa);
      item_.SetInteger("CONTROLE", venda.controle);
      item_.SetInteger("LANCAMENTO", lancamento);
      item_.SetInteger("PRODUTO", item.codigo);
      item_.SetCurrency("QUANTIDADE", item.quantidade);
      item_.SetCurrency("UNITARIO", item.precoUnitario);
      item_.SetCurrency("SUBTOTAL", item.bruto);
      item_.SetText("CANCELADO", item.cancelado ? "S" : "N");
      item_.Execute(transacao_);

      itemNfe_.SetDateTime("CAIXA", venda.dataCaixa);
      itemNfe_.SetInteger("CONTROLE", venda.controle);
      itemNfe_.SetInteger("LANCAMENTO", lancamento);
      itemNfe_.SetText("CFOP", item.cfop);
      itemNfe_.SetText("CST", item.cst);
      itemNfe_.SetText("CSOSN", item.csosn);
      itemNfe_.SetText("NCM", item.ncm);
      // With 100 units per cent (see Centavos), 180000 units is 18.0000. Items whose CST is not
      // "00" get 0.
      itemNfe_.SetCurrency("ALIQUOTA", Currency::FromUnits(item.cst == "00" ? 180000 : 0));
      itemNfe_.SetCurrency("OUTRAS", item.outros);
      itemNfe_.SetCurrency("DESCONTO", item.desconto);
      itemNfe_.Execute(transacao_);
    }
  }

 private:
  db::Statement venda_;
  db::Statement nfe_;
  db::Statement item_;
  db::Statement itemNfe_;
  // Held by reference: the caller's transaction must outlive this object.
  db::Transaction& transacao_;
};

// Indexes created on empty tables keep a selectivity of 0 until told otherwise, and the
// optimizer would then choose poor plans.
void AtualizarEstatisticas(db::Attachment& banco) {
  // All index names are read first and the query is closed. Only then does each SET STATISTICS
  // run, and a single commit ends it.
  db::Transaction transacao = banco.StartTransaction(db::TransactionOptions::ReadWrite());
  std::vector<std::string> indices;
  {
    // The scope closes the cursor and statement before any SET STATISTICS runs in the same
    // transaction.
    db::Statement consulta = banco.Prepare(
        transacao,
        "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    db::Cursor cursor = consulta.Open(transacao);
    std::vector<unsigned char> linha(consulta.Columns().MessageLength());
    while (cursor.Fetch(linha.data())) {
      indices.push_back(consulta.Columns().AsText(linha.data(), 0));
    }
  }
  for (const std::string& indice : indices) {
    // The name is quoted so it is used exactly as stored, with its case and any special
    // characters.
    banco.Execute(transacao, "SET STATISTICS INDEX \"" + indice + "\"");
  }
  transacao.Commit();
}

}  // namespace

// The file must not exist yet, because Attachment::Create makes a new database. CriarLojaDemo
// deletes any earlier one first.
void GravarBanco(const LojaDemo& loja, const std::filesystem::path& arquivo) {
  db::Attachment banco = db::Attachment::Create(
      arquivo.string(), db::Credentials{db::kUsuarioPadrao, db::kSenhaPadrao}, db::CreateOptions{});
  {
    // The schema runs in its own transaction and is committed before any data is inserted, so the
    // tables exist for the INSERTs that follow.
    db::Transaction transacao = banco.StartTransaction(db::TransactionOptions::ReadWrite());
    for (const std::string& comando : ComandosDoEsquema(kEsquemaBanco)) {
      banco.Execute(transacao, comando);
    }
    transacao.Commit();
  }
  {
    db::Transaction transacao = banco.StartTransaction(db::TransactionOptions::ReadWrite());
    // The single store row takes code 1, which every sale row hard-codes as LOJ_CODIGO.
    db::Statement loja1 = banco.Prepare(
        transacao,
        "INSERT INTO CADLOJA (LOJ_CODIGO, LOJ_RAZAOSOCIAL, LOJ_CNPJ, LOJ_UF, LOJ_CRT) "
        "VALUES (1, :RAZAO, :CNPJ, :UF, :CRT)");
    loja1.SetText("RAZAO", loja.emitente.razaoSocial);
    loja1.SetText("CNPJ", loja.emitente.cnpj);
    loja1.SetText("UF", loja.emitente.uf);
    loja1.SetInteger("CRT", loja.emitente.crt);
    loja1.Execute(transacao);

    Gravacao gravacao(banco, transacao);
    for (const VendaDemo& venda : loja.vendas) gravacao.Gravar(venda, loja.emitente.serieNFCe);
    transacao.Commit();
  }
  // Runs after the data commit, so the selectivity is computed over the inserted rows rather than
  // empty tables.
  AtualizarEstatisticas(banco);
  banco.Detach();
}

}  // namespace ruz::demo
