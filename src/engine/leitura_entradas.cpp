/*
 * Turns fiscal documents into the plain values the import compares, and reads the entries of one
 * folder for classic reading. DocumentoDoCFe and DocumentoDaNFe copy the key, total, date, time,
 * number and, for an NF-e, the item lines; Trecho cuts keys by UTF-8 characters. LeitorDeEntradas
 * decides by run type and entry name. NF-e and SAT entries are batch-read or opened by Tamanho and
 * then parsed by Ler. A procCancNFe name gives a cancellation by its name alone, a procInutNFe
 * file gives a number range, and any other entry is ignored.
 */
#include "engine/leitura_entradas.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "base/decimal_integer.h"
#include "fiscal/cfe/fiscal_sat.h"
#include "fiscal/conversao.h"
#include "fiscal/nfe/fiscal_nfe.h"

namespace ruz::engine {

// Cuts `quantidade` characters starting at the 1-based character `inicio`, counting UTF-8
// continuation bytes (10xxxxxx) as part of the character before them. Example: Trecho(id, 4, 44)
// skips three characters and keeps up to 44. Positions stop at the text's end, so a short text
// gives a shorter or empty result, and an inicio of 0 acts as 1.
std::string Trecho(std::string_view texto, std::size_t inicio, std::size_t quantidade) {
  const auto avancar = [&texto](std::size_t posicao, std::size_t caracteres) {
    for (; caracteres > 0 && posicao < texto.size(); --caracteres) {
      ++posicao;
      while (posicao < texto.size() &&
             (static_cast<unsigned char>(texto[posicao]) & 0xC0) == 0x80) {
        ++posicao;
      }
    }
    return posicao;
  };
  const std::size_t de = avancar(0, inicio > 0 ? inicio - 1 : 0);
  const std::size_t ate = avancar(de, quantidade);
  return std::string(texto.substr(de, ate - de));
}

// A product code that is not a plain decimal integer becomes 0.
int CodigoDoProduto(std::string_view cProd) {
  return base::ParseDecimalInteger(cProd).value_or(0);
}

DocumentoLido DocumentoDoCFe(const fiscal::cfe::TCFe& cfe) {
  DocumentoLido documento;
  documento.chave = cfe.infCFe.ID;
  documento.valor = cfe.Total.vCFe;
  documento.dataEmissao = cfe.ide.dEmi();
  documento.horaEmissao = cfe.ide.hEmi();
  documento.numero = cfe.ide.nCFe;
  documento.serieSAT = cfe.ide.nserieSAT;
  return documento;
}

DocumentoLido DocumentoDaNFe(const fiscal::nfe::TNFe& nfe, bool incluirProdutos) {
  DocumentoLido documento;
  documento.chave = Trecho(nfe.infNFe.ID, 4, 44);
  documento.valor = nfe.Total.ICMSTot.vNF;
  documento.dataEmissao = nfe.Ide.dEmi.DatePart();
  documento.horaEmissao = nfe.Ide.dEmi.TimePart();
  documento.numero = nfe.Ide.nNF;
  if (!incluirProdutos) return documento;
  const bool simplesNacional = nfe.Emit.CRT == fiscal::TfcCRT::crtSimplesNacional;
  // A document without item lines fails here, on its first item.
  const std::size_t quantidade = std::max<std::size_t>(nfe.Det.Count(), 1);
  documento.itens.reserve(quantidade);
  for (std::size_t i = 0; i < quantidade; ++i) {
    const fiscal::nfe::TDetCollectionItem& det = nfe.Det.Items(i);
    ItemLido item;
    item.codigo = CodigoDoProduto(det.Prod.cProd);
    item.cfop = det.Prod.CFOP;
    item.bruto = det.Prod.vProd;
    item.acrescimo = det.Prod.vOutro;
    item.desconto = det.Prod.vDesc;
    // Simples Nacional issuers give the CSOSN; all others give the CST.
    item.cstCsosn = simplesNacional ? fiscal::CSOSNIcmsToStr(det.Imposto.ICMS.CSOSN)
                                    : fiscal::CSTICMSToStr(det.Imposto.ICMS.CST);
    documento.itens.push_back(std::move(item));
  }
  return documento;
}

struct LeitorDeEntradas::Modelos {
  fiscal::cfe::TFiscalSAT FiscalSAT1;
  fiscal::nfe::TFiscalNFe FiscalNFe1;
};

LeitorDeEntradas::LeitorDeEntradas(std::string caminhoPasta, TipoXML tipo, bool incluirProdutos)
    : caminhoPasta_(std::move(caminhoPasta)),
      pasta_(caminhoPasta_),
      lote_(pasta_),
      tipo_(tipo),
      incluirProdutos_(incluirProdutos),
      modelos_(std::make_unique<Modelos>()) {
  // The import takes only what DocumentoDaNFe takes.
  modelos_->FiscalNFe1.NotasFiscais.SomenteConferencia = true;
}

LeitorDeEntradas::~LeitorDeEntradas() = default;

ResultadoLeitura LerCapturando(LeitorDeEntradas& leitor, const std::string& nome) {
  try {
    return {leitor.Ler(nome), std::nullopt};
  } catch (const std::exception& erro) {
    return {EntradaIgnorada{}, std::string(erro.what())};
  } catch (...) {
    return {EntradaIgnorada{}, std::string("erro desconhecido ao ler o arquivo")};
  }
}

namespace {

// An NFC-e run reads these entries as NF-e documents.
bool EhNFe(TipoXML tipo, const std::string& nome) {
  // Decided by name only: just NFC-e runs read procNFe entries as documents.
  return tipo == TipoXML::NFCe && nome.find("procNFe") != std::string::npos;
}

// The entries read as documents from their files, opened (or read in a batch) before Ler: the
// NF-e of an NFC-e run, every entry of a SAT run.
bool EhDocumento(TipoXML tipo, const std::string& nome) {
  return tipo == TipoXML::SAT || EhNFe(tipo, nome);
}

}  // namespace

void LeitorDeEntradas::Preparar(std::span<const std::string> nomes) {
  std::array<const std::string*, fiscal::TLeituraEmLote::kArquivosPorLote> arquivos{};
  std::size_t quantos = 0;
  for (const std::string& nome : nomes) {
    if (quantos < arquivos.size() && EhDocumento(tipo_, nome)) arquivos[quantos++] = &nome;
  }
  lote_.Ler(std::span(arquivos.data(), quantos));
}

// For document entries, the file is opened (or adopted from the batch) here and kept for the Ler
// that follows; nomeAberto_ records which entry that is.
std::uint64_t LeitorDeEntradas::Tamanho(const std::string& nome) {
  if (EhDocumento(tipo_, nome)) {
    if (lote_.Tomar(nome, lidos_)) {
      aberto_.Adotar(pasta_, nome, lidos_);
    } else {
      aberto_.Abrir(pasta_, nome);
    }
    nomeAberto_ = nome;
    return aberto_.Tamanho();
  }
  // As Ler tells them: a cancellation of an NFC-e by its name alone.
  const bool lido = nome.find("procCancNFe") == std::string::npos &&
                    nome.find("procInutNFe") != std::string::npos;
  if (!lido) return 0;
  std::error_code erro;
  const std::uintmax_t tamanho = std::filesystem::file_size(caminhoPasta_ + nome, erro);
  // A size that cannot be read counts as 0 instead of failing.
  return erro ? 0 : tamanho;
}

ConteudoEntrada LeitorDeEntradas::Ler(const std::string& nome) {
  if (EhNFe(tipo_, nome)) {
    // The entry is reopened when Tamanho did not open it, and nomeAberto_ is cleared so the next
    // call cannot reuse the open file.
    if (nomeAberto_ != nome) aberto_.Abrir(pasta_, nome);
    nomeAberto_.clear();
    fiscal::nfe::TNotasFiscais& notas = modelos_->FiscalNFe1.NotasFiscais;
    notas.Clear();
    notas.LoadFromFile(aberto_, true);
    // LerCapturando turns this throw into an ignored entry carrying this message.
    if (notas.Count() == 0) throw std::runtime_error(kSemNFe);
    // Only the file's first NF-e is taken.
    DocumentoLido documento = DocumentoDaNFe(notas.GetItem(0).NFe, incluirProdutos_);
    documento.situacao = kSituacaoTransmitida;
    return documento;
  }

  if (tipo_ == TipoXML::SAT) {
    if (nomeAberto_ != nome) aberto_.Abrir(pasta_, nome);
    nomeAberto_.clear();
    fiscal::cfe::TCFe& cfe = modelos_->FiscalSAT1.CFe();
    cfe.Clear();
    cfe.LoadFromFile(aberto_);
    return DocumentoDoCFe(cfe);
  }

  const std::string caminho = caminhoPasta_ + nome;

  // The cancelled key is taken from the first 44 characters of the name; the file is never opened.
  if (nome.find("procCancNFe") != std::string::npos) return CancelamentoLido{Trecho(nome, 1, 44)};

  if (nome.find("procInutNFe") != std::string::npos) {
    fiscal::nfe::TinutNFe& inutilizacao = modelos_->FiscalNFe1.InutNFe;
    inutilizacao.LerXML(caminho);
    const auto& retorno = inutilizacao.RetInutNFe;
    return InutilizacaoLida{Trecho(retorno.Id, 3, 44), retorno.nProt, retorno.nNFIni,
                            retorno.nNFFin};
  }

  // Any other entry of an NFC-e run adds nothing.
  return EntradaIgnorada{};
}

}  // namespace ruz::engine
