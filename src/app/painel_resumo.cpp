/*
 * Builds and fills the summary frame: a top row with the fold button, the count label, the
 * only-divergences checkbox and two buttons, over a table with one column per category and four
 * rows of totals. Child widgets' signals are relayed as the frame's own signals. A header click, a
 * cell click or a cell activation in a category's column emits CategoriaEscolhida for that
 * category. Mostrar writes the numbers, MostrarFiltro mirrors the grid's filter and Recolher shows
 * or hides the table. The table's height is fixed from its header and row sizes and recomputed on
 * font or style changes; the header swatches are redrawn on palette changes.
 */
#include "app/painel_resumo.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/contagem.h"
#include "app/cores_divergencia.h"

namespace ruz::app {
namespace {

using analise::Categoria;

// Row indices of the table; kLinhas is the row count and must stay last, and the vertical header
// labels follow this order.
enum Linha { kDocumentos, kValorXML, kValorBanco, kValorBancoInut, kLinhas };

QString Nome(Categoria categoria) {
  const std::string_view nome = analise::NomeDaCategoria(categoria);
  // The size is passed explicitly, since a string_view need not end in a null character.
  return QString::fromUtf8(nome.data(), qsizetype(nome.size()));
}

QPushButton* NovoBotao(const char* nome, const QString& dica, QWidget* pai) {
  auto* botao = new QPushButton(pai);
  botao->setObjectName(QString::fromLatin1(nome));
  // Without auto-default it cannot become the default button that Enter presses when it sits
  // inside a dialog.
  botao->setAutoDefault(false);
  // Out of the Tab order, like the bottom bar: the Alt+letter reaches it.
  botao->setFocusPolicy(Qt::ClickFocus);
  botao->setStatusTip(dica);
  return botao;
}

}  // namespace

PainelResumo::PainelResumo(const RegionalSettings& settings, QWidget* parent)
    : QFrame(parent),
      settings_(settings),
      recolher_(new QToolButton(this)),
      contagem_(new QLabel(this)),
      somenteDivergencias_(new QCheckBox(QStringLiteral("Somente di&vergências"), this)),
      ocorrencias_(NovoBotao(
          "btnOcorrencias",
          QStringLiteral("Lista o que a leitura completa encontrou além das notas: arquivos "
                         "ilegíveis, documentos de outro tipo, de teste, repetidos, eventos sem "
                         "documento... (Alt+Q)"),
          this)),
      lacunas_(NovoBotao("btnLacunas",
                         QStringLiteral("Mostra os números que faltam na sequência de cada série"),
                         this)),
      tabela_(new QTableWidget(kLinhas, int(analise::kQuantidadeDeCategorias), this)) {
  setObjectName(QStringLiteral("pnlResumo"));
  setFrameShape(QFrame::StyledPanel);
  recolher_->setObjectName(QStringLiteral("btnResumo"));
  recolher_->setText(QStringLiteral("Resumo"));
  recolher_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  recolher_->setAutoRaise(true);
  recolher_->setCheckable(true);
  // The toggled connection is made later, so checking it here calls nothing; Recolher(false) at
  // the end applies the open state.
  recolher_->setChecked(true);
  recolher_->setFocusPolicy(Qt::ClickFocus);
  recolher_->setStatusTip(QStringLiteral("Mostra ou recolhe o resumo por divergência (Alt+Z)"));
  contagem_->setObjectName(QStringLiteral("lbResumo"));
  somenteDivergencias_->setObjectName(QStringLiteral("chkSomenteDivergencias"));
  somenteDivergencias_->setFocusPolicy(Qt::ClickFocus);
  somenteDivergencias_->setStatusTip(
      QStringLiteral("Mostra na grade só as notas com divergência: todas menos as conferidas e "
                     "as inutilizadas"));

  auto* linha = new QHBoxLayout();
  linha->setContentsMargins(0, 0, 0, 0);
  linha->setSpacing(8);
  linha->addWidget(recolher_);
  linha->addWidget(contagem_);
  linha->addSpacing(8);
  linha->addWidget(somenteDivergencias_);
  linha->addStretch(1);
  linha->addWidget(ocorrencias_);
  linha->addWidget(lacunas_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 2, 3, 3);
  layout->setSpacing(2);
  layout->addLayout(linha);
  layout->addWidget(tabela_);
  MontarTabela();

  // The button is checked while open, so its state is inverted into the recolher argument.
  connect(recolher_, &QToolButton::toggled, this, [this](bool aberto) { Recolher(!aberto); });
  connect(somenteDivergencias_, &QCheckBox::clicked, this,
          &PainelResumo::SomenteDivergenciasEscolhido);
  connect(ocorrencias_, &QPushButton::clicked, this, &PainelResumo::OcorrenciasPedidas);
  connect(lacunas_, &QPushButton::clicked, this, &PainelResumo::LacunasPedidas);
  // The range check makes a section index outside the categories, such as -1, emit nothing.
  const auto escolher = [this](int coluna) {
    if (coluna >= 0 && coluna < int(analise::kQuantidadeDeCategorias)) {
      emit CategoriaEscolhida(analise::kCategorias[std::size_t(coluna)]);
    }
  };
  // A header click, a cell click and a cell activation all choose the column's category; the row
  // is ignored.
  connect(tabela_->horizontalHeader(), &QHeaderView::sectionClicked, this, escolher);
  connect(tabela_, &QTableWidget::cellClicked, this,
          [escolher](int, int coluna) { escolher(coluna); });
  connect(tabela_, &QTableWidget::cellActivated, this,
          [escolher](int, int coluna) { escolher(coluna); });
  // Sets the arrow and the fixed height once the table exists, then fills from an empty Resumo so
  // the counts and buttons have text before any result.
  Recolher(false);
  Mostrar(analise::Resumo{}, 0);
}

void PainelResumo::MontarTabela() {
  tabela_->setObjectName(QStringLiteral("tabResumo"));
  tabela_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Single whole-column selection lets MostrarFiltro highlight the chosen category as a column.
  tabela_->setSelectionBehavior(QAbstractItemView::SelectColumns);
  tabela_->setSelectionMode(QAbstractItemView::SingleSelection);
  tabela_->setFocusPolicy(Qt::ClickFocus);
  tabela_->setWordWrap(false);
  tabela_->setCornerButtonEnabled(false);
  // No scroll bars: AjustarAltura fits every row in the height, and stretched sections fill the
  // width.
  tabela_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabela_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabela_->setVerticalHeaderLabels({QStringLiteral("Documentos"), QStringLiteral("Valor XML"),
                                    QStringLiteral("Valor banco"),
                                    QStringLiteral("Banco inutilizado")});
  QHeaderView* categorias = tabela_->horizontalHeader();
  categorias->setSectionResizeMode(QHeaderView::Stretch);
  categorias->setSectionsClickable(true);
  categorias->setHighlightSections(true);
  tabela_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows are the font height plus 4 pixels; AjustarAltura multiplies this size by kLinhas.
  tabela_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  tabela_->verticalHeader()->setSectionsClickable(false);
  for (const Categoria categoria : analise::kCategorias) {
    auto* titulo = new QTableWidgetItem(Nome(categoria));
    titulo->setToolTip(QStringLiteral("Mostrar na grade só: %1").arg(Nome(categoria)));
    // Columns are addressed by the category's integer value, so the values in kCategorias must run
    // from 0 to one less than kQuantidadeDeCategorias, the table's column count.
    tabela_->setHorizontalHeaderItem(int(categoria), titulo);
    for (int linha = 0; linha < kLinhas; ++linha) {
      auto* celula = new QTableWidgetItem();
      celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      tabela_->setItem(linha, int(categoria), celula);
    }
  }
  // The icons need the header items, so colouring comes after they are made.
  ColorirCabecalhos();
}

void PainelResumo::ColorirCabecalhos() {
  // The swatch side equals the font height: a 16-pixel font gives 16×16 icons.
  const int tamanho = fontMetrics().height();
  tabela_->horizontalHeader()->setIconSize(QSize(tamanho, tamanho));
  for (const Categoria categoria : analise::kCategorias) {
    tabela_->horizontalHeaderItem(int(categoria))
        ->setIcon(AmostraDaCategoria(categoria, palette(), tamanho));
  }
}

void PainelResumo::AjustarAltura() {
  // With four 20-pixel rows, a 24-pixel header and a 1-pixel frame, the height is fixed at 80 + 24
  // + 2 = 106.
  const int linhas = kLinhas * tabela_->verticalHeader()->defaultSectionSize();
  tabela_->setFixedHeight(tabela_->horizontalHeader()->sizeHint().height() + linhas +
                          2 * tabela_->frameWidth());
}

void PainelResumo::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // Swatches are drawn from the palette, so a theme change redraws them; the height depends on
  // font and style metrics.
  if (event->type() == QEvent::PaletteChange) ColorirCabecalhos();
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    AjustarAltura();
  }
}

void PainelResumo::Mostrar(const analise::Resumo& resumo, std::size_t seriesSuspeitas) {
  const QLocale& locale = settings_.locale;
  for (const Categoria categoria : analise::kCategorias) {
    const analise::TotaisDaCategoria& totais = resumo.Da(categoria);
    const int coluna = int(categoria);
    // Counts use the locale's digit grouping; money uses FormatMoney's currency format.
    tabela_->item(kDocumentos, coluna)->setText(locale.toString(qulonglong(totais.documentos)));
    tabela_->item(kValorXML, coluna)->setText(settings_.FormatMoney(totais.valorXML));
    tabela_->item(kValorBanco, coluna)->setText(settings_.FormatMoney(totais.valorBanco));
    tabela_->item(kValorBancoInut, coluna)->setText(settings_.FormatMoney(totais.valorBancoInut));
  }
  const auto documentos = std::int64_t(resumo.geral.documentos);
  // Divergent documents are all but Conferido and Inutilizada, the same set as the checkbox's
  // filter; the arithmetic is signed, so a larger sum of those two shows as negative instead of
  // wrapping.
  const auto divergentes = documentos - std::int64_t(resumo.Da(Categoria::Conferido).documentos) -
                           std::int64_t(resumo.Da(Categoria::Inutilizada).documentos);
  contagem_->setText(QStringLiteral("%1, %2 com divergência")
                         .arg(Contagem(locale, documentos, QStringLiteral("documento"),
                                       QStringLiteral("documentos")),
                              locale.toString(qlonglong(divergentes))));
  ocorrencias_->setText(
      QStringLiteral("Ocorrências (%1)").arg(locale.toString(qulonglong(resumo.ocorrencias))));
  // The &d makes Alt+D the button's shortcut, as &v in the checkbox's text gives Alt+V.
  lacunas_->setText(QStringLiteral("Lacunas &de numeração (%1)")
                        .arg(locale.toString(qulonglong(resumo.faixasAusentes))));
  // A tooltip appears only when some series was too wide to list; an empty QString clears an
  // earlier one.
  lacunas_->setToolTip(
      seriesSuspeitas == 0
          ? QString()
          : Contagem(locale, qlonglong(seriesSuspeitas), QStringLiteral("série suspeita"),
                     QStringLiteral("séries suspeitas")) +
                QStringLiteral(": intervalo grande demais para listar as lacunas"));
  // The first line's texts have new widths: laid out now, not at the next event.
  layout()->activate();
}

void PainelResumo::MostrarFiltro(std::optional<Categoria> categoria, bool somenteDivergencias) {
  // setChecked does not emit clicked, so mirroring the filter here never re-emits
  // SomenteDivergenciasEscolhido.
  somenteDivergencias_->setChecked(somenteDivergencias);
  tabela_->clearSelection();
  // With no category, the selection stays cleared.
  if (categoria) tabela_->selectColumn(int(*categoria));
}

bool PainelResumo::Recolhido() const {
  // isHidden reports the table's own explicit state, so the answer holds even while the whole
  // panel is not shown.
  return tabela_->isHidden();
}

void PainelResumo::Recolher(bool recolher) {
  tabela_->setVisible(!recolher);
  // This keeps the button in step when code calls Recolher; when the button itself triggered the
  // call, its state already matches, so no further toggled is emitted and nothing loops.
  recolher_->setChecked(!recolher);
  recolher_->setArrowType(recolher ? Qt::RightArrow : Qt::DownArrow);
  AjustarAltura();
}

}  // namespace ruz::app
