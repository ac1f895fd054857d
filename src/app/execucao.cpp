/*
 * Runs the engine's reconciliation on a QThread and carries its progress to this object's own
 * thread. Observador lives on the worker's stack for the length of the run; it writes the message
 * and bar state under mutex_ and posts at most one queued EntregarProgresso at a time.
 * EntregarProgresso copies that state, clears the pending flag and emits Progresso. Terminou
 * carries resultado_, which the worker writes before the thread finishes. Before Iniciar,
 * EmAndamento is false and AguardarFim returns at once.
 */
#include "app/execucao.h"

#include <QThread>

namespace ruz::app {

class ExecucaoReconciliacao::Observador final : public engine::ObservadorReconciliacao {
 public:
  explicit Observador(ExecucaoReconciliacao& execucao) : execucao_(execucao) {}

  void MostrarMensagem(const std::string& texto) override {
    Alterar([&] { execucao_.mensagem_ = QString::fromStdString(texto); });
  }
  void DefinirPosicaoBarra(int posicao) override {
    Alterar([&] { execucao_.posicao_ = posicao; });
  }
  void DefinirMaximoBarra(int maximo) override {
    Alterar([&] { execucao_.maximo_ = maximo; });
  }
  void AtualizarBarra() override {
    Alterar([&] {
      // The bar stops at its maximum, like a progress bar does.
      execucao_.posicao_ = std::min(execucao_.posicao_ + 1, execucao_.maximo_);
    });
  }
  // The window's thread runs its own event loop: nothing to do here.
  void ProcessarEventos() override {}

 private:
  template <typename Change>
  void Alterar(Change change) {
    bool postar = false;
    {
      std::lock_guard lock(execucao_.mutex_);
      change();
      // Only the first change after a delivery posts one: 500 steps made before the window's
      // thread runs bring a single delivery showing the 500th state.
      postar = !execucao_.entregaPendente_;
      execucao_.entregaPendente_ = true;
    }
    // One delivery pending at a time: the window reads the latest state when it gets there.
    if (postar) {
      // Queued to execucao_'s thread with execucao_ as the context, so the call is dropped if the
      // object is gone before it runs.
      QMetaObject::invokeMethod(
          &execucao_, [e = &execucao_] { e->EntregarProgresso(); }, Qt::QueuedConnection);
    }
  }

  ExecucaoReconciliacao& execucao_;
};

ExecucaoReconciliacao::ExecucaoReconciliacao(
    engine::EntradaReconciliacao entrada, table::WorkingTable& cdsXML,
    table::WorkingTable& cdsComparacao, table::ComplementoDaComparacao& complemento,
    std::atomic<bool>& cancelar, db::FechamentoEmSegundoPlano* fechamento, QObject* parent)
    : QObject(parent),
      entrada_(std::move(entrada)),
      cdsXML_(cdsXML),
      cdsComparacao_(cdsComparacao),
      complemento_(complemento),
      cancelar_(cancelar),
      fechamento_(fechamento) {}

ExecucaoReconciliacao::~ExecucaoReconciliacao() {
  AguardarFim();
}

void ExecucaoReconciliacao::Iniciar() {
  thread_ = QThread::create([this] {
    Observador observador(*this);
    // resultado_ is written only here, and read only after the thread has finished.
    resultado_ = engine::ExecutarReconciliacao(entrada_, cdsXML_, cdsComparacao_, complemento_,
                                               observador, cancelar_, fechamento_);
  });
  // As a child, the thread is deleted with this object, after the destructor has waited for it.
  thread_->setParent(this);
  // Queued to this object's thread, behind every progress delivery the run posted.
  connect(thread_, &QThread::finished, this, [this] { emit Terminou(resultado_); });
  thread_->start();
}

bool ExecucaoReconciliacao::EmAndamento() const {
  // False before Iniciar and once the worker has returned.
  return thread_ != nullptr && !thread_->isFinished();
}

void ExecucaoReconciliacao::AguardarFim() {
  if (thread_ != nullptr) thread_->wait();
}

void ExecucaoReconciliacao::EntregarProgresso() {
  QString mensagem;
  int posicao = 0;
  int maximo = 0;
  {
    std::lock_guard lock(mutex_);
    mensagem = mensagem_;
    posicao = posicao_;
    maximo = maximo_;
    // The flag is cleared under the same lock as the copy, so any change after it posts a fresh
    // delivery.
    entregaPendente_ = false;
  }
  // Emitted outside the lock, so slow slots never block the worker's reports.
  emit Progresso(mensagem, posicao, maximo);
}

}  // namespace ruz::app
