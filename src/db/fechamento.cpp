#include "db/fechamento.h"

#include <chrono>
#include <utility>

#include "db/conexao.h"

namespace ruz::db {

FechamentoEmSegundoPlano::~FechamentoEmSegundoPlano() {
  for (std::future<void>& fechamento : fechamentos_) fechamento.wait();
}

void FechamentoEmSegundoPlano::Fechar(std::unique_ptr<Conexao> conexao,
                                      std::function<void()> antes) {
  if (!conexao) return;
  conexao->EsquecerCancelamento();
  std::lock_guard trava(mutex_);
  // The closes already done are forgotten, so that a window that runs all day keeps none.
  std::erase_if(fechamentos_, [](const std::future<void>& fechamento) {
    return fechamento.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  // Disconnect never throws; the destructor then finds nothing left to close.
  fechamentos_.push_back(std::async(
      std::launch::async, [conexao = std::move(conexao), antes = std::move(antes)]() mutable {
        if (antes) antes();
        conexao->Disconnect();
        conexao.reset();
      }));
}

}  // namespace ruz::db
