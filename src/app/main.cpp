// Start-up of the window program: the application, the user's regional settings, the main
// window and the event loop; with --demo, a generated demo store to reconcile.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <exception>
#include <iostream>
#include <optional>

#include "app/app_font.h"
#include "app/demo.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/regional_settings.h"
#include "base/processing_log.h"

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
      Mostrar(QString::fromStdString(error.what()));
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

}  // namespace

int main(int argc, char** argv) {
  Aplicacao app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ruziredazo de XML"));
  QApplication::setApplicationVersion(QStringLiteral(RUZ_VERSION));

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
      QStringLiteral("Com --demo: processa a loja, grava a imagem da janela em <arquivo> (e a do "
                     "andamento ao lado) e fecha; as mensagens vão para a saída de erros."),
      QStringLiteral("arquivo"));
  parser.addOption(demoOption);
  parser.addOption(captureOption);
  parser.process(app);
  if (parser.isSet(captureOption) && !parser.isSet(demoOption)) {
    std::cerr << "A opção --captura só vale junto com --demo.\n";
    return 2;
  }

  ruz::app::RegisterTahoma();
  // The message boxes and file dialogs in the window's font too.
  QApplication::setFont(ruz::app::WindowFont());
  const auto settings = ruz::app::RegionalSettings::FromLocale(QLocale::system());
  ruz::base::DefinirFormatosDoLog(settings.formats);
  // Qt's own texts (the file dialogs' columns, the context menus) in the user's language, when
  // Qt's translations are installed.
  QTranslator traducaoQt;
  if (traducaoQt.load(settings.locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&traducaoQt);
  }

  ruz::app::QtDialogs janelas;
  ruz::app::RespostasAutomaticas automaticas;
  const bool capturar = parser.isSet(captureOption);
  ruz::app::Dialogs& dialogs = capturar ? static_cast<ruz::app::Dialogs&>(automaticas) : janelas;

  ruz::app::TForm1 form(dialogs, settings);

  // The demo store lives in a temporary folder removed when the program ends.
  std::optional<QTemporaryDir> pastaDemo;
  if (parser.isSet(demoOption)) {
    pastaDemo.emplace(QDir::tempPath() + QStringLiteral("/ruziredazo-demo-XXXXXX"));
    if (!pastaDemo->isValid()) {
      std::cerr << "Não foi possível criar a pasta temporária da demonstração em "
                << QDir::tempPath().toStdString() << ": verifique o espaço e as permissões.\n";
      return 1;
    }
    std::cerr << "Gerando a loja de demonstração em " << pastaDemo->path().toStdString() << "...\n";
    try {
      ruz::app::AbrirLojaDemo(form, pastaDemo->path());
    } catch (const std::exception& error) {
      std::cerr << "Não foi possível gerar a loja de demonstração: " << error.what() << "\n";
      return 1;
    }
  }

  form.show();
  if (capturar) ruz::app::CapturarDemo(form, automaticas, parser.value(captureOption));
  return app.exec();
}
