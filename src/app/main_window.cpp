#include "app/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "app/app_font.h"
#include "app/atalhos.h"
#include "app/comparacao_grid.h"
#include "app/execucao.h"
#include "app/log_viewer.h"
#include "app/origem_do_resultado.h"
#include "app/painel_resultado.h"
#include "app/painel_resumo.h"
#include "app/path_cleanup.h"
#include "app/radio_group.h"
#include "base/processing_log.h"
#include "db/credentials.h"
#include "results/arquivos.h"
#include "results/backup.h"
#include "results/exportacao_csv.h"
#include "results/filtro_csv.h"
#include "table/tabelas.h"

namespace ruz::app {
namespace {

// The window's client area and the places of its controls at 96 dpi. At the minimum size every
// control still shows whole: the top band's left part and "Processar!" side by side, the bottom
// bar's six buttons in a row.
constexpr QSize kClientSize(1050, 570);
constexpr QSize kMinimumClientSize(900, 560);

const QString kPastaBanco = QStringLiteral("C:\\VelmorWin\\Dados");
const QString kPastaXMLInicial = QStringLiteral("C:\\");

QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

QCheckBox* NewCheckBox(const QString& name, const QString& caption, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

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
  painter.drawEllipse(QRectF(2.5, 10.5, 11, 4));
  painter.setPen(Qt::NoPen);
  painter.drawRect(QRectF(3, 4, 10, 8.5));
  painter.setPen(QPen(palette.color(QPalette::WindowText), 1));
  painter.drawLine(QPointF(2.5, 4), QPointF(2.5, 12.5));
  painter.drawLine(QPointF(13.5, 4), QPointF(13.5, 12.5));
  painter.setBrush(QColor(0xf0, 0xc8, 0x70));
  painter.drawEllipse(QRectF(2.5, 1.5, 11, 5));
  return QIcon(pixmap);
}

std::filesystem::path CaminhoDe(const QString& fileName) {
  return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

// The one file type of the save dialog: named after the extension, with its mask.
QList<FileFilter> FiltroDoTipo(const QString& extension) {
  return {{extension, QStringLiteral("*.") + extension}};
}

}  // namespace

std::pair<QDate, QDate> PeriodoInicial(QDate today) {
  return {QDate(today.year(), today.month(), 1), today};
}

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
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Ruziredazo de XML"));
  setFont(WindowFont());
  cdsXML_->SetFormatSettings(settings_.formats);
  cdsComparacao_->SetFormatSettings(settings_.formats);

  auto* layout = new AnchorLayout(this, kClientSize, &scale_);
  layouts_ << layout;

  auto* pnlFiltros = new QWidget(this);
  pnlFiltros->setObjectName(QStringLiteral("pnlFiltros"));
  layout->Place(pnlFiltros, QRect(0, 0, 1050, 144), kTopLeft | Anchor::Right);
  MontarFaixaSuperior(pnlFiltros);
  MontarBarraInferior(layout);
  MontarProgresso();
  AjustarEscala();

  resultado_ = new PainelResultado(settings_, scale_, this);
  gridComparacao_ = resultado_->Grade();
  layout->Place(resultado_, QRect(6, 150, 1036, 353), kAllSides);
  // Over the grid, tall enough to hold the cancel button when the window is at its minimum.
  layout->Place(pnlProgresso_, QRect(7, 260, 1034, 125), kAllSides);
  pnlProgresso_->raise();
  gridComparacao_->SetTable(cdsComparacao_.get());

  bloqueaveis_ = {btnProcessar_,       btnExpoCSV_,     btnLog_,       btnFiltroPorCSV_,
                  btnCarrBackup_,      btnBackupCons_,  rgTipo_,       edtBanco_,
                  edtPathXML_,         dedDataInicial_, dedDataFinal_, chkInclProd_,
                  chkLeituraCompleta_, btnRelatorio_};
  LigarEventos();
  LigarAtalhos();
  FormCreate();
}

TForm1::~TForm1() {
  if (execucao_) {
    ubCancProc_ = true;
    execucao_->AguardarFim();
    execucao_.reset();
  }
  // The grid goes with the window's children, after the tables it observes.
  gridComparacao_->SetTable(nullptr);
}

void TForm1::MontarFaixaSuperior(QWidget* pnlFiltros) {
  auto* faixa = new AnchorLayout(pnlFiltros, QSize(1050, 144), &scale_);
  layouts_ << faixa;
  grpProcessar_ = NewFrameGroup(QStringLiteral("grpProcessar"), pnlFiltros);
  faixa->Place(grpProcessar_, QRect(8, 8, 1033, 131), kTopLeft | Anchor::Right);

  auto* grupo = new AnchorLayout(grpProcessar_, QSize(1033, 131), &scale_);
  layouts_ << grupo;
  rgTipo_ = new RadioGroup(QStringLiteral("rgTipo"), QStringLiteral("Tipo de XML"),
                           {QStringLiteral("S&AT"), QStringLiteral("&NFCe")}, 2, grpProcessar_);
  rgTipo_->SetItemIndex(0);
  grupo->Place(rgTipo_, QRect(16, 8, 125, 49));

  lbBanco_ = NewLabel(QStringLiteral("lbBanco"), QStringLiteral("&Banco de Dados"), grpProcessar_);
  grupo->Place(lbBanco_, QRect(151, 16, 0, 0));
  edtBanco_ = new QLineEdit(kBancoPadrao, grpProcessar_);
  edtBanco_->setObjectName(QStringLiteral("edtBanco"));
  edtBanco_->setFocusPolicy(Qt::ClickFocus);
  edtBancoBotao_ = edtBanco_->addAction(DatabaseIcon(palette()), QLineEdit::TrailingPosition);
  edtBancoBotao_->setObjectName(QStringLiteral("edtBancoBotao"));
  lbBanco_->setBuddy(edtBanco_);
  grupo->Place(edtBanco_, QRect(151, 32, 258, 21));

  lbPastaXML_ = NewLabel(QStringLiteral("Label2"), QStringLiteral("Local dos &XML"), grpProcessar_);
  grupo->Place(lbPastaXML_, QRect(16, 67, 0, 0));
  edtPathXML_ = new QLineEdit(grpProcessar_);
  edtPathXML_->setObjectName(QStringLiteral("edtPathXML"));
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
  btnProcessar_->setFont(WindowFont(17, true));
  btnProcessar_->setStatusTip(
      QStringLiteral("Realiza a comparação dos XML's e das notas que estão no Banco de dados"));
  grupo->Place(btnProcessar_, QRect(909, 8, 114, 115), Anchors(Anchor::Top) | Anchor::Right);
}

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
  painel->Place(lbMsgProg_, QRect(10, 7, 1014, 19), kTopLeft | Anchor::Right);

  prb_Andamento_ = new QProgressBar(pnlProgresso_);
  prb_Andamento_->setObjectName(QStringLiteral("prb_Andamento"));
  prb_Andamento_->setMinimum(0);
  prb_Andamento_->setMaximum(100);
  prb_Andamento_->setValue(0);
  prb_Andamento_->setTextVisible(false);
  painel->Place(prb_Andamento_, QRect(9, 34, 1015, 37), kTopLeft | Anchor::Right);

  btnCancProc_ =
      NewButton(QStringLiteral("btnCancProc"), QStringLiteral("CANCELA&R"), pnlProgresso_);
  btnCancProc_->setFont(WindowFont(13, true));
  btnCancProc_->setStatusTip(QStringLiteral("Cancelar a análise"));
  painel->Place(btnCancProc_, QRect(460, 76, 113, 33), Anchor::Top);

  pnlProgresso_->setVisible(false);
}

void TForm1::MontarBarraInferior(AnchorLayout* layout) {
  // The bar follows the bottom edge, the backup group with the three buttons beside it.
  const Anchors baixoEsquerda = Anchors(Anchor::Left) | Anchor::Bottom;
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
  grupo->Place(btnCarrBackup_, QRect(164, 7, 153, 48));

  // Its Alt+letter is a shortcut of the window: every letter of its caption is taken.
  btnRelatorio_ =
      NewButton(QStringLiteral("btnRelatorio"), QStringLiteral("Exportar relatório (Excel)"), this);
  btnRelatorio_->setFocusPolicy(Qt::ClickFocus);
  btnRelatorio_->setStatusTip(
      QStringLiteral("Grava uma planilha do Excel com o resumo, a comparação com a divergência de "
                     "cada linha, as lacunas de numeração e as ocorrências (Alt+W)"));
  layout->Place(btnRelatorio_, QRect(752, 515, 134, 48), baixoEsquerda);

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

void TForm1::LigarEventos() {
  const auto clique = [this](QPushButton* button, void (TForm1::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Protegido([&] { (this->*handler)(); }); });
  };
  clique(btnProcessar_, &TForm1::btnProcessarClick);
  clique(btnCancProc_, &TForm1::btnCancProcClick);
  clique(btnLog_, &TForm1::btnLogClick);
  clique(btnExpoCSV_, &TForm1::btnExpoCSVClick);
  clique(btnFiltroPorCSV_, &TForm1::btnFiltroPorCSVClick);
  clique(btnBackupCons_, &TForm1::btnBackupConsClick);
  clique(btnCarrBackup_, &TForm1::btnCarrBackupClick);
  clique(btnRelatorio_, &TForm1::btnRelatorioClick);
  connect(chkTrabDataBD_, &QCheckBox::clicked, this, &TForm1::chkTrabDataBDClick);
  connect(chkTrabDataXML_, &QCheckBox::clicked, this, &TForm1::chkTrabDataXMLClick);
  connect(edtBanco_, &QLineEdit::textChanged, this, &TForm1::edtBancoChange);
  connect(edtPathXML_, &QLineEdit::textChanged, this, &TForm1::edtPathXMLChange);
  connect(edtBancoBotao_, &QAction::triggered, this,
          [this] { Protegido([this] { EscolherBanco(); }); });
  connect(edtPathXMLBotao_, &QAction::triggered, this,
          [this] { Protegido([this] { EscolherPastaXML(); }); });
}

void TForm1::LigarAtalhos() {
  const auto atalho = [this](const char* nome, const QKeySequence& teclas) {
    auto* shortcut = new QShortcut(teclas, this);
    shortcut->setObjectName(QString::fromLatin1(nome));
    return shortcut;
  };
  connect(atalho("atalhoProcessar", Qt::Key_F5), &QShortcut::activated, this, [this] {
    if (btnProcessar_->isEnabled()) btnProcessar_->click();
  });
  // Only while a run goes on: otherwise Esc stays with the control that has the focus.
  atalhoCancelar_ = atalho("atalhoCancelar", Qt::Key_Escape);
  atalhoCancelar_->setEnabled(false);
  connect(atalhoCancelar_, &QShortcut::activated, this, [this] {
    if (btnCancProc_->isVisible() && btnCancProc_->isEnabled()) btnCancProc_->click();
  });
  connect(atalho("atalhoProcurar", QKeySequence::Find), &QShortcut::activated, gridComparacao_,
          &ComparacaoGrid::FocusSearch);
  connect(atalho("atalhoAjuda", Qt::Key_F1), &QShortcut::activated, this, &TForm1::MostrarAtalhos);
  // The buttons whose captions have no letter left get their Alt+letter here; the help lists
  // them (the property names the button, for whoever looks the shortcut up).
  const auto altDoBotao = [&](const char* nome, Qt::Key letra, QAbstractButton* botao) {
    QShortcut* shortcut = atalho(nome, QKeySequence(Qt::ALT | letra));
    shortcut->setProperty("botao", botao->objectName());
    connect(shortcut, &QShortcut::activated, botao, [botao] {
      if (botao->isVisible() && botao->isEnabled()) botao->click();
    });
  };
  altDoBotao("atalhoOcorrencias", Qt::Key_Q, resultado_->Resumo()->BotaoOcorrencias());
  altDoBotao("atalhoRelatorio", Qt::Key_W, btnRelatorio_);
  altDoBotao("atalhoResumo", Qt::Key_Z, resultado_->Resumo()->BotaoRecolher());

  // Also on the top band's context menu.
  auto* ajuda = new QAction(QStringLiteral("Atalhos do teclado (F1)"), this);
  ajuda->setObjectName(QStringLiteral("actAtalhos"));
  connect(ajuda, &QAction::triggered, this, &TForm1::MostrarAtalhos);
  actRestaurarPadroes_ = new QAction(QStringLiteral("Restaurar padrões"), this);
  actRestaurarPadroes_->setObjectName(QStringLiteral("actRestaurarPadroes"));
  connect(actRestaurarPadroes_, &QAction::triggered, this,
          [this] { Protegido([this] { RestaurarPadroes(); }); });
  QWidget* pnlFiltros = grpProcessar_->parentWidget();
  pnlFiltros->addActions({ajuda, actRestaurarPadroes_});
  pnlFiltros->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TForm1::Protegido(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, QString::fromStdString(error.what()));
  } catch (...) {
    dialogs_.ShowMessage(this, QStringLiteral("Erro inesperado. Tente de novo; se o erro voltar, "
                                              "reinicie o programa."));
  }
}

// --- Operations of the window -------------------------------------------------------------

void TForm1::PrepararConsulta(engine::TipoXML tipo, const QString& banco, const QString& pastaXML,
                              QDate inicio, QDate fim) {
  rgTipo_->SetItemIndex(tipo == engine::TipoXML::SAT ? 0 : 1);
  edtBanco_->setText(banco);
  edtPathXML_->setText(pastaXML);
  dedDataInicial_->setDate(inicio);
  dedDataFinal_->setDate(fim);
}

void TForm1::Processar() {
  btnProcessar_->click();
}

void TForm1::FormCreate() {
  const auto [inicio, fim] = PeriodoInicial(QDate::currentDate());
  dedDataInicial_->setDate(inicio);
  dedDataFinal_->setDate(fim);
  AplicarEscolhas(configuracoes_.LerEscolhas());
  gridComparacao_->SetColumnWidths(configuracoes_.LargurasDasColunas());
  const QByteArray geometria = configuracoes_.Geometria();
  if (!geometria.isEmpty()) restoreGeometry(geometria);
}

// --- What the window remembers ------------------------------------------------------------

Escolhas TForm1::EscolhasDaTela() const {
  Escolhas escolhas;
  escolhas.tipo = rgTipo_->ItemIndex();
  escolhas.banco = edtBanco_->text();
  escolhas.pastaXML = edtPathXML_->text();
  escolhas.incluirProdutos = chkInclProd_->isChecked();
  escolhas.leituraCompleta = chkLeituraCompleta_->isChecked();
  return escolhas;
}

void TForm1::AplicarEscolhas(const Escolhas& escolhas) {
  rgTipo_->SetItemIndex(escolhas.tipo);
  edtBanco_->setText(escolhas.banco);
  edtPathXML_->setText(escolhas.pastaXML);
  chkInclProd_->setChecked(escolhas.incluirProdutos);
  chkLeituraCompleta_->setChecked(escolhas.leituraCompleta);
}

void TForm1::LembrarConfiguracoes() {
  configuracoes_.GravarEscolhas(EscolhasDaTela());
  configuracoes_.GravarGeometria(saveGeometry());
  configuracoes_.GravarLargurasDasColunas(gridComparacao_->ColumnWidths());
}

QString TForm1::PastaDoDialogo(const char* dialogo, const QString& padrao) const {
  const QString lembrada = configuracoes_.PastaDoDialogo(dialogo);
  return lembrada.isEmpty() ? padrao : lembrada;
}

void TForm1::LembrarPastaDoArquivo(const char* dialogo, const QString& arquivo) {
  configuracoes_.GravarPastaDoDialogo(dialogo,
                                      QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath()));
}

void TForm1::RestaurarPadroes() {
  if (!dialogs_.Ask(this, QStringLiteral("Restaurar os padrões? A janela esquece o banco, a pasta "
                                         "dos XML, o tipo, as caixas marcadas, o tamanho, as "
                                         "larguras das colunas e as pastas dos arquivos."))) {
    return;
  }
  configuracoes_.Esquecer();
  AplicarEscolhas(Escolhas{});
  gridComparacao_->ResetColumnWidths();
  showNormal();
  resize(scale_.Apply(kClientSize));
}

void TForm1::MostrarAtalhos() {
  if (atalhos_ == nullptr) atalhos_ = new AtalhosDialog(actRestaurarPadroes_, this);
  atalhos_->show();
  atalhos_->raise();
  atalhos_->activateWindow();
}

void TForm1::BloquearBotoes() {
  for (QWidget* control : bloqueaveis_) control->setEnabled(false);
}

void TForm1::DesbloquearBotoes() {
  for (QWidget* control : bloqueaveis_) control->setEnabled(true);
}

void TForm1::AtualizarBarra() {
  prb_Andamento_->setValue(std::min(prb_Andamento_->value() + 1, prb_Andamento_->maximum()));
  QCoreApplication::processEvents();
}

bool TForm1::ReconciliacaoEmAndamento() const {
  return execucao_ != nullptr;
}

// --- Handlers -----------------------------------------------------------------------------

void TForm1::btnCancProcClick() {
  ubCancProc_ = true;
}

void TForm1::chkTrabDataBDClick() {
  dedDataInicial_->setEnabled(chkTrabDataBD_->isChecked());
  dedDataFinal_->setEnabled(chkTrabDataBD_->isChecked());
}

void TForm1::chkTrabDataXMLClick() {
  dedDataInicialXML_->setEnabled(chkTrabDataXML_->isChecked());
  dedDataFinalXML_->setEnabled(chkTrabDataXML_->isChecked());
}

void TForm1::edtBancoChange() {
  const QString cleaned = CleanPathText(edtBanco_->text());
  if (cleaned != edtBanco_->text()) edtBanco_->setText(cleaned);
}

void TForm1::edtPathXMLChange() {
  const QString cleaned = CleanPathText(edtPathXML_->text());
  if (cleaned != edtPathXML_->text()) edtPathXML_->setText(cleaned);
}

void TForm1::EscolherBanco() {
  if (const auto file =
          dialogs_.OpenFile(this, PastaDoDialogo(dialogo::kBanco, kPastaBanco),
                            {{QStringLiteral("FireBird"), QStringLiteral("*.fdb")}})) {
    LembrarPastaDoArquivo(dialogo::kBanco, *file);
    edtBanco_->setText(*file);
  }
}

void TForm1::EscolherPastaXML() {
  if (const auto folder =
          dialogs_.ChooseFolder(this, PastaDoDialogo(dialogo::kPastaXML, kPastaXMLInicial))) {
    configuracoes_.GravarPastaDoDialogo(dialogo::kPastaXML, *folder);
    edtPathXML_->setText(*folder);
  }
}

void TForm1::btnLogClick() {
  const std::filesystem::path file = base::CaminhoDoLog();
  const std::optional<QString> text = ReadLogTail(file);
  if (!text) {
    dialogs_.ShowMessage(this, QStringLiteral("Ainda não há LOG de processamento: nenhuma falha "
                                              "foi registrada até agora."));
    return;
  }
  if (logViewer_ == nullptr) logViewer_ = new LogViewer(this);
  logViewer_->ShowLog(*text, QString::fromStdString(file.string()));
}

// --- The reconciliation run ---------------------------------------------------------------

engine::EntradaReconciliacao TForm1::EntradaDaTela() const {
  engine::EntradaReconciliacao entrada;
  entrada.tipo = rgTipo_->ItemIndex() == 0 ? engine::TipoXML::SAT : engine::TipoXML::NFCe;
  entrada.pastaXML = CaminhoDe(edtPathXML_->text());
  entrada.banco = edtBanco_->text().toStdString();
  entrada.credenciais = db::CarregarCredenciais();
  const QDate inicio = dedDataInicial_->date();
  const QDate fim = dedDataFinal_->date();
  entrada.dataInicial = base::DateTime::FromDate(inicio.year(), inicio.month(), inicio.day());
  entrada.dataFinal = base::DateTime::FromDate(fim.year(), fim.month(), fim.day());
  entrada.incluirProdutos = chkInclProd_->isChecked();
  entrada.modo = chkLeituraCompleta_->isChecked() ? engine::ModoLeitura::Completa
                                                  : engine::ModoLeitura::Classica;
  entrada.formatos = settings_.formats;
  return entrada;
}

void TForm1::btnProcessarClick() {
  if (execucao_) return;
  configuracoes_.GravarEscolhas(EscolhasDaTela());
  engine::EntradaReconciliacao entrada = EntradaDaTela();
  entradaDaExecucao_ = entrada;
  faseMostrada_ = QString::fromUtf8(engine::kMsgLendoXML);
  lbMsgProg_->setText(faseMostrada_);
  prb_Andamento_->setRange(0, 1);
  prb_Andamento_->setValue(0);
  btnCancProc_->setVisible(true);
  btnCancProc_->setEnabled(true);
  pnlProgresso_->setVisible(true);
  ubCancProc_ = false;
  BloquearBotoes();
  atalhoCancelar_->setEnabled(true);
  // Nothing may read the comparison table while the worker fills it.
  gridComparacao_->SetTable(nullptr);
  execucao_ =
      std::make_unique<ExecucaoReconciliacao>(std::move(entrada), *cdsXML_, *cdsComparacao_,
                                              complemento_, ubCancProc_, &fechamento_, nullptr);
  connect(execucao_.get(), &ExecucaoReconciliacao::Progresso, this, &TForm1::MostrarProgresso);
  connect(execucao_.get(), &ExecucaoReconciliacao::Terminou, this, &TForm1::TerminarReconciliacao);
  execucao_->Iniciar();
}

void TForm1::MostrarProgresso(const QString& mensagem, int posicao, int maximo) {
  if (!mensagem.isEmpty()) faseMostrada_ = mensagem;
  if (!mensagem.isEmpty() && !fecharAoTerminar_) lbMsgProg_->setText(mensagem);
  // A bar whose maximum is 0 would show Qt's busy animation; it shows an empty bar instead.
  prb_Andamento_->setRange(0, std::max(maximo, 1));
  prb_Andamento_->setValue(std::clamp(posicao, 0, std::max(maximo, 1)));
}

void TForm1::TerminarReconciliacao(const engine::ResultadoReconciliacao& resultado) {
  const QString mensagem = QString::fromStdString(resultado.mensagem);
  // "Finalizado!" and an import error are shown while the overlay is still up; other errors
  // after the clean-up, as the top-level handler shows them. Nothing is shown to a user who
  // asked to close the window.
  if (!fecharAoTerminar_) {
    if (resultado.fim == engine::FimReconciliacao::Finalizado) {
      dialogs_.ShowMessage(this, QString::fromUtf8(engine::kMsgFinalizado));
      // Queries that failed make the result incomplete: say how many, and where the log is
      // (unless the window was asked to close while the first message was open).
      if (resultado.consultasComFalha > 0 && !fecharAoTerminar_) {
        dialogs_.ShowMessage(
            this,
            QString::fromStdString(engine::MensagemConsultasComFalha(resultado.consultasComFalha)));
      }
    } else if (resultado.fim == engine::FimReconciliacao::ErroImportacao) {
      dialogs_.ShowMessage(this, mensagem);
    }
  }
  // What the grid shows now: this run's rows, whole or partial, or the result before it.
  const std::string fase = faseMostrada_.toStdString();
  if (ResultadoTrocado(resultado, fase)) {
    origem_ = OrigemDaExecucao(entradaDaExecucao_, base::DateTime::Now());
  }
  if (const auto aviso = AvisoDoFim(resultado, fase)) resultado_->Avisar(*aviso);
  LimpezaDaReconciliacao();
  if (resultado.fim == engine::FimReconciliacao::Erro && !fecharAoTerminar_) {
    dialogs_.ShowMessage(this, mensagem);
  }
  emit ReconciliacaoConcluida();
  if (fecharAoTerminar_) close();
}

void TForm1::LimpezaDaReconciliacao() {
  gridComparacao_->SetTable(cdsComparacao_.get());
  AtualizarAnalise();
  pnlProgresso_->setVisible(false);
  atalhoCancelar_->setEnabled(false);
  DesbloquearBotoes();
  // This runs inside the run object's own signal: it goes once control is back in the loop.
  execucao_.release()->deleteLater();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!ReconciliacaoEmAndamento()) {
    LembrarConfiguracoes();
    event->accept();
    return;
  }
  event->ignore();
  if (fecharAoTerminar_) return;
  // A signal asks nothing.
  const bool cancelar =
      fecharPorSinal_ ||
      dialogs_.Ask(this, QStringLiteral("Uma reconciliação está em andamento. Deseja cancelá-la e "
                                        "fechar o programa?"));
  if (!cancelar) return;
  if (!ReconciliacaoEmAndamento()) {
    // The run ended while the question was open.
    LembrarConfiguracoes();
    event->accept();
    return;
  }
  fecharAoTerminar_ = true;
  ubCancProc_ = true;
  lbMsgProg_->setText(QStringLiteral("Aguarde, cancelando o processamento..."));
  btnCancProc_->setEnabled(false);
}

void TForm1::FecharPorSinal() {
  fecharPorSinal_ = true;
  // What is open over the window returns as closed once this handler is done.
  for (QWidget* janela : QApplication::topLevelWidgets()) {
    if (janela->isModal() && janela->isVisible()) janela->close();
  }
  close();
}

// --- Result files -------------------------------------------------------------------------

void TForm1::btnExpoCSVClick() {
  const auto escolhido = dialogs_.SaveFile(this, PastaDoDialogo(dialogo::kExportarCSV, QString()),
                                           FiltroDoTipo(QStringLiteral("csv")));
  if (!escolhido) return;
  LembrarPastaDoArquivo(dialogo::kExportarCSV, *escolhido);
  if (results::ExportarCSV(*cdsComparacao_, CaminhoDe(*escolhido))) {
    dialogs_.ShowMessage(this, QStringLiteral("Concluido!"));
  }
}

void TForm1::btnFiltroPorCSVClick() {
  if (!results::ExistemDadosParaFiltrar(*cdsComparacao_)) {
    dialogs_.ShowMessage(this, QString::fromUtf8(results::kSemDadosParaFiltrar));
    return;
  }
  const auto arquivo = dialogs_.OpenFile(this, PastaDoDialogo(dialogo::kFiltroCSV, QString()),
                                         FiltroDoTipo(QStringLiteral("csv")));
  if (!arquivo) return;
  LembrarPastaDoArquivo(dialogo::kFiltroCSV, *arquivo);
  lbMsgProg_->setText(QStringLiteral("Aguarde, filtrando notas pelo arquivo CSV..."));
  prb_Andamento_->setRange(0, 1);
  prb_Andamento_->setValue(0);
  // The filter runs to its end on this thread: a cancel button would do nothing.
  btnCancProc_->setVisible(false);
  pnlProgresso_->setVisible(true);
  QCoreApplication::processEvents();
  struct EsconderAoSair {
    QWidget* painel;
    ~EsconderAoSair() { painel->setVisible(false); }
  } esconder{pnlProgresso_};
  // The filter adds a row for each number no row has, even when it stops at a bad token.
  try {
    results::FiltrarPorCSV(*cdsComparacao_, CaminhoDe(*arquivo), [this] { AtualizarBarra(); });
  } catch (...) {
    AtualizarAnalise();
    throw;
  }
  AtualizarAnalise();
}

void TForm1::btnBackupConsClick() {
  const auto escolhido = dialogs_.SaveFile(this, PastaDoDialogo(dialogo::kSalvarBackup, QString()),
                                           FiltroDoTipo(QStringLiteral("xml")));
  if (!escolhido) return;
  LembrarPastaDoArquivo(dialogo::kSalvarBackup, *escolhido);
  results::SalvarBackup(*cdsComparacao_, complemento_, CaminhoDe(*escolhido));
}

void TForm1::btnCarrBackupClick() {
  const auto arquivo = dialogs_.OpenFile(this, PastaDoDialogo(dialogo::kCarregarBackup, QString()),
                                         FiltroDoTipo(QStringLiteral("xml")));
  if (!arquivo) return;
  LembrarPastaDoArquivo(dialogo::kCarregarBackup, *arquivo);
  // The result shown is the backup's now, whole: no banner of a run is true of it. A backup
  // that cannot be read leaves no result, which the window shows too.
  resultado_->Avisar(AvisoDoResultado::Nenhum);
  try {
    results::CarregarBackup(*cdsComparacao_, complemento_, CaminhoDe(*arquivo));
  } catch (...) {
    origem_.reset();
    AtualizarAnalise();
    throw;
  }
  origem_ = OrigemDoBackup(*cdsComparacao_, CaminhoDe(*arquivo),
                           TipoDeDocumento(EntradaDaTela().tipo), base::DateTime::Now());
  AtualizarAnalise();
}

void TForm1::AtualizarAnalise() {
  resultado_->Analisar(*cdsComparacao_, complemento_, OrigemDoRelatorio().tipo);
}

results::EntradasDoRelatorio TForm1::OrigemDoRelatorio() const {
  if (origem_) return *origem_;
  return OrigemDaExecucao(EntradaDaTela(), base::DateTime::Now());
}

void TForm1::btnRelatorioClick() {
  if (!cdsComparacao_->IsOpen()) {
    dialogs_.ShowMessage(this, QStringLiteral("Ainda não há resultado para o relatório: clique em "
                                              "Processar! ou carregue um backup da consulta."));
    return;
  }
  const auto escolhido = dialogs_.SaveFile(this, PastaDoDialogo(dialogo::kRelatorio, QString()),
                                           FiltroDoTipo(QStringLiteral("xlsx")));
  if (!escolhido) return;
  LembrarPastaDoArquivo(dialogo::kRelatorio, *escolhido);
  const std::filesystem::path destino = results::NomeComExtensao(CaminhoDe(*escolhido), "xlsx");
  results::GravarRelatorioXLSX(destino, *cdsComparacao_, complemento_, OrigemDoRelatorio());
  dialogs_.ShowMessage(this,
                       QStringLiteral("Relatório gravado em %1")
                           .arg(QDir::toNativeSeparators(QFile::decodeName(destino.c_str()))));
}

}  // namespace ruz::app
