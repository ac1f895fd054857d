/*
 * Shows the findings of a reading in a read-only, sortable table dialog. OcorrenciasModel keeps
 * the findings in a vector. It supplies display text, tooltips, alignment and header titles for
 * five columns. OcorrenciasViewer puts a QSortFilterProxyModel between that model and its
 * QTableView, so sorting is done by the proxy, aware of the locale and without regard to case.
 * Mostrar on the viewer replaces the model's vector with one reset and updates the count label and
 * the window title.
 */
#include "app/ocorrencias_janela.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "app/contagem.h"

namespace ruz::app {
namespace {

// The length is passed explicitly, so the view need not end in a null character.
QString Texto(std::string_view texto) {
  return QString::fromUtf8(texto.data(), qsizetype(texto.size()));
}

}  // namespace

OcorrenciasModel::OcorrenciasModel(QObject* parent) : QAbstractTableModel(parent) {}

// A full reset, not row inserts: the proxy and the view drop every old index and re-read all rows.
void OcorrenciasModel::Mostrar(std::vector<table::Ocorrencia> ocorrencias) {
  beginResetModel();
  ocorrencias_ = std::move(ocorrencias);
  endResetModel();
}

int OcorrenciasModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent index has no child rows or columns.
  return parent.isValid() ? 0 : int(ocorrencias_.size());
}

int OcorrenciasModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColunas;
}

QVariant OcorrenciasModel::data(const QModelIndex& index, int role) const {
  // Guards against indexes beyond the current vector, such as one kept from before a reset.
  if (!index.isValid() || index.row() >= rowCount()) return QVariant();
  const table::Ocorrencia& ocorrencia = ocorrencias_[std::size_t(index.row())];
  if (role == Qt::TextAlignmentRole) {
    const Qt::Alignment horizontal = index.column() == kNumero ? Qt::AlignRight : Qt::AlignLeft;
    return QVariant::fromValue(horizontal | Qt::AlignVCenter);
  }
  // The whole text of a long path or description, for the cells that cut it.
  if (role == Qt::ToolTipRole && (index.column() == kArquivo || index.column() == kTexto)) {
    // The tooltip re-enters data for DisplayRole, so it always matches the cell's full text.
    return data(index, Qt::DisplayRole);
  }
  if (role != Qt::DisplayRole) return QVariant();
  switch (index.column()) {
    case kTipo:
      return Texto(table::NomeDoTipo(ocorrencia.tipo));
    case kArquivo:
      return Texto(ocorrencia.arquivo);
    case kChave:
      return Texto(ocorrencia.chave);
    case kNumero:
      // A number, so that the column sorts by value; nothing when the finding has none.
      return ocorrencia.numero ? QVariant(*ocorrencia.numero) : QVariant();
    case kTexto:
      return Texto(ocorrencia.texto);
    default:
      return QVariant();
  }
}

QVariant OcorrenciasModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Every column sorts from the smallest on at its first click.
  if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole) {
    return int(Qt::AscendingOrder);
  }
  // Vertical headers and other roles are left to the base class.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  switch (section) {
    case kTipo:
      return QStringLiteral("Tipo");
    case kArquivo:
      return QStringLiteral("Arquivo");
    case kChave:
      return QStringLiteral("Chave");
    case kNumero:
      return QStringLiteral("Número");
    case kTexto:
      return QStringLiteral("Descrição");
    default:
      return QVariant();
  }
}

OcorrenciasViewer::OcorrenciasViewer(const QLocale& locale, QWidget* parent)
    : QDialog(parent),
      locale_(locale),
      modelo_(new OcorrenciasModel(this)),
      ordem_(new QSortFilterProxyModel(this)),
      quantidade_(new QLabel(this)),
      tabela_(new QTableView(this)) {
  setObjectName(QStringLiteral("dlgOcorrencias"));
  // WA_WindowPropagation makes this top-level dialog inherit its parent's font and palette.
  setAttribute(Qt::WA_WindowPropagation);
  // parent is used here without a check, so a viewer must be made with a non-null parent.
  setFont(parent->font());
  setWindowTitle(QStringLiteral("Ocorrências da leitura"));
  quantidade_->setObjectName(QStringLiteral("lbOcorrenciasQuantidade"));

  ordem_->setSourceModel(modelo_);
  ordem_->setSortLocaleAware(true);
  // Sorting is aware of the locale and ignores case, so accented and upper-case text sort among
  // the rest.
  ordem_->setSortCaseSensitivity(Qt::CaseInsensitive);
  tabela_->setObjectName(QStringLiteral("tabOcorrencias"));
  tabela_->setModel(ordem_);
  tabela_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabela_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela_->setAlternatingRowColors(true);
  tabela_->setWordWrap(false);
  // Eliding in the middle keeps both the start and the end of long paths visible.
  tabela_->setTextElideMode(Qt::ElideMiddle);
  tabela_->verticalHeader()->hide();
  // The reading's own order until a heading is clicked.
  tabela_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  tabela_->setSortingEnabled(true);
  tabela_->horizontalHeader()->setStretchLastSection(true);
  const QFontMetrics metricas(font());
  // Starting widths for the first four columns: the longest type name, 40 characters of file name,
  // 44 digits of key, and a six-digit number. The description column fills the rest.
  const int larguras[] = {
      metricas.horizontalAdvance(QStringLiteral("Cancelamento por substituição")),
      metricas.horizontalAdvance(QString(40, u'x')), metricas.horizontalAdvance(QString(44, u'8')),
      metricas.horizontalAdvance(QStringLiteral("Número 999999"))};
  for (int coluna = 0; coluna < int(std::size(larguras)); ++coluna) {
    // Each width gets 16 pixels added for the cell's padding.
    tabela_->horizontalHeader()->resizeSection(coluna, larguras[coluna] + 16);
  }

  auto* botoes = new QDialogButtonBox(this);
  QPushButton* fechar = botoes->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
  fechar->setObjectName(QStringLiteral("btnFecharOcorrencias"));
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(quantidade_);
  layout->addWidget(tabela_, 1);
  layout->addWidget(botoes);
  // Sized to about 200 average characters wide and 36 lines tall in the dialog's font.
  resize(metricas.averageCharWidth() * 200, metricas.height() * 36);
}

void OcorrenciasViewer::Mostrar(std::vector<table::Ocorrencia> ocorrencias) {
  // The count is taken before the vector is moved into the model, since a moved-from vector's size
  // is not guaranteed.
  const auto quantidade = std::int64_t(ocorrencias.size());
  modelo_->Mostrar(std::move(ocorrencias));
  quantidade_->setText(
      quantidade == 0
          ? QStringLiteral("Nenhuma ocorrência na leitura do resultado mostrado.")
          : Contagem(locale_, quantidade, QStringLiteral("ocorrência"),
                     QStringLiteral("ocorrências")) +
                QStringLiteral(" na leitura do resultado mostrado. Clique num título para "
                               "ordenar."));
  // The title repeats the count, formatted by locale_.
  setWindowTitle(QStringLiteral("Ocorrências da leitura (%1)").arg(locale_.toString(quantidade)));
}

}  // namespace ruz::app
