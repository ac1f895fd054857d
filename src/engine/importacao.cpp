#include "engine/importacao.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "engine/leitura_antecipada.h"
#include "engine/leitura_entradas.h"
#include "table/tabelas.h"

namespace ruz::engine {

using table::CamposXML;
using table::Field;
using table::WorkingTable;
namespace {

bool CasaComXML(std::string_view nome) {
  if (nome.size() < 4) return false;
  std::string extensao(nome.substr(nome.size() - 4));
  std::transform(extensao.begin(), extensao.end(), extensao.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return extensao == ".xml";
}

std::string Numero(long long valor) {
  return std::to_string(valor);
}

void AcrescentarDocumento(WorkingTable& cdsXML, const DocumentoLido& documento) {
  const auto acrescentarLinha = [&](const ItemLido* item) {
    cdsXML.Append();
    cdsXML.FieldAt(CamposXML::Chave).SetText(documento.chave);
    cdsXML.FieldAt(CamposXML::Valor).SetMoney(documento.valor);
    cdsXML.FieldAt(CamposXML::Protocolo).SetText("");
    cdsXML.FieldAt(CamposXML::DataEmis).SetDateTime(documento.dataEmissao);
    cdsXML.FieldAt(CamposXML::HoraEmis).SetDateTime(documento.horaEmissao);
    cdsXML.FieldAt(CamposXML::Numero).SetInteger(documento.numero);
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
  if (documento.itens.empty()) {
    acrescentarLinha(nullptr);
    return;
  }
  for (const ItemLido& item : documento.itens) acrescentarLinha(&item);
}

void AcrescentarInutilizacao(WorkingTable& cdsXML, const InutilizacaoLida& inutilizacao) {
  const long long inicial = inutilizacao.inicial;
  const long long final = inutilizacao.final;
  if (final < inicial) {
    throw std::runtime_error("a inutilização vai do número " + Numero(inicial) + " ao " +
                             Numero(final) +
                             ": o número final é menor que o inicial. Corrija o arquivo ou "
                             "retire-o da pasta.");
  }
  if (final - inicial + 1 > kMaximoNumerosInutilizados) {
    throw std::runtime_error(
        "a inutilização vai do número " + Numero(inicial) + " ao " + Numero(final) + " (" +
        Numero(final - inicial + 1) + " números), mais que o máximo de " +
        Numero(kMaximoNumerosInutilizados) + " números. Corrija o arquivo ou retire-o da pasta.");
  }
  for (long long numero = inicial; numero <= final; ++numero) {
    cdsXML.Append();
    cdsXML.FieldAt(CamposXML::Chave).SetText(inutilizacao.chave);
    cdsXML.FieldAt(CamposXML::Valor).SetMoney(base::Currency());
    cdsXML.FieldAt(CamposXML::Protocolo).SetText(inutilizacao.protocolo);
    cdsXML.FieldAt(CamposXML::DataEmis).SetDateTime(base::DateTime());
    cdsXML.FieldAt(CamposXML::HoraEmis).SetDateTime(base::DateTime());
    cdsXML.FieldAt(CamposXML::Numero).SetInteger(static_cast<std::int32_t>(numero));
    cdsXML.FieldAt(CamposXML::Situacao).SetText("Inutilizada");
    cdsXML.Post();
  }
}

// Every row whose key a cancellation file named becomes "Cancelada", whichever came first in
// the folder and however many item rows the document has.
void MarcarCanceladas(WorkingTable& cdsXML, const std::unordered_set<std::string>& chaves) {
  if (chaves.empty()) return;
  Field chave = cdsXML.FieldAt(CamposXML::Chave);
  Field situacao = cdsXML.FieldAt(CamposXML::Situacao);
  for (cdsXML.First(); !cdsXML.Eof(); cdsXML.Next()) {
    if (chaves.contains(chave.AsText())) {
      cdsXML.Edit();
      situacao.SetText("Cancelada");
      cdsXML.Post();
    }
  }
}

// The sizes of the entries, for the bytes read at the same time; 0 for what has none.
std::vector<std::uint64_t> TamanhosDasEntradas(const std::string& caminhoPasta,
                                               const std::vector<std::string>& nomes) {
  std::vector<std::uint64_t> tamanhos;
  tamanhos.reserve(nomes.size());
  for (const std::string& nome : nomes) {
    std::error_code erro;
    const std::uintmax_t tamanho = std::filesystem::file_size(caminhoPasta + nome, erro);
    tamanhos.push_back(erro ? 0 : tamanho);
  }
  return tamanhos;
}

std::string MotivoDaPasta(const std::filesystem::filesystem_error& erro) {
  switch (erro.code().value()) {
    case ENOENT:
      return "a pasta não existe";
    case ENOTDIR:
      return "o caminho não é uma pasta";
    case EACCES:
      return "sem permissão para ler a pasta";
    default:
      return erro.code().message();
  }
}

}  // namespace

unsigned ThreadsDeLeituraPadrao() {
  const unsigned nucleos = std::thread::hardware_concurrency();
  return nucleos > 1 ? nucleos : 0;
}

std::string CaminhoDaPasta(const std::filesystem::path& pasta) {
  return pasta.string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

std::vector<std::string> ListarEntradasXML(const std::string& caminhoPasta) {
  std::vector<std::string> nomes;
  for (const auto& entrada : std::filesystem::directory_iterator(caminhoPasta)) {
    std::string nome = entrada.path().filename().string();
    if (CasaComXML(nome)) nomes.push_back(std::move(nome));
  }
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

std::string MensagemErroImportacao(const std::string& nome, const std::string& mensagem) {
  return "Erro na importação: XML( " + nome + " ) | Erro: " + mensagem;
}

ResultadoImportacao ImportarPastaXML(const std::filesystem::path& pasta, TipoXML tipo,
                                     bool incluirProdutos, WorkingTable& cdsXML,
                                     ObservadorReconciliacao& observador,
                                     const std::atomic<bool>& cancelar, unsigned threadsDeLeitura) {
  const std::string caminhoPasta = CaminhoDaPasta(pasta);
  std::vector<std::string> nomes;
  try {
    nomes = ListarEntradasXML(caminhoPasta);
  } catch (const std::filesystem::filesystem_error& erro) {
    return {FimImportacao::Erro, "Erro na importação: não foi possível ler a pasta dos XML \"" +
                                     pasta.string() + "\": " + MotivoDaPasta(erro) +
                                     ". Verifique o local dos XML."};
  }

  LeituraAntecipada<ResultadoLeitura> leitura(
      TamanhosDasEntradas(caminhoPasta, nomes),
      [&] {
        auto leitor = std::make_shared<LeitorDeEntradas>(caminhoPasta, tipo, incluirProdutos);
        return [leitor, &nomes](std::size_t i) { return LerCapturando(*leitor, nomes[i]); };
      },
      threadsDeLeitura, LimitesDaLeitura{8 * std::max(threadsDeLeitura, 1u)});

  std::unordered_set<std::string> chavesCanceladas;
  for (std::size_t i = 0; i < leitura.Quantidade(); ++i) {
    if (cancelar.load()) return {FimImportacao::Cancelada, {}};
    const std::string& nome = nomes[i];
    ResultadoLeitura lido = leitura.Proximo();
    if (lido.erro) return {FimImportacao::Erro, MensagemErroImportacao(nome, *lido.erro)};
    try {
      if (const auto* documento = std::get_if<DocumentoLido>(&lido.conteudo)) {
        AcrescentarDocumento(cdsXML, *documento);
      } else if (const auto* cancelamento = std::get_if<CancelamentoLido>(&lido.conteudo)) {
        chavesCanceladas.insert(cancelamento->chave);
      } else if (const auto* inutilizacao = std::get_if<InutilizacaoLida>(&lido.conteudo)) {
        AcrescentarInutilizacao(cdsXML, *inutilizacao);
      }
    } catch (const std::exception& erro) {
      return {FimImportacao::Erro, MensagemErroImportacao(nome, erro.what())};
    }
    observador.ProcessarEventos();
  }
  MarcarCanceladas(cdsXML, chavesCanceladas);
  return {FimImportacao::Completa, {}};
}

}  // namespace ruz::engine
