#include "apoio_janela.h"

#include <unistd.h>

#include <QDir>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace ruz::app::teste {

void DialogosDeTeste::ShowMessage(QWidget* /*parent*/, const QString& text) {
  chamadas.push_back({Chamada::Tipo::Mensagem, text, {}});
  if (aoMostrar) aoMostrar(text);
}

bool DialogosDeTeste::Ask(QWidget* /*parent*/, const QString& question) {
  chamadas.push_back({Chamada::Tipo::Pergunta, question, {}});
  if (respostas.empty()) {
    ADD_FAILURE() << "pergunta sem resposta preparada: " << question.toStdString();
    return false;
  }
  const bool resposta = respostas.front();
  respostas.pop_front();
  return resposta;
}

std::optional<QString> DialogosDeTeste::ProximoArquivo(const char* dialogo) {
  if (arquivos.empty()) {
    ADD_FAILURE() << "diálogo " << dialogo << " sem resposta preparada";
    return std::nullopt;
  }
  const bool cancelado = !arquivos.front().has_value();
  const QString escolhido = arquivos.front().value_or(QString());
  arquivos.pop_front();
  if (cancelado) return std::nullopt;
  return escolhido;
}

std::optional<QString> DialogosDeTeste::OpenFile(QWidget*, const QString& folder,
                                                 const QList<FileFilter>& filters) {
  chamadas.push_back({Chamada::Tipo::Abrir, folder, filters});
  return ProximoArquivo("abrir");
}

std::optional<QString> DialogosDeTeste::SaveFile(QWidget*, const QString& folder,
                                                 const QList<FileFilter>& filters) {
  chamadas.push_back({Chamada::Tipo::Salvar, folder, filters});
  return ProximoArquivo("salvar");
}

std::optional<QString> DialogosDeTeste::ChooseFolder(QWidget*, const QString& start) {
  chamadas.push_back({Chamada::Tipo::Pasta, start, {}});
  return ProximoArquivo("pasta");
}

QStringList DialogosDeTeste::Mensagens() const {
  QStringList mensagens;
  for (const Chamada& chamada : chamadas) {
    if (chamada.tipo == Chamada::Tipo::Mensagem) mensagens << chamada.texto;
  }
  return mensagens;
}

std::vector<Chamada> DialogosDeTeste::DoTipo(Chamada::Tipo tipo) const {
  std::vector<Chamada> escolhidas;
  for (const Chamada& chamada : chamadas) {
    if (chamada.tipo == tipo) escolhidas.push_back(chamada);
  }
  return escolhidas;
}

PastaTemporaria::PastaTemporaria(const std::string& nome) {
  std::string limpo = nome;
  std::replace(limpo.begin(), limpo.end(), '/', '_');
  caminho_ = fs::temp_directory_path() / ("ruz-app-" + limpo + "-" + std::to_string(::getpid()));
  fs::remove_all(caminho_);
  fs::create_directories(caminho_);
}

PastaTemporaria::~PastaTemporaria() {
  std::error_code ignorado;
  fs::remove_all(caminho_, ignorado);
}

QString PastaTemporaria::Texto(const std::string& nome) const {
  return QString::fromStdString((nome.empty() ? caminho_ : caminho_ / nome).string());
}

void GravarArquivo(const fs::path& arquivo, const std::string& conteudo) {
  std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
  saida << conteudo;
}

std::string LerArquivo(const fs::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  std::ostringstream conteudo;
  conteudo << entrada.rdbuf();
  return conteudo.str();
}

namespace {

const LojaGerada& Gerar(const char* nome, const demo::ParametrosDemo& parametros) {
  // Kept for the whole program: the folder goes when the program ends.
  static std::vector<std::unique_ptr<PastaTemporaria>> pastas;
  pastas.push_back(std::make_unique<PastaTemporaria>(nome));
  auto* gerada = new LojaGerada{demo::PlanejarLoja(parametros), {}};
  gerada->arquivos = demo::CriarLojaDemo(gerada->loja, pastas.back()->Caminho());
  return *gerada;
}

}  // namespace

const LojaGerada& LojaPequena() {
  static const LojaGerada& loja = [] {
    demo::ParametrosDemo parametros;
    parametros.semente = 7;
    parametros.documentosSAT = 24;
    parametros.vendasSAT = 28;
    parametros.documentosNFCe = 20;
    parametros.vendasNFCe = 24;
    return std::cref(Gerar("loja-pequena", parametros));
  }();
  return loja;
}

const LojaGerada& LojaGrande() {
  static const LojaGerada& loja = [] {
    demo::ParametrosDemo parametros;
    parametros.semente = 11;
    parametros.documentosSAT = 4000;
    parametros.vendasSAT = 4200;
    parametros.documentosNFCe = 10;
    parametros.vendasNFCe = 10;
    return std::cref(Gerar("loja-grande", parametros));
  }();
  return loja;
}

bool Aguardar(const std::function<bool()>& pronto, int segundos) {
  return QTest::qWaitFor(pronto, segundos * 1000);
}

}  // namespace ruz::app::teste
