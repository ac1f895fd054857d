#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <optional>

#include "engine/reconciliacao.h"

class QThread;

namespace ruz::app {

// One reconciliation run on a worker thread. The engine's progress reports reach the window's
// thread as signals, coalesced so that a run of 100,000 rows posts only as many updates as the
// window can take; the end arrives as Terminou, after every progress signal of the run.
class ExecucaoReconciliacao final : public QObject {
  Q_OBJECT

 public:
  // The tables, the complement and the flag must outlive this object. The run hands its
  // connection over to `fechamento` (when given) to close while the window shows the result.
  ExecucaoReconciliacao(engine::EntradaReconciliacao entrada, table::WorkingTable& cdsXML,
                        table::WorkingTable& cdsComparacao,
                        table::ComplementoDaComparacao& complemento, std::atomic<bool>& cancelar,
                        db::FechamentoEmSegundoPlano* fechamento, QObject* parent);
  // Waits for the worker thread if it is still running.
  ~ExecucaoReconciliacao() override;

  void Iniciar();
  bool EmAndamento() const;
  // Blocks until the worker thread has ended.
  void AguardarFim();

 signals:
  void Progresso(const QString& mensagem, int posicao, int maximo);
  void Terminou(const engine::ResultadoReconciliacao& resultado);

 private:
  class Observador;

  void EntregarProgresso();

  engine::EntradaReconciliacao entrada_;
  table::WorkingTable& cdsXML_;
  table::WorkingTable& cdsComparacao_;
  table::ComplementoDaComparacao& complemento_;
  std::atomic<bool>& cancelar_;
  db::FechamentoEmSegundoPlano* fechamento_;
  QThread* thread_ = nullptr;
  engine::ResultadoReconciliacao resultado_;

  // The latest progress state, written by the worker and read on the window's thread.
  std::mutex mutex_;
  QString mensagem_;
  int posicao_ = 0;
  int maximo_ = 0;
  bool entregaPendente_ = false;
};

}  // namespace ruz::app
