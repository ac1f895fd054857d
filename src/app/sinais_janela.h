#pragma once

#include <QObject>

class QSocketNotifier;

namespace ruz::app {

// SIGINT, SIGTERM and SIGHUP as events of the window's thread, in every phase of the program:
// the handler only writes the signal's number to a pipe (what a handler may do), and a notifier
// on the pipe's other end reports it to the thread that created this object. The database layer
// installs the handler again each time the Firebird client would take the signals over
// (db::TomarSinais), before and after its embedded engine is loaded.
//
// One per program, created after the application object and before anything that attaches to
// a database. A signal that comes before the event loop runs waits in the pipe.
class SinaisDaJanela final : public QObject {
  Q_OBJECT

 public:
  explicit SinaisDaJanela(QObject* parent = nullptr);
  // The signals go back to their default action.
  ~SinaisDaJanela() override;

  SinaisDaJanela(const SinaisDaJanela&) = delete;
  SinaisDaJanela& operator=(const SinaisDaJanela&) = delete;

 signals:
  // The last signal of those that came since the previous report.
  void Recebido(int sinal);

 private:
  void Ler();

  int leitura_ = -1;
  int escrita_ = -1;
  QSocketNotifier* notificador_ = nullptr;
};

}  // namespace ruz::app
