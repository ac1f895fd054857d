/*
 * A dialog that lists numbering gaps by series. Each series gets a row with its lowest and highest
 * number and a status, with one child row per missing range. A summary line sits above the tree,
 * and a note below it counts numbers left out because their series is unknown. The constructor
 * builds the fixed widgets and sizes the first two columns from sample strings. Mostrar clears the
 * tree and refills every text from an analise::LacunasDeNumeracao, so it can be called again with
 * new results.
 */
#include "app/lacunas_janela.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/contagem.h"

namespace ruz::app {
namespace {

// kColunas is the last enumerator, so it equals the number of columns, 3.
enum Coluna { kSerie, kNumeros, kSituacao, kColunas };

}  // namespace

LacunasViewer::LacunasViewer(const QLocale& locale, QWidget* parent)
    : QDialog(parent),
      locale_(locale),
      resumo_(new QLabel(this)),
      arvore_(new QTreeWidget(this)),
      semSerie_(new QLabel(this)) {
  setObjectName(QStringLiteral("dlgLacunas"));
  setAttribute(Qt::WA_WindowPropagation);
  // The parent is dereferenced here, so it must not be null; its font is taken as the popup's is
  // in the grid.
  setFont(parent->font());
  setWindowTitle(QStringLiteral("Lacunas de numeração"));
  resumo_->setObjectName(QStringLiteral("lbLacunasResumo"));
  semSerie_->setObjectName(QStringLiteral("lbLacunasSemSerie"));
  semSerie_->setWordWrap(true);
  arvore_->setObjectName(QStringLiteral("arvLacunas"));
  arvore_->setColumnCount(kColunas);
  arvore_->setHeaderLabels(
      {QStringLiteral("Série"), QStringLiteral("Números"), QStringLiteral("Lacunas")});
  arvore_->setRootIsDecorated(true);
  arvore_->setUniformRowHeights(true);
  arvore_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const QFontMetrics metricas(font());
  // The first two columns are sized for the widest text expected in them in the dialog's font,
  // plus some slack.
  arvore_->header()->resizeSection(
      kSerie, metricas.horizontalAdvance(QStringLiteral("Série 999999999")) + 40);
  arvore_->header()->resizeSection(
      kNumeros,
      metricas.horizontalAdvance(QStringLiteral("9.999.999–9.999.999 (9.999.999 números)")) + 24);

  auto* botoes = new QDialogButtonBox(this);
  QPushButton* fechar = botoes->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
  fechar->setObjectName(QStringLiteral("btnFecharLacunas"));
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(resumo_);
  layout->addWidget(arvore_, 1);
  layout->addWidget(semSerie_);
  layout->addWidget(botoes);
  // The dialog opens 130 average characters wide and 32 lines tall.
  resize(metricas.averageCharWidth() * 130, metricas.height() * 32);
}

void LacunasViewer::Mostrar(const analise::LacunasDeNumeracao& lacunas) {
  // Numbers are formatted with the dialog's locale, so digit grouping follows it.
  const auto numeros = [this](std::int64_t n) { return locale_.toString(qlonglong(n)); };
  // The tree is cleared first so a second call replaces the rows instead of adding to them.
  arvore_->clear();
  for (const analise::LacunasDaSerie& serie : lacunas.series) {
    auto* item = new QTreeWidgetItem(arvore_);
    item->setText(kSerie, QStringLiteral("Série %1").arg(serie.serie));
    item->setText(kNumeros, QStringLiteral("%1 a %2 (%3)")
                                .arg(numeros(serie.menor), numeros(serie.maior),
                                     Contagem(locale_, serie.Intervalo(), QStringLiteral("número"),
                                              QStringLiteral("números"))));
    // One of three statuses is shown: a suspect series lists no gaps and warns in the Link colour;
    // a series with no ranges has none; otherwise the count of ranges and of missing numbers is
    // shown.
    if (serie.suspeita) {
      item->setText(
          kSituacao,
          QStringLiteral("Intervalo suspeito (mais de %1 de números): lacunas não listadas. "
                         "Confira os números mais baixo e mais alto desta série.")
              .arg(numeros(analise::kMaiorIntervaloListado)));
      item->setForeground(kSituacao, palette().color(QPalette::Link));
    } else if (serie.faixas.empty()) {
      item->setText(kSituacao, QStringLiteral("Sem lacunas"));
    } else {
      item->setText(kSituacao,
                    QStringLiteral("%1, %2").arg(
                        Contagem(locale_, qlonglong(serie.faixas.size()), QStringLiteral("lacuna"),
                                 QStringLiteral("lacunas")),
                        Contagem(locale_, serie.NumerosAusentes(), QStringLiteral("número ausente"),
                                 QStringLiteral("números ausentes"))));
    }
    // Each range becomes a child row with text only in the numbers column.
    for (const analise::FaixaAusente& faixa : serie.faixas) {
      auto* filho = new QTreeWidgetItem(item);
      filho->setText(kNumeros, QString::fromStdString(analise::DescreverFaixa(faixa)));
    }
  }
  arvore_->expandAll();

  // The total of ranges goes into both the summary and the window title.
  const auto faixas = qlonglong(lacunas.Faixas());
  QString resumo =
      lacunas.series.empty()
          ? QStringLiteral("Nenhum número no resultado mostrado.")
          : QStringLiteral("%1 em %2: %3.")
                .arg(Contagem(locale_, faixas, QStringLiteral("lacuna"), QStringLiteral("lacunas")),
                     Contagem(locale_, qlonglong(lacunas.series.size()), QStringLiteral("série"),
                              QStringLiteral("séries")),
                     Contagem(locale_, lacunas.NumerosAusentes(), QStringLiteral("número ausente"),
                              QStringLiteral("números ausentes")));
  // The warning is appended only when at least one series is suspect.
  if (const std::size_t suspeitas = lacunas.SeriesSuspeitas(); suspeitas > 0) {
    resumo += QStringLiteral(" Atenção: ") +
              Contagem(locale_, qlonglong(suspeitas), QStringLiteral("série suspeita"),
                       QStringLiteral("séries suspeitas")) +
              QStringLiteral(".");
  }
  resumo_->setText(resumo);
  // The note is hidden when no number lacks a series, though its text is set either way.
  semSerie_->setVisible(lacunas.numerosSemSerie > 0);
  semSerie_->setText(
      Contagem(locale_, qlonglong(lacunas.numerosSemSerie), QStringLiteral("número"),
               QStringLiteral("números")) +
      QStringLiteral(" de vendas sem chave ficaram fora das lacunas: a loja tem mais de uma série "
                     "e a série deles não é conhecida."));
  // The title is replaced on each call with the locale-formatted count of ranges.
  setWindowTitle(QStringLiteral("Lacunas de numeração (%1)").arg(locale_.toString(faixas)));
}

}  // namespace ruz::app
