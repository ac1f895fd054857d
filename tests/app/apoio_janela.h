#pragma once

// Helpers of the window tests: dialogs answered by the test, a private folder, a generated demo
// store shared by the tests of one program, and short ways to reach the window's controls.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/dialogs.h"
#include "demo/loja_demo.h"
#include "support/arquivos_de_teste.h"

namespace ruz::app::teste {

namespace fs = std::filesystem;

// What the window asked for, in order.
struct Chamada {
  enum class Tipo { Mensagem, Pergunta, Abrir, Salvar, Pasta };
  Tipo tipo;
  QString texto;  // the message or question; the starting folder for the file dialogs
  QList<FileFilter> filtros;
};

// Dialogs answered by the test: every call is recorded; file dialogs and questions take the
// next scripted answer, and a call without one fails the test (and is answered "cancel"/"no").
class DialogosDeTeste final : public Dialogs {
 public:
  std::vector<Chamada> chamadas;
  std::deque<std::optional<QString>> arquivos;  // answers of Abrir, Salvar and Pasta
  std::deque<bool> respostas;                   // answers of Pergunta
  // Runs while a message is "shown" (the window is in the state it shows the message in).
  std::function<void(const QString&)> aoMostrar;

  void ShowMessage(QWidget* parent, const QString& text) override;
  bool Ask(QWidget* parent, const QString& question) override;
  std::optional<QString> OpenFile(QWidget* parent, const QString& folder,
                                  const QList<FileFilter>& filters) override;
  std::optional<QString> SaveFile(QWidget* parent, const QString& folder,
                                  const QList<FileFilter>& filters) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& start) override;

  QStringList Mensagens() const;
  std::vector<Chamada> DoTipo(Chamada::Tipo tipo) const;

 private:
  std::optional<QString> ProximoArquivo(const char* dialogo);
};

using ruz::teste::GravarArquivo;
using ruz::teste::LerArquivo;
using ruz::teste::PastaTemporaria;

// A path as the window's fields and dialogs take it.
QString Texto(const fs::path& caminho);

// A demo store written once per test program and kept until it ends.
struct LojaGerada {
  demo::LojaDemo loja;
  demo::ArquivosDemo arquivos;
};
// A small store (a few dozen documents of each kind).
const LojaGerada& LojaPequena();
// A small store handed over as a real month: sub-folders, a ZIP archive, cancellation events
// and the odd files that a complete reading reports as findings.
const LojaGerada& LojaDoMes();
// A store whose run lasts long enough to be cancelled or closed in its matching pass.
const LojaGerada& LojaGrande();

template <typename T>
T* Controle(const QWidget& janela, const char* nome) {
  T* controle = janela.findChild<T*>(QString::fromLatin1(nome));
  EXPECT_NE(controle, nullptr) << "sem o controle " << nome;
  return controle;
}

// Processes events until `pronto` holds or `segundos` pass; returns whether it holds.
bool Aguardar(const std::function<bool()>& pronto, int segundos = 60);

}  // namespace ruz::app::teste
