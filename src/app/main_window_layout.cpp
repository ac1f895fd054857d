/*
 * Builds the main window's controls and the way they scale. The constructor creates the XML and
 * comparison tables, then places every control through AnchorLayouts at 96-dpi design rectangles,
 * nested panel inside group. Each AnchorLayout holds a pointer to scale_ and is appended to
 * layouts_. Once the top band, the bottom bar and the progress overlay exist, AjustarEscala sets
 * scale_ to the largest x and y scale any layout needs, then sizes the window from it. The result
 * panel and the overlay's place come after that. The destructor cancels a running reconciliation
 * and waits for it before the tables it writes to are destroyed.
 */
#include "app/main_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/app_font.h"
#include "app/comparacao_grid.h"
#include "app/execucao.h"
#include "app/main_window_internal.h"
#include "app/painel_resultado.h"
#include "app/radio_group.h"
#include "table/tabelas.h"

namespace ruz::app {
namespace {

using detail::kClientSize;
using detail::kMinimumClientSize;

// Each helper creates a control under its parent and gives it an object name, so it can be found
// by that name.
QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Every button made here has autoDefault turned off.
  button->setAutoDefault(false);
  return button;
}

QCheckBox* NewCheckBox(const QString& name, const QString& caption, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

// Dates show in the format the regional settings give, with a calendar popup for picking.
QDateEdit* NewDateEdit(const QString& name, const RegionalSettings& settings, QWidget* parent) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(name);
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(settings.DateEditFormat());
  return edit;
}

// A group box without caption: only its frame.
QGroupBox* NewFrameGroup(const QString& name, QWidget* parent) {
  auto* group = new QGroupBox(parent);
  group->setObjectName(name);
  return group;
}

// The picture of the database field's browse button: a database drum.
QIcon DatabaseIcon(const QPalette& palette) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette.color(QPalette::WindowText), 1));
  painter.setBrush(QColor(0xd8, 0xa0, 0x3c));
  painter.drawRect(QRectF(2.5, 4, 11, 9));
  // The bottom ellipse rounds off the body. The rectangle drawn next without a pen then covers the
  // body's lower edge and the upper half of that ellipse's outline, so only the curved bottom
  // stays visible.
  painter.drawEllipse(QRectF(2.5, 10.5, 11, 4));
  painter.setPen(Qt::NoPen);
  painter.drawRect(QRectF(3, 4, 10, 8.5));
  painter.setPen(QPen(palette.color(QPalette::WindowText), 1));
  // The two side lines are drawn again because the fill above covered part of them.
  painter.drawLine(QPointF(2.5, 4), QPointF(2.5, 12.5));
  painter.drawLine(QPointF(13.5, 4), QPointF(13.5, 12.5));
  painter.setBrush(QColor(0xf0, 0xc8, 0x70));
  // The lighter ellipse, drawn last, lies over the body's top edge as the drum's lid.
  painter.drawEllipse(QRectF(2.5, 1.5, 11, 5));
  return QIcon(pixmap);
}

}  // namespace

// Delegates to the full constructor with the configuration file from Configuracoes::ArquivoPadrao.
TForm1::TForm1(Dialogs& dialogs, const RegionalSettings& settings, QWidget* parent)
    : TForm1(dialogs, settings, Configuracoes::ArquivoPadrao(), parent) {}

TForm1::TForm1(Dialogs& dialogs, const RegionalSettings& settings,
               const QString& arquivoConfiguracoes, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      settings_(settings),
      configuracoes_(arquivoConfiguracoes),
      cdsXML_(table::NovaTabelaXML()),
      cdsComparacao_(table::NovaTabelaComparacao()) {
  // Both tables format their values with the same regional settings that the window's controls
  // use.
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Ruziredazo de XML"));
  setFont(WindowFont());
  cdsXML_->SetFormatSettings(settings_.formats);
  cdsComparacao_->SetFormatSettings(settings_.formats);

  // The layout keeps &scale_, not a copy, so the scale AjustarEscala sets later reaches this
  // layout and every nested one.
  auto* layout = new AnchorLayout(this, kClientSize, &scale_);
  layouts_ << layout;

  auto* pnlFiltros = new QWidget(this);
  pnlFiltros->setObjectName(QStringLiteral("pnlFiltros"));
  layout->Place(pnlFiltros, QRect(0, 0, 1050, 144), kTopLeft | Anchor::Right);
  MontarFaixaSuperior(pnlFiltros);
  MontarBarraInferior(layout);
  MontarProgresso();
  // Runs after the top band, bottom bar and overlay have added their layouts to layouts_, since
  // only those layouts count towards the scale.
  AjustarEscala();

  resultado_ = new PainelResultado(settings_, scale_, this);
  gridComparacao_ = resultado_->Grade();
  layout->Place(resultado_, QRect(6, 150, 1036, 353), kAllSides);
  // Over the grid, tall enough to hold the cancel button when the window is at its minimum.
  layout->Place(pnlProgresso_, QRect(7, 260, 1034, 125), kAllSides);
  // The result panel was created after the overlay and would stack above it as a later sibling;
  // raise puts the overlay back on top.
  pnlProgresso_->raise();
  // The grid gets the comparison table only once the panel that owns it exists.
  gridComparacao_->SetTable(cdsComparacao_.get());

  // btnCancProc_, the hidden XML period's controls and the details panel are not in this list.
  bloqueaveis_ = {btnProcessar_,       btnExpoCSV_,     btnLog_,       btnFiltroPorCSV_,
                  btnCarrBackup_,      btnBackupCons_,  rgTipo_,       edtBanco_,
                  edtPathXML_,         dedDataInicial_, dedDataFinal_, chkInclProd_,
                  chkLeituraCompleta_, btnRelatorio_};
  // Runs last, once every control member points at a widget.
  LigarEventos();
  LigarAtalhos();
  FormCreate();
}

TForm1::~TForm1() {
  // The worker holds references to the tables, complemento_ and ubCancProc_. It is told to cancel,
  // and the destructor waits for its end before destroying it, so it never outlives what it writes
  // to.
  if (execucao_) {
    ubCancProc_ = true;
    execucao_->AguardarFim();
    execucao_.reset();
  }
  // The grid goes with the window's children, after the tables it observes.
  gridComparacao_->SetTable(nullptr);
}

void TForm1::MontarFaixaSuperior(QWidget* pnlFiltros) {
  // Three levels nest here: the band panel, the grpProcessar_ frame inside it, and the period
  // frames inside that, each with its own design size.
  auto* faixa = new AnchorLayout(pnlFiltros, QSize(1050, 144), &scale_);
  layouts_ << faixa;
  grpProcessar_ = NewFrameGroup(QStringLiteral("grpProcessar"), pnlFiltros);
  faixa->Place(grpProcessar_, QRect(8, 8, 1033, 131), kTopLeft | Anchor::Right);

  auto* grupo = new AnchorLayout(grpProcessar_, QSize(1033, 131), &scale_);
  layouts_ << grupo;
  rgTipo_ = new RadioGroup(QStringLiteral("rgTipo"), QStringLiteral("Tipo de XML"),
                           {QStringLiteral("S&AT"), QStringLiteral("&NFCe")}, 2, grpProcessar_);
  // SAT is chosen from the start; EntradaDaTela reads index 0 as SAT and any other index as NFCe.
  rgTipo_->SetItemIndex(0);
  grupo->Place(rgTipo_, QRect(16, 8, 125, 49));

  lbBanco_ = NewLabel(QStringLiteral("lbBanco"), QStringLiteral("&Banco de Dados"), grpProcessar_);
  grupo->Place(lbBanco_, QRect(151, 16, 0, 0));
  edtBanco_ = new QLineEdit(kBancoPadrao, grpProcessar_);
  edtBanco_->setObjectName(QStringLiteral("edtBanco"));
  // ClickFocus means Tab skips the field; a click or the label's Alt+B shortcut still reaches it.
  edtBanco_->setFocusPolicy(Qt::ClickFocus);
  // The trailing action is the field's browse button, its icon drawn once from the palette at
  // build time.
  edtBancoBotao_ = edtBanco_->addAction(DatabaseIcon(palette()), QLineEdit::TrailingPosition);
  edtBancoBotao_->setObjectName(QStringLiteral("edtBancoBotao"));
  lbBanco_->setBuddy(edtBanco_);
  grupo->Place(edtBanco_, QRect(151, 32, 258, 21));

  lbPastaXML_ = NewLabel(QStringLiteral("Label2"), QStringLiteral("Local dos &XML"), grpProcessar_);
  grupo->Place(lbPastaXML_, QRect(16, 67, 0, 0));
  edtPathXML_ = new QLineEdit(grpProcessar_);
  edtPathXML_->setObjectName(QStringLiteral("edtPathXML"));
  // The folder field's browse button uses the style's standard open-folder icon.
  edtPathXMLBotao_ = edtPathXML_->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                            QLineEdit::TrailingPosition);
  edtPathXMLBotao_->setObjectName(QStringLiteral("edtPathXMLBotao"));
  lbPastaXML_->setBuddy(edtPathXML_);
  grupo->Place(edtPathXML_, QRect(16, 83, 393, 21));

  // The database period.
  grpPeriodoBanco_ = NewFrameGroup(QStringLiteral("GroupBox1"), grpProcessar_);
  grupo->Place(grpPeriodoBanco_, QRect(415, 7, 241, 76));
  auto* periodo = new AnchorLayout(grpPeriodoBanco_, QSize(241, 76), &scale_);
  layouts_ << periodo;
  // Always on and never enabled: no Alt+letter.
  chkTrabDataBD_ =
      NewCheckBox(QStringLiteral("chkTrabDataBD"),
                  QStringLiteral("Trabalhar por período (Banco de dados)"), true, grpPeriodoBanco_);
  chkTrabDataBD_->setEnabled(false);
  periodo->Place(chkTrabDataBD_, QRect(13, 11, 209, 17));
  QLabel* inicial =
      NewLabel(QStringLiteral("Label1"), QStringLiteral("&Inicial"), grpPeriodoBanco_);
  periodo->Place(inicial, QRect(13, 35, 0, 0));
  QLabel* final = NewLabel(QStringLiteral("Label3"), QStringLiteral("Fina&l"), grpPeriodoBanco_);
  periodo->Place(final, QRect(120, 33, 0, 0));
  dedDataInicial_ = NewDateEdit(QStringLiteral("dedDataInicial"), settings_, grpPeriodoBanco_);
  inicial->setBuddy(dedDataInicial_);
  periodo->Place(dedDataInicial_, QRect(13, 49, 100, 21));
  dedDataFinal_ = NewDateEdit(QStringLiteral("dedDataFinal"), settings_, grpPeriodoBanco_);
  final->setBuddy(dedDataFinal_);
  periodo->Place(dedDataFinal_, QRect(120, 49, 101, 21));

  chkInclProd_ = NewCheckBox(QStringLiteral("chkInclProd"),
                             QStringLiteral("Incl&uir dados dos Produtos"), false, grpProcessar_);
  chkInclProd_->setStatusTip(QStringLiteral("Incuir os dados de produtos na Grid"));
  grupo->Place(chkInclProd_, QRect(428, 88, 169, 17));
  chkLeituraCompleta_ = NewCheckBox(QStringLiteral("chkLeituraCompleta"),
                                    QStringLiteral("Leitura co&mpleta (subpastas, ZIP e eventos)"),
                                    true, grpProcessar_);
  chkLeituraCompleta_->setStatusTip(
      QStringLiteral("Lê também as subpastas e os arquivos ZIP, reconhece cada documento pelo "
                     "conteúdo e continua quando um arquivo não pode ser lido"));
  grupo->Place(chkLeituraCompleta_, QRect(428, 108, 250, 17));

  // The XML period: never shown, and it takes part in nothing.
  grpDataXML_ = NewFrameGroup(QStringLiteral("grpDataXML"), grpProcessar_);
  grupo->Place(grpDataXML_, QRect(662, 7, 241, 76));
  auto* periodoXML = new AnchorLayout(grpDataXML_, QSize(241, 76), &scale_);
  layouts_ << periodoXML;
  chkTrabDataXML_ = NewCheckBox(QStringLiteral("chkTrabDataXML"),
                                QStringLiteral("Trabalhar por período (XML)"), true, grpDataXML_);
  periodoXML->Place(chkTrabDataXML_, QRect(13, 11, 209, 17));
  periodoXML->Place(NewLabel(QStringLiteral("Label4"), QStringLiteral("Inicial"), grpDataXML_),
                    QRect(13, 35, 0, 0));
  periodoXML->Place(NewLabel(QStringLiteral("Label5"), QStringLiteral("Final"), grpDataXML_),
                    QRect(120, 33, 0, 0));
  dedDataInicialXML_ = NewDateEdit(QStringLiteral("dedDataInicialXML"), settings_, grpDataXML_);
  dedDataInicialXML_->setEnabled(false);
  periodoXML->Place(dedDataInicialXML_, QRect(13, 49, 100, 21));
  dedDataFinalXML_ = NewDateEdit(QStringLiteral("dedDataFinalXML"), settings_, grpDataXML_);
  dedDataFinalXML_->setEnabled(false);
  periodoXML->Place(dedDataFinalXML_, QRect(120, 49, 101, 21));
  grpDataXML_->setVisible(false);

  btnProcessar_ =
      NewButton(QStringLiteral("btnProcessar"), QStringLiteral("&Processar!"), grpProcessar_);
  // A larger bold font makes Processar! the most visible button in the band.
  btnProcessar_->setFont(WindowFont(17, true));
  btnProcessar_->setStatusTip(
      QStringLiteral("Realiza a comparação dos XML's e das notas que estão no Banco de dados"));
  // Anchored to the top and right and not the left, so it follows the right edge as the band
  // widens.
  grupo->Place(btnProcessar_, QRect(909, 8, 114, 115), Anchors(Anchor::Top) | Anchor::Right);
}

// The overlay fills its own background, so the grid beneath it is hidden while it shows.
void TForm1::MontarProgresso() {
  pnlProgresso_ = new QFrame(this);
  pnlProgresso_->setObjectName(QStringLiteral("pnlProgresso"));
  pnlProgresso_->setFrameShape(QFrame::NoFrame);
  pnlProgresso_->setAutoFillBackground(true);
  auto* painel = new AnchorLayout(pnlProgresso_, QSize(1034, 125), &scale_);
  layouts_ << painel;

  lbMsgProg_ = NewLabel(QStringLiteral("lbMsgProg"), QStringLiteral("Aguarde, em processamento..."),
                        pnlProgresso_);
  lbMsgProg_->setAlignment(Qt::AlignCenter);
  lbMsgProg_->setFont(WindowFont(16, true));
  // The message label and the bar are anchored left and right, so they stretch with the overlay's
  // width.
  painel->Place(lbMsgProg_, QRect(10, 7, 1014, 19), kTopLeft | Anchor::Right);

  prb_Andamento_ = new QProgressBar(pnlProgresso_);
  prb_Andamento_->setObjectName(QStringLiteral("prb_Andamento"));
  prb_Andamento_->setMinimum(0);
  prb_Andamento_->setMaximum(100);
  prb_Andamento_->setValue(0);
  // The bar shows no percentage text, only its fill.
  prb_Andamento_->setTextVisible(false);
  painel->Place(prb_Andamento_, QRect(9, 34, 1015, 37), kTopLeft | Anchor::Right);

  btnCancProc_ =
      NewButton(QStringLiteral("btnCancProc"), QStringLiteral("CANCELA&R"), pnlProgresso_);
  btnCancProc_->setFont(WindowFont(13, true));
  btnCancProc_->setStatusTip(QStringLiteral("Cancelar a análise"));
  painel->Place(btnCancProc_, QRect(460, 76, 113, 33), Anchor::Top);

  // The overlay starts hidden; the run and the CSV filter show it and hide it again.
  pnlProgresso_->setVisible(false);
}

void TForm1::MontarBarraInferior(AnchorLayout* layout) {
  // The bar follows the bottom edge, the backup group with the three buttons beside it.
  const Anchors baixoEsquerda = Anchors(Anchor::Left) | Anchor::Bottom;
  // Each bottom button keeps ClickFocus like the rest of the bar, and Tab skips it.
  btnExpoCSV_ = NewButton(QStringLiteral("btnExpoCSV"), QStringLiteral("&Exportar para CSV"), this);
  // The two short captions take narrower buttons, so that the report's fits at the minimum width.
  btnExpoCSV_->setFocusPolicy(Qt::ClickFocus);
  layout->Place(btnExpoCSV_, QRect(16, 515, 110, 48), baixoEsquerda);
  btnLog_ =
      NewButton(QStringLiteral("btnLog"), QStringLiteral("Exibir LO&G do processamento"), this);
  btnLog_->setFocusPolicy(Qt::ClickFocus);
  layout->Place(btnLog_, QRect(132, 515, 153, 48), baixoEsquerda);
  btnFiltroPorCSV_ =
      NewButton(QStringLiteral("btnFiltroPorCSV"), QStringLiteral("&Filtrar Notas pelo CSV"), this);
  btnFiltroPorCSV_->setFocusPolicy(Qt::ClickFocus);
  layout->Place(btnFiltroPorCSV_, QRect(291, 515, 125, 48), baixoEsquerda);

  grpPesqXML_ = NewFrameGroup(QStringLiteral("grpPesqXML"), this);
  layout->Place(grpPesqXML_, QRect(422, 507, 324, 60), baixoEsquerda);
  auto* grupo = new AnchorLayout(grpPesqXML_, QSize(324, 60), &scale_);
  layouts_ << grupo;
  btnBackupCons_ = NewButton(QStringLiteral("btnBackupCons"),
                             QStringLiteral("&Salvar Backup da Consulta"), grpPesqXML_);
  btnBackupCons_->setFocusPolicy(Qt::ClickFocus);
  grupo->Place(btnBackupCons_, QRect(5, 7, 153, 48));
  btnCarrBackup_ = NewButton(QStringLiteral("btnCarrBackup"),
                             QStringLiteral("&Carregar consulta pelo backup"), grpPesqXML_);
  // Unlike its neighbours, the load button keeps its default focus policy, so Tab can reach it.
  grupo->Place(btnCarrBackup_, QRect(164, 7, 153, 48));

  // Its Alt+letter is a shortcut of the window: every letter of its caption is taken.
  btnRelatorio_ =
      NewButton(QStringLiteral("btnRelatorio"), QStringLiteral("Exportar relatório (Excel)"), this);
  btnRelatorio_->setFocusPolicy(Qt::ClickFocus);
  btnRelatorio_->setStatusTip(
      QStringLiteral("Grava uma planilha do Excel com o resumo, a comparação com a divergência de "
                     "cada linha, as lacunas de numeração e as ocorrências (Alt+W)"));
  layout->Place(btnRelatorio_, QRect(752, 515, 134, 48), baixoEsquerda);

  // The details panel holds a memo that starts as "1 - ". It is placed at x 940 with width 502,
  // which reaches past the 1050-wide design area, and is hidden.
  pnlDetalhes_ = new QFrame(this);
  pnlDetalhes_->setObjectName(QStringLiteral("pnlDetalhes"));
  mmDetalhes_ = new QPlainTextEdit(QStringLiteral("1 - "), pnlDetalhes_);
  mmDetalhes_->setObjectName(QStringLiteral("mmDetalhes"));
  auto* detalhes = new QVBoxLayout(pnlDetalhes_);
  detalhes->setContentsMargins(0, 0, 0, 0);
  detalhes->addWidget(mmDetalhes_);
  layout->Place(pnlDetalhes_, QRect(940, 515, 502, 347));
  pnlDetalhes_->setVisible(false);
}

// Takes each layout's needed scale and keeps the largest x and the largest y. Layouts needing
// (1.0, 1.1) and (1.2, 1.0), for example, give (1.2, 1.1). The minimum and starting sizes are then
// scaled by that value.
void TForm1::AjustarEscala() {
  DesignScale needed;
  for (const AnchorLayout* layout : layouts_) {
    const DesignScale own = layout->NeededScale();
    needed.x = std::max(needed.x, own.x);
    needed.y = std::max(needed.y, own.y);
  }
  scale_ = needed;
  setMinimumSize(scale_.Apply(kMinimumClientSize));
  resize(scale_.Apply(kClientSize));
}

}  // namespace ruz::app
