#pragma once

// Closing connections without making their user wait.

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace ruz::db {

class Conexao;

// Closes connections on threads of their own. Freeing a connection's prepared statements and
// detaching take about a tenth of a second with the embedded engine (more after a statement
// was cancelled): a run hands its connection over here once its results are in the tables,
// so the window shows them, or the command line writes its files, while the connection closes.
//
// The destructor waits until every connection handed over is closed and destroyed. Fechar may be
// called from any thread.
class FechamentoEmSegundoPlano {
 public:
  FechamentoEmSegundoPlano() = default;
  FechamentoEmSegundoPlano(const FechamentoEmSegundoPlano&) = delete;
  FechamentoEmSegundoPlano& operator=(const FechamentoEmSegundoPlano&) = delete;
  ~FechamentoEmSegundoPlano();

  // Takes the connection and closes it, after `antes` (when given) has run on the closing
  // thread: every query of the connection must be destroyed by then. From now on its watch
  // ignores the cancel flag, which may go before the connection is closed (a server that does
  // not answer is still given up after the time limit).
  void Fechar(std::unique_ptr<Conexao> conexao, std::function<void()> antes = {});

 private:
  std::mutex mutex_;
  std::vector<std::future<void>> fechamentos_;
};

}  // namespace ruz::db
