/*
 * Implements the window tests' helpers. DialogosDeTeste records each dialog call in chamadas
 * before answering it, taking question answers from respostas and file and folder answers from
 * arquivos, front first; Mensagens and DoTipo then filter that record. The demo stores are
 * function-local statics, so each is planned and written into its own temporary folder on first
 * use and then shared by every later test of the program. Texto and Aguardar adapt paths and
 * waiting to Qt.
 */
#include "apoio_janela.h"

#include <QDir>
#include <QTest>
#include <memory>

namespace ruz::app::teste {

void DialogosDeTeste::ShowMessage(QWidget* /*parent*/, const QString& text) {
  chamadas.push_back({Chamada::Tipo::Mensagem, text, {}});
  if (aoMostrar) aoMostrar(text);
}

bool DialogosDeTeste::Ask(QWidget* /*parent*/, const QString& question) {
  chamadas.push_back({Chamada::Tipo::Pergunta, question, {}});
  // An unscripted question fails the test but still answers false, so the window carries on as if
  // the user declined.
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
  // An empty optional in the queue scripts a cancelled dialog. It is consumed like any other
  // answer, so the answers after it stay in order.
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

QString Texto(const fs::path& caminho) {
  return QString::fromStdString(caminho.string());
}

namespace {

// A generated store with the folder that holds it; both live until the program ends.
struct LojaComPasta {
  // pasta is declared before gerada, so the folder exists before the planned store is written into
  // it. The files written are recorded afterwards in gerada.arquivos.
  LojaComPasta(const char* nome, const demo::ParametrosDemo& parametros)
      : pasta(nome), gerada{demo::PlanejarLoja(parametros), {}} {
    gerada.arquivos = demo::CriarLojaDemo(gerada.loja, pasta.Caminho());
  }
  PastaTemporaria pasta;
  LojaGerada gerada;
};

demo::ParametrosDemo Parametros(std::uint64_t semente, int documentosSAT, int vendasSAT,
                                int documentosNFCe, int vendasNFCe) {
  demo::ParametrosDemo parametros;
  parametros.semente = semente;
  parametros.documentosSAT = documentosSAT;
  parametros.vendasSAT = vendasSAT;
  parametros.documentosNFCe = documentosNFCe;
  parametros.vendasNFCe = vendasNFCe;
  return parametros;
}

}  // namespace

const LojaGerada& LojaPequena() {
  static const LojaComPasta loja("loja-pequena", Parametros(7, 24, 28, 20, 24));
  return loja.gerada;
}

const LojaGerada& LojaDoMes() {
  // The immediately invoked lambda lets the static start from Parametros and still set mesReal
  // before the store is planned.
  static const LojaComPasta loja("loja-do-mes", [] {
    demo::ParametrosDemo parametros = Parametros(5, 30, 34, 30, 34);
    parametros.mesReal = true;
    return parametros;
  }());
  return loja.gerada;
}

const LojaGerada& LojaGrande() {
  static const LojaComPasta loja("loja-grande", Parametros(11, 4000, 4200, 10, 10));
  return loja.gerada;
}

bool Aguardar(const std::function<bool()>& pronto, int segundos) {
  // qWaitFor takes milliseconds, hence the factor of 1000.
  return QTest::qWaitFor(pronto, segundos * 1000);
}

}  // namespace ruz::app::teste
