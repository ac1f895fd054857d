/*
 * Builds the demo store and loads its files and sales period into the window, answers the window's
 * dialogs without a person, and drives an unattended run that saves pictures of the window.
 * CapturarDemo sets up a polling timer and a handler on the window's ReconciliacaoConcluida signal
 * before it queues Processar, so both are in place when the run starts. The progress picture comes
 * from the timer. The two final pictures come from the signal handler, which then ends the event
 * loop with a status that also depends on the flag RespostasAutomaticas sets on "Finalizado!", its
 * only state.
 */
#include "app/demo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTimer>
#include <iostream>

#include "app/main_window.h"
#include "demo/loja_demo.h"

namespace ruz::app {
namespace {

// Goes through the decoded year, month and day; parts that QDate cannot take give an invalid
// QDate.
QDate DataDe(base::DateTime value) {
  const base::DateTime::Parts parts = value.Decode();
  return QDate(parts.year, parts.month, parts.day);
}

QString TextoDe(const std::filesystem::path& path) {
  // decodeName is the reverse of the encodeName used in AbrirLojaDemo, so a folder name outside
  // ASCII comes back as it went in.
  return QDir::toNativeSeparators(QFile::decodeName(path.string().c_str()));
}

bool SalvarImagem(QWidget& widget, const QString& arquivo) {
  // The format is named, so the file is PNG whatever extension `arquivo` carries; the outcome is
  // logged either way.
  const bool ok = widget.grab().save(arquivo, "PNG");
  std::cerr << (ok ? "Imagem gravada: " : "Não foi possível gravar a imagem ")
            << arquivo.toStdString() << "\n";
  return ok;
}

}  // namespace

void AbrirLojaDemo(TForm1& form, const QString& pasta) {
  demo::ParametrosDemo parametros;
  // This is the only field changed from ParametrosDemo's defaults.
  parametros.mesReal = true;
  const demo::LojaDemo loja = demo::PlanejarLoja(parametros);
  const demo::ArquivosDemo arquivos =
      demo::CriarLojaDemo(loja, std::filesystem::path(QFile::encodeName(pasta).toStdString()));
  form.PrepararConsulta(engine::TipoXML::NFCe, TextoDe(arquivos.banco), TextoDe(arquivos.pastaNFCe),
                        DataDe(loja.inicio), DataDe(loja.fim));
}

void RespostasAutomaticas::ShowMessage(QWidget* /*parent*/, const QString& text) {
  std::cerr << text.toStdString() << "\n";
  // Only this exact text sets the flag, and nothing clears it, so a later error message leaves an
  // earlier "Finalizado!" counted.
  if (text == QStringLiteral("Finalizado!")) finalizado_ = true;
}

bool RespostasAutomaticas::Ask(QWidget* /*parent*/, const QString& question) {
  // The log records the answer given, since every question gets false.
  std::cerr << question.toStdString() << " (não)\n";
  return false;
}

std::optional<QString> RespostasAutomaticas::OpenFile(QWidget*, const QString&,
                                                      const QList<FileFilter>&) {
  // An empty optional is what a cancelled dialog gives, so the window goes on as if the user had
  // cancelled.
  return std::nullopt;
}

std::optional<QString> RespostasAutomaticas::SaveFile(QWidget*, const QString&,
                                                      const QList<FileFilter>&) {
  return std::nullopt;
}

std::optional<QString> RespostasAutomaticas::ChooseFolder(QWidget*, const QString&) {
  return std::nullopt;
}

void CapturarDemo(TForm1& form, const RespostasAutomaticas& respostas, const QString& arquivo) {
  const QFileInfo info(arquivo);
  // Builds a sibling name: "/tmp/tela.png" with "andamento" gives "/tmp/tela-andamento.png", and
  // "/tmp/tela" with no suffix gives the same. completeBaseName keeps inner dots, so "a.b.png"
  // gives "a.b-andamento.png".
  const auto aoLado = [&info](const QString& nome) {
    return info.path() + u'/' + info.completeBaseName() + u'-' + nome + u'.' +
           (info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix());
  };
  const QString andamento = aoLado(QStringLiteral("andamento"));
  const QString divergencias = aoLado(QStringLiteral("divergencias"));

  // The progress picture: once the bar has moved in the matching pass.
  auto* vigia = new QTimer(&form);
  QObject::connect(vigia, &QTimer::timeout, &form, [&form, vigia, andamento] {
    const auto* barra = form.findChild<QProgressBar*>(QStringLiteral("prb_Andamento"));
    // The bar must be visible and past a third of its maximum: with a maximum of 300 the value
    // must reach 101.
    if (barra != nullptr && barra->isVisible() && barra->value() > barra->maximum() / 3) {
      // The timer stops before the save, so only one progress picture is taken.
      vigia->stop();
      SalvarImagem(form, andamento);
    }
  });
  vigia->start(20);

  QObject::connect(&form, &TForm1::ReconciliacaoConcluida, &form,
                   [&form, &respostas, arquivo, divergencias, vigia] {
                     // It is stopped here too, so a run that ends before the bar passes a third
                     // leaves no progress picture and no timer polling.
                     vigia->stop();
                     // A signal closes the window instead, as its close button would.
                     if (form.FechamentoPedido()) return;
                     bool salvas = SalvarImagem(form, arquivo);
                     // Then only the coloured rows, as "Somente divergências" shows them.
                     auto* somente =
                         form.findChild<QCheckBox*>(QStringLiteral("chkSomenteDivergencias"));
                     // click() rather than setChecked(), so the checkbox's clicked handlers react
                     // as they would to a user's click.
                     somente->click();
                     // The filter bar shows its new criterion once laid out.
                     QCoreApplication::processEvents();
                     // The status counts the two pictures saved here and that the box ended
                     // ticked; the progress picture's outcome is not part of it.
                     salvas = SalvarImagem(form, divergencias) && somente->isChecked() && salvas;
                     // Status 0 needs both pictures, the ticked box and the "Finalizado!" message
                     // together.
                     QCoreApplication::exit(salvas && respostas.Finalizado() ? 0 : 1);
                   });
  // Processar runs later from the event loop, after the connections above exist and the window has
  // had events to show itself.
  QTimer::singleShot(200, &form, [&form] { form.Processar(); });
}

}  // namespace ruz::app
