// Start-up of the window program: the application and its language, the signals, the user's
// regional settings, the main window and the event loop; with --demo, a generated demo store to
// reconcile; with --processar, the run started at once; with --listar-controles, the window's
// controls listed instead of shown.
//
// SIGINT, SIGTERM and SIGHUP close the window as its close button does, without a question: a
// run is cancelled and waited for, and the program ends normally (status 0), the demo's
// temporary folder removed.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <exception>
#include <iostream>
#include <optional>

#include "app/app_font.h"
#include "app/configuracoes.h"
#include "app/demo.h"
#include "app/dialogs.h"
#include "app/idioma.h"
#include "app/main_window.h"
#include "app/regional_settings.h"
#include "app/sinais_janela.h"
#include "base/processing_log.h"
#include "regional/mensagens_do_sistema.h"

namespace {

// The application's top-level handler: an error that escapes an event handler is shown in a
// message box and the window stays open.
class Aplicacao final : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      Mostrar(QString::fromStdString(ruz::regional::MensagemEmPortugues(error.what())));
    } catch (...) {
      Mostrar(
          QStringLiteral("Erro inesperado. Tente de novo; se o erro voltar, reinicie o "
                         "programa."));
    }
    return false;
  }

 private:
  static void Mostrar(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ruziredazo de XML"), text,
                    QMessageBox::Ok, activeWindow());
    box.exec();
  }
};

// Each named control of the window on a line, indented under its parent: its name, its class
// and whether it is shown.
void ListarControles(const QWidget& controle, int nivel, std::ostream& saida) {
  for (const QObject* filho : controle.children()) {
    const auto* widget = qobject_cast<const QWidget*>(filho);
    if (widget == nullptr) continue;
    const bool nomeado =
        !widget->objectName().isEmpty() && !widget->objectName().startsWith(QStringLiteral("qt_"));
    if (nomeado) {
      saida << std::string(std::size_t(nivel) * 2, ' ') << widget->objectName().toStdString()
            << " (" << widget->metaObject()->className() << ")"
            << (widget->isVisibleTo(controle.window()) ? "" : " oculto") << "\n";
    }
    ListarControles(*widget, nomeado ? nivel + 1 : nivel, saida);
  }
}

// "1366x768" as a size; "minimo" as an empty one (the window's minimum).
std::optional<QSize> TamanhoPedido(const QString& texto) {
  if (texto == QStringLiteral("minimo")) return QSize();
  const QStringList partes = texto.split(u'x');
  bool largura = false;
  bool altura = false;
  const QSize tamanho(partes.value(0).toInt(&largura), partes.value(1).toInt(&altura));
  if (partes.size() != 2 || !largura || !altura || tamanho.isEmpty()) return std::nullopt;
  return tamanho;
}

}  // namespace

int main(int argc, char** argv) {
  Aplicacao app(argc, argv);
  // Before anything loads the database client (the demo store creates a database).
  ruz::app::SinaisDaJanela sinais;
  QApplication::setApplicationName(QStringLiteral("Ruziredazo de XML"));
  QApplication::setApplicationVersion(QStringLiteral(RUZ_VERSION));
  // The installed menu entry: the desktop shows its icon for the window.
  QGuiApplication::setDesktopFileName(QStringLiteral("br.ruziredazo.ruziredazo"));
  ruz::app::InstalarIdioma(app);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Confere os XML fiscais de uma pasta com as vendas do banco de dados Firebird."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption demoOption(
      QStringLiteral("demo"),
      QStringLiteral("Gera uma loja de demonstração numa pasta temporária e abre a janela com "
                     "ela já escolhida."));
  const QCommandLineOption captureOption(
      QStringLiteral("captura"),
      QStringLiteral(
          "Com --demo: processa a loja, grava a imagem da janela em <arquivo> (e as do "
          "andamento e das divergências ao lado) e fecha; as mensagens vão para a saída de erros."),
      QStringLiteral("arquivo"));
  const QCommandLineOption listOption(
      QStringLiteral("listar-controles"),
      QStringLiteral("Lista os controles da janela (nome, tipo e se aparecem), um por linha, e "
                     "sai sem mostrá-la: serve para conferir uma instalação."));
  const QCommandLineOption sizeOption(
      QStringLiteral("tamanho"),
      QStringLiteral("Com --demo: o tamanho da janela, LARGURAxALTURA (1366x768) ou \"minimo\"."),
      QStringLiteral("tamanho"));
  const QCommandLineOption processOption(
      QStringLiteral("processar"),
      QStringLiteral("Processa assim que a janela aparece, como um clique em Processar!, com as "
                     "escolhas lembradas (com --demo, a loja de demonstração)."));
  parser.addOption(demoOption);
  parser.addOption(processOption);
  parser.addOption(captureOption);
  parser.addOption(sizeOption);
  parser.addOption(listOption);
  parser.process(app);
  if ((parser.isSet(captureOption) || parser.isSet(sizeOption)) && !parser.isSet(demoOption)) {
    std::cerr << "As opções --captura e --tamanho só valem junto com --demo.\n";
    return 2;
  }
  std::optional<QSize> tamanho;
  if (parser.isSet(sizeOption)) {
    tamanho = TamanhoPedido(parser.value(sizeOption));
    if (!tamanho) {
      std::cerr << "Tamanho inválido em --tamanho: use LARGURAxALTURA (por exemplo 1366x768) ou "
                   "minimo.\n";
      return 2;
    }
  }

  ruz::app::RegisterTahoma();
  // The message boxes and file dialogs in the window's font too.
  QApplication::setFont(ruz::app::WindowFont());
  const auto settings = ruz::app::RegionalSettings::FromLocale(QLocale::system());
  ruz::base::DefinirFormatosDoLog(settings.formats);

  ruz::app::QtDialogs janelas;
  ruz::app::RespostasAutomaticas automaticas;
  const bool capturar = parser.isSet(captureOption);
  ruz::app::Dialogs& dialogs = capturar ? static_cast<ruz::app::Dialogs&>(automaticas) : janelas;

  // The demo store lives in a temporary folder removed when the program ends; so do the
  // choices the window remembers during the demo, which leaves the user's own alone.
  std::optional<QTemporaryDir> pastaDemo;
  if (parser.isSet(demoOption)) {
    pastaDemo.emplace(QDir::tempPath() + QStringLiteral("/ruziredazo-demo-XXXXXX"));
    if (!pastaDemo->isValid()) {
      std::cerr << "Não foi possível criar a pasta temporária da demonstração em "
                << QDir::tempPath().toStdString() << ": verifique o espaço e as permissões.\n";
      return 1;
    }
  }
  ruz::app::TForm1 form(dialogs, settings,
                        pastaDemo ? pastaDemo->filePath(QStringLiteral("janela.conf"))
                                  : ruz::app::Configuracoes::ArquivoPadrao());
  if (pastaDemo) {
    std::cerr << "Gerando a loja de demonstração em " << pastaDemo->path().toStdString() << "...\n";
    try {
      ruz::app::AbrirLojaDemo(form, pastaDemo->path());
    } catch (const std::exception& error) {
      std::cerr << "Não foi possível gerar a loja de demonstração: " << error.what() << "\n";
      return 1;
    }
    std::cerr << "Loja de demonstração pronta; a pasta é apagada quando o programa fecha.\n";
  }
  if (parser.isSet(listOption)) {
    std::cout << form.objectName().toStdString() << " (" << form.metaObject()->className() << ")\n";
    ListarControles(form, 1, std::cout);
    return 0;
  }

  QObject::connect(&sinais, &ruz::app::SinaisDaJanela::Recebido, &form,
                   &ruz::app::TForm1::FecharPorSinal);
  form.show();
  if (tamanho) form.resize(tamanho->isEmpty() ? form.minimumSize() : *tamanho);
  if (capturar) {
    ruz::app::CapturarDemo(form, automaticas, parser.value(captureOption));
  } else if (parser.isSet(processOption)) {
    QTimer::singleShot(0, &form, [&form] { form.Processar(); });
  }
  return app.exec();
}
