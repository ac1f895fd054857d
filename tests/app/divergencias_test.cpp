// What is wrong at a glance in the real window: the rows of a generated store coloured by their
// divergence category, the summary over the grid and its filters, the banner of a partial or
// previous result, the numbering gaps and the workbook report.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <map>
#include <set>

#include "analise/analise.h"
#include "analise/comparacao_de_teste.h"
#include "apoio_janela.h"
#include "app/comparacao_grid.h"
#include "app/comparacao_model.h"
#include "app/cores_divergencia.h"
#include "app/grid_parts.h"
#include "app/main_window.h"
#include "app/origem_do_resultado.h"
#include "app/painel_resultado.h"
#include "demo/zip_demo.h"
#include "results/backup.h"
#include "support/planilha_de_teste.h"
#include "table/tabelas.h"

namespace ruz::app {
namespace {

using namespace teste;
using analise::Categoria;
using C = table::CamposComparacao;

// Decodes the engine's date-time into its year, month and day fields and drops the time of day, so
// the store's first and last dates can go into the form's date fields.
QDate DataDe(base::DateTime valor) {
  const auto partes = valor.Decode();
  return QDate(partes.year, partes.month, partes.day);
}

// The category's display name as a QString. The tests compare grid text and summary headers
// against it and use it as the trace label for each category.
QString Nome(Categoria categoria) {
  return QString::fromUtf8(analise::NomeDaCategoria(categoria).data());
}

// Each test gets a temporary folder, a DialogosDeTeste that records the messages shown and
// supplies the file names asked for, and a shown TForm1 in Brazilian Portuguese.
class DivergenciasTest : public ::testing::Test {
 protected:
  DivergenciasTest()
      : pasta_("divergencias"), form_(dialogos_, RegionalSettings::BrazilianPortuguese()) {
    // Shown, so that isVisible and the layout's real geometry can be checked.
    form_.show();
  }

  // The model behind the comparison grid. Its rows are the ones left after any filter, so its row
  // count changes as filters are applied.
  ComparacaoModel* Grade() { return form_.gridComparacao()->Model(); }
  PainelResultado* Resultado() { return Controle<PainelResultado>(form_, "pnlResultado"); }
  QTableWidget* Resumo() { return Controle<QTableWidget>(form_, "tabResumo"); }
  QString Rotulo() { return Controle<QLabel>(form_, "lbMsgProg")->text(); }

  // Fills the query as a user would: the database path, the store's SAT or NFC-e folder for the
  // chosen type, and the store's date range.
  void Preparar(engine::TipoXML tipo, const LojaGerada& gerada) {
    form_.PrepararConsulta(
        tipo, Texto(gerada.arquivos.banco),
        Texto(tipo == engine::TipoXML::SAT ? gerada.arquivos.pastaSAT : gerada.arquivos.pastaNFCe),
        DataDe(gerada.loja.inicio), DataDe(gerada.loja.fim));
  }

  // Clicks "Processar!" and waits for the run's clean-up.
  void Processar() {
    // The spy is created before the click so a quick run's signal is not missed; the wait allows
    // up to two minutes.
    QSignalSpy concluida(&form_, &TForm1::ReconciliacaoConcluida);
    Controle<QPushButton>(form_, "btnProcessar")->click();
    ASSERT_TRUE(concluida.wait(120000));
  }

  // The small store's NFC-e documents, reconciled to the end.
  void LojaProcessada() {
    Preparar(engine::TipoXML::NFCe, LojaPequena());
    Processar();
    // A single "Finalizado!" message means the run ended normally and raised no other dialog.
    ASSERT_EQ(dialogos_.Mensagens(), QStringList{"Finalizado!"});
  }

  // The categories of the grid's rows, by name, as the grid shows them now.
  std::multiset<QString> CategoriasMostradas() {
    std::multiset<QString> mostradas;
    // Reads the divergence column's display text for every row the grid shows now. A multiset
    // keeps duplicates, so a count of one name can be compared with the total size.
    const int coluna = ComparacaoModel::DivergenceColumn();
    for (int linha = 0; linha < Grade()->rowCount(); ++linha) {
      mostradas.insert(Grade()->index(linha, coluna).data().toString());
    }
    return mostradas;
  }

  // The summary has one column per category, indexed by the category's enum value. The click lands
  // 4 px inside the section's left edge, at half the header's height, so it hits that section even
  // when the section is narrow.
  void ClicarNaCategoria(Categoria categoria) {
    QHeaderView* titulos = Resumo()->horizontalHeader();
    const int coluna = int(categoria);
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(coluna) + 4, titulos->height() / 2));
  }

  // A fresh analysis of the form's current table and complement, as NFC-e. It is the reference for
  // what the grid, the summary and the report should show.
  analise::Analise AnaliseDaTela() {
    return analise::Analisar(form_.cdsComparacao(), form_.Complemento(),
                             analise::TipoDeDocumento::NFCe);
  }

  // Declaration order is construction order: dialogos_ must exist before form_, which is built
  // with a reference to it.
  PastaTemporaria pasta_;
  DialogosDeTeste dialogos_;
  TForm1 form_;
};

// --- Colours ------------------------------------------------------------------------------

TEST_F(DivergenciasTest, EachRowOfAStoreShowsItsCategoryByNameAndColour) {
  LojaProcessada();
  const table::WorkingTable& tabela = form_.cdsComparacao();
  // Every row of the working table is expected in the grid, since no filter is set yet.
  ASSERT_EQ(Grade()->rowCount(), int(tabela.RowCount()));
  const auto fundos = FundosDasCategorias(form_.gridComparacao()->palette());
  const int coluna = ComparacaoModel::DivergenceColumn();
  std::set<Categoria> vistas;
  for (int linha = 0; linha < Grade()->rowCount(); ++linha) {
    // The grid may order rows differently from the table, so the expected category comes from the
    // table position that this grid row maps to.
    const Categoria esperada = analise::CategoriaDaLinha(tabela, Grade()->PositionOfRow(linha));
    vistas.insert(esperada);
    EXPECT_EQ(Grade()->index(linha, coluna).data().toString(), Nome(esperada)) << linha;
    // Column 3's background must be the colour given to this category by a palette derived from
    // the grid's own palette.
    const QVariant fundo = Grade()->index(linha, 3).data(Qt::BackgroundRole);
    EXPECT_EQ(fundo.value<QColor>(), fundos[std::size_t(esperada)]) << linha;
  }
  // The small store has every case but a situation that differs.
  EXPECT_EQ(vistas, (std::set<Categoria>{Categoria::Inutilizada, Categoria::SoNoBanco,
                                         Categoria::SoNoXML, Categoria::ValorDiferente,
                                         Categoria::SemChaveNoBanco, Categoria::Conferido}));

  // On the screen: a row of each tinted category, in the frozen column. (The grid lays its rows
  // out once the window is back in its event loop.)
  QCoreApplication::processEvents();
  QTableView* vista = form_.gridComparacao()->View();
  QTableView* fixas = form_.gridComparacao()->FrozenColumns();
  // Conferido rows are not tinted, so no colour is sampled for them.
  for (const Categoria categoria : vistas) {
    if (categoria == Categoria::Conferido) continue;
    SCOPED_TRACE(Nome(categoria).toStdString());
    int linha = 0;
    while (Grade()->CategoryOfRow(linha) != categoria) ++linha;
    const QModelIndex celula = Grade()->index(linha, coluna);
    // Scrolling the main view brings the row into the frozen-column view too, which shows the same
    // rows.
    vista->scrollTo(celula);
    QCoreApplication::processEvents();
    const QRect retangulo = fixas->visualRect(celula);
    // The colour is taken from the frozen viewport's grabbed image, so what is checked is what was
    // painted, not what the model returned.
    const QImage imagem = fixas->viewport()->grab().toImage();
    EXPECT_EQ(imagem.pixelColor(retangulo.right() - 2, retangulo.center().y()),
              fundos[std::size_t(categoria)]);
  }
}

// --- Summary ------------------------------------------------------------------------------

TEST_F(DivergenciasTest, TheSummaryCountsEachCategoryAndAClickOnOneFiltersTheGrid) {
  LojaProcessada();
  // Summary rows are: 0, the document count; 1, the XML value; 2, the database value; 3, the value
  // of voided numbers in the database. Money uses the Brazilian format.
  const analise::Analise analise = AnaliseDaTela();
  const RegionalSettings regional = RegionalSettings::BrazilianPortuguese();
  for (const Categoria categoria : analise::kCategorias) {
    SCOPED_TRACE(Nome(categoria).toStdString());
    const analise::TotaisDaCategoria& totais = analise.resumo.Da(categoria);
    const int coluna = int(categoria);
    EXPECT_EQ(Resumo()->horizontalHeaderItem(coluna)->text(), Nome(categoria));
    EXPECT_EQ(Resumo()->item(0, coluna)->text(), QString::number(totais.documentos));
    EXPECT_EQ(Resumo()->item(1, coluna)->text(), regional.FormatMoney(totais.valorXML));
    EXPECT_EQ(Resumo()->item(2, coluna)->text(), regional.FormatMoney(totais.valorBanco));
    EXPECT_EQ(Resumo()->item(3, coluna)->text(), regional.FormatMoney(totais.valorBancoInut));
  }
  // The occurrences button shows its count in parentheses.
  EXPECT_EQ(Controle<QPushButton>(form_, "btnOcorrencias")->text(),
            QStringLiteral("Ocorrências (%1)").arg(analise.resumo.ocorrencias));
  // The first line's count, whole as soon as it is shown.
  auto* contagem = Controle<QLabel>(form_, "lbResumo");
  // Divergent documents are all documents minus the conferred and the voided ones. For example, 50
  // documents with 30 conferred and 5 voided give "50 documentos, 15 com divergência".
  EXPECT_EQ(contagem->text(), QStringLiteral("%1 documentos, %2 com divergência")
                                  .arg(analise.resumo.geral.documentos)
                                  .arg(analise.resumo.geral.documentos -
                                       analise.resumo.Da(Categoria::Conferido).documentos -
                                       analise.resumo.Da(Categoria::Inutilizada).documentos));
  // Not narrower than its size hint, so the count is not cut off.
  EXPECT_GE(contagem->width(), contagem->sizeHint().width());
  // "&de" keeps the ampersand that marks the button's mnemonic letter.
  EXPECT_EQ(Controle<QPushButton>(form_, "btnLacunas")->text(),
            QStringLiteral("Lacunas &de numeração (%1)").arg(analise.resumo.faixasAusentes));

  // The unfiltered row count, used later to check that clearing the filter brings every row back.
  const int todas = Grade()->rowCount();
  auto* barra = form_.gridComparacao()->Bar();
  for (const Categoria categoria : {Categoria::ValorDiferente, Categoria::SoNoBanco}) {
    SCOPED_TRACE(Nome(categoria).toStdString());
    ClicarNaCategoria(categoria);
    // Through the grid's own filter: the bar shows it, the rows are that category's.
    EXPECT_EQ(barra->Description(), QStringLiteral("Divergência = ") + Nome(categoria));
    // The filtered count is compared with the category's row count ("linhas"), not its document
    // count.
    EXPECT_EQ(Grade()->rowCount(), int(analise.resumo.Da(categoria).linhas));
    const auto mostradas = CategoriasMostradas();
    EXPECT_EQ(mostradas.count(Nome(categoria)), mostradas.size());
    // Exactly one summary column stays selected, and it is the clicked category's.
    const QModelIndexList marcada = Resumo()->selectionModel()->selectedColumns();
    ASSERT_EQ(marcada.size(), 1);
    EXPECT_EQ(marcada[0].column(), int(categoria));
  }
  // Clearing the filter restores every row, resets the bar's description and drops the selection
  // in the summary.
  Controle<QPushButton>(form_, "barraFiltroLimpar")->click();
  EXPECT_EQ(Grade()->rowCount(), todas);
  EXPECT_EQ(barra->Description(), "(nenhum)");
  EXPECT_TRUE(Resumo()->selectionModel()->selectedColumns().isEmpty());
}

TEST_F(DivergenciasTest, OnlyDivergencesLeavesOutTheCheckedAndTheVoided) {
  LojaProcessada();
  const analise::Analise analise = AnaliseDaTela();
  auto* somente = Controle<QCheckBox>(form_, "chkSomenteDivergencias");
  const int todas = Grade()->rowCount();
  somente->click();
  // Expected rows are the row counts of every category except Conferido and Inutilizada, summed.
  std::size_t esperadas = 0;
  for (const Categoria categoria : analise::kCategorias) {
    if (categoria != Categoria::Conferido && categoria != Categoria::Inutilizada) {
      esperadas += analise.resumo.Da(categoria).linhas;
    }
  }
  // Guards against an empty expectation, which would let the row check pass on an empty grid.
  ASSERT_GT(esperadas, 0u);
  EXPECT_EQ(Grade()->rowCount(), int(esperadas));
  const auto mostradas = CategoriasMostradas();
  EXPECT_EQ(mostradas.count(Nome(Categoria::Conferido)), 0u);
  EXPECT_EQ(mostradas.count(Nome(Categoria::Inutilizada)), 0u);
  EXPECT_EQ(form_.gridComparacao()->Bar()->Description(), "Divergência: somente divergências");

  // Off again: every row.
  somente->click();
  EXPECT_EQ(Grade()->rowCount(), todas);
  // A category chosen replaces it; "Limpar filtro" unticks it.
  somente->click();
  ClicarNaCategoria(Categoria::SoNoXML);
  EXPECT_FALSE(somente->isChecked());
  somente->click();
  Controle<QPushButton>(form_, "barraFiltroLimpar")->click();
  EXPECT_FALSE(somente->isChecked());
  EXPECT_EQ(Grade()->rowCount(), todas);
}

// Runs on the empty window. Folding hides the table but keeps the summary's first line, and the
// grid grows into the space freed.
TEST_F(DivergenciasTest, TheSummaryFoldsToItsFirstLineAndTheGridTakesTheRoom) {
  auto* recolher = Controle<QToolButton>(form_, "btnResumo");
  QWidget* grade = form_.gridComparacao();
  const int altura = grade->height();
  EXPECT_TRUE(Resumo()->isVisible());
  recolher->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Resumo()->isVisible());
  // The first line stays, with the toggle and the counts.
  EXPECT_TRUE(Controle<QCheckBox>(form_, "chkSomenteDivergencias")->isVisible());
  EXPECT_TRUE(Controle<QPushButton>(form_, "btnLacunas")->isVisible());
  EXPECT_GT(grade->height(), altura);
  recolher->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Resumo()->isVisible());
  // Unfolding gives the grid back exactly its earlier height.
  EXPECT_EQ(grade->height(), altura);
}

// A CSV filter adds a row for each number it lists that no row has: they are analysed too.
TEST_F(DivergenciasTest, TheRowsACsvFilterAddsAreAnalysed) {
  LojaProcessada();
  const std::size_t antes = form_.cdsComparacao().RowCount();
  // The CSV lists two invoice numbers. The row count check below requires that neither matches an
  // existing row.
  GravarArquivo(pasta_ / "notas.csv", "987654;987655");
  dialogos_.arquivos = {Texto(pasta_ / "notas.csv")};
  Controle<QPushButton>(form_, "btnFiltroPorCSV")->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(form_.cdsComparacao().RowCount(), antes + 2);
  ASSERT_EQ(Grade()->rowCount(), int(antes + 2));
  const analise::Analise analise = AnaliseDaTela();
  for (int linha = 0; linha < Grade()->rowCount(); ++linha) {
    // After the rows are added, each grid row's category must match a new analysis at that row's
    // table position, added rows included.
    EXPECT_EQ(Grade()->CategoryOfRow(linha), analise.categorias[Grade()->PositionOfRow(linha)]);
  }
  // The summary is recounted after the rows are added: its SoNoBanco count matches the new
  // analysis.
  EXPECT_EQ(Resumo()->item(0, int(Categoria::SoNoBanco))->text(),
            QString::number(analise.resumo.Da(Categoria::SoNoBanco).documentos));
}

// --- Banner -------------------------------------------------------------------------------

TEST(AvisoDoFimTest, TellsWhatTheGridShowsAfterEachEnding) {
  using engine::CausaDoErro;
  using engine::FimReconciliacao;
  using A = AvisoDoResultado;
  // Each case gives how the run ended, the error cause, the phase label shown at that moment, the
  // banner expected (nullopt means AvisoDoFim gives none) and whether the grid's result is
  // replaced.
  const struct {
    FimReconciliacao fim;
    CausaDoErro causa;
    const char* fase;
    std::optional<A> aviso;
    bool trocado;
  } casos[] = {
      {FimReconciliacao::Finalizado, CausaDoErro::Outra, engine::kMsgVerificandoBanco, A::Nenhum,
       true},
      {FimReconciliacao::Cancelado, CausaDoErro::Outra, engine::kMsgLendoXML,
       A::AnteriorPorCancelamento, false},
      {FimReconciliacao::Cancelado, CausaDoErro::Outra, engine::kMsgComparando,
       A::ParcialNaComparacao, true},
      {FimReconciliacao::Cancelado, CausaDoErro::Outra, engine::kMsgVerificandoBanco,
       A::ParcialNaVarredura, true},
      {FimReconciliacao::ErroImportacao, CausaDoErro::Outra, engine::kMsgLendoXML,
       A::AnteriorPorErro, false},
      // The database could not be opened: nothing changed, the banner says what it said.
      {FimReconciliacao::Erro, CausaDoErro::Outra, engine::kMsgLendoXML, std::nullopt, false},
      // A lost connection gives the previous result back.
      {FimReconciliacao::Erro, CausaDoErro::ConexaoPerdida, engine::kMsgComparando, std::nullopt,
       false},
      {FimReconciliacao::Erro, CausaDoErro::TempoEsgotado, engine::kMsgVerificandoBanco,
       std::nullopt, false},
      {FimReconciliacao::Erro, CausaDoErro::Outra, engine::kMsgVerificandoBanco, A::ParcialPorErro,
       true},
  };
  // Only the ending and the cause are set on the result; both functions also take the phase label.
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.fase) + " " + std::to_string(int(caso.fim)));
    engine::ResultadoReconciliacao resultado;
    resultado.fim = caso.fim;
    resultado.causa = caso.causa;
    EXPECT_EQ(AvisoDoFim(resultado, caso.fase), caso.aviso);
    EXPECT_EQ(ResultadoTrocado(resultado, caso.fase), caso.trocado);
  }
}

// Waits until this process has `arquivo` open: the worker is reading it.
bool Aberto(const fs::path& arquivo) {
  // Checks once, with no waiting: it lists /proc/self/fd, the Linux directory of this process's
  // open descriptors, and compares each link's target with arquivo. Error codes keep the scan from
  // throwing. A descriptor that closes during the scan gives an empty path and no match. An
  // unreadable directory gives false.
  std::error_code erro;
  for (fs::directory_iterator fd("/proc/self/fd", erro), fim; !erro && fd != fim;
       fd.increment(erro)) {
    std::error_code semLink;
    if (fs::read_symlink(fd->path(), semLink) == arquivo) return true;
  }
  return false;
}

TEST_F(DivergenciasTest, ABannerSaysWhenTheResultIsPartialOrThePreviousOneUntilARunFinishes) {
  auto* aviso = Controle<QFrame>(form_, "pnlAviso");
  auto* texto = Controle<QLabel>(form_, "lbAviso");
  EXPECT_FALSE(aviso->isVisible());

  // Cancelled in the matching pass: the rows made so far.
  Preparar(engine::TipoXML::SAT, LojaGrande());
  QSignalSpy concluida(&form_, &TForm1::ReconciliacaoConcluida);
  Controle<QPushButton>(form_, "btnProcessar")->click();
  // Cancels only once the label shows the matching phase and the bar has moved, so the cancel
  // lands inside the comparison pass of the large SAT store.
  ASSERT_TRUE(Aguardar([&] {
    return Rotulo() == QString::fromUtf8(engine::kMsgComparando) &&
           Controle<QProgressBar>(form_, "prb_Andamento")->value() > 0;
  }));
  Controle<QPushButton>(form_, "btnCancProc")->click();
  ASSERT_TRUE(concluida.wait(120000));
  EXPECT_TRUE(aviso->isVisible());
  EXPECT_TRUE(texto->text().startsWith("Resultado parcial")) << texto->text().toStdString();
  EXPECT_TRUE(texto->text().contains("comparação dos XML com o banco"));

  // Stopped by a file the classic reading cannot read: the result before.
  PastaTemporaria ruim("divergencias-ruim");
  // A directory named like an XML file, which the classic reading (full reading off) meets and
  // cannot read as a file.
  fs::create_directories(ruim / "pasta.xml");
  Controle<QLineEdit>(form_, "edtPathXML")->setText(Texto(ruim.Caminho()));
  Controle<QCheckBox>(form_, "chkLeituraCompleta")->setChecked(false);
  // The row count before the failed run. It must not change, because the previous result is kept.
  const std::size_t linhas = form_.cdsComparacao().RowCount();
  Processar();
  EXPECT_EQ(form_.cdsComparacao().RowCount(), linhas);
  EXPECT_TRUE(aviso->isVisible());
  EXPECT_TRUE(texto->text().startsWith("A leitura dos XML parou num erro"))
      << texto->text().toStdString();

  // Cancelled while an archive of the folder is read: the result before too.
  PastaTemporaria lenta("divergencias-zip");
  const fs::path zip = lenta / "demorado.zip";
  std::vector<demo::MembroDemo> membros;
  // Sixteen members of 32 MiB of spaces each make 512 MiB to read, long enough for a cancel to
  // arrive while the archive is still open.
  const std::string grande(32u * 1024 * 1024, ' ');
  for (int i = 0; i < 16; ++i) membros.emplace_back("m" + std::to_string(i) + ".xml", grande);
  demo::GravarZip(zip, membros);
  Controle<QLineEdit>(form_, "edtPathXML")->setText(Texto(lenta.Caminho()));
  Controle<QCheckBox>(form_, "chkLeituraCompleta")->setChecked(true);
  // Drops the earlier emission, so the spy holds only this run's signal.
  concluida.clear();
  Controle<QPushButton>(form_, "btnProcessar")->click();
  // Waits until the worker has the archive open, so the cancel falls inside the archive reading.
  ASSERT_TRUE(Aguardar([&] { return Aberto(zip); }));
  Controle<QPushButton>(form_, "btnCancProc")->click();
  ASSERT_TRUE(concluida.wait(120000));
  EXPECT_EQ(form_.cdsComparacao().RowCount(), linhas);
  EXPECT_TRUE(texto->text().startsWith("O processamento foi cancelado durante a leitura dos XML"))
      << texto->text().toStdString();

  // The next run that finishes takes the banner away.
  Preparar(engine::TipoXML::NFCe, LojaPequena());
  Processar();
  EXPECT_EQ(dialogos_.Mensagens().last(), "Finalizado!");
  // A run that finishes clears the banner left by the runs before it.
  EXPECT_FALSE(aviso->isVisible());
}

// --- Numbering gaps -----------------------------------------------------------------------

TEST_F(DivergenciasTest, TheGapsOfEachSeriesAreListedAndASuspiciousSeriesIsSaidSo) {
  using analise::teste::ChaveNFCe;
  // Series 1: 1001, 1002, 1005 and 1010 seen; series 2: two numbers two million apart.
  std::vector<analise::teste::Linha> linhas;
  // Series 1 spans 1001 to 1010, which is 10 numbers. It misses 1003–1004 (2) and 1006–1009 (4),
  // so it has 2 gaps and 6 missing numbers.
  for (const int numero : {1001, 1002, 1005, 1010}) {
    linhas.push_back({.chave = ChaveNFCe(1, numero),
                      .valorXML = 10,
                      .situacaoXML = "Transmitida",
                      .numeroXML = numero});
  }
  // Series 2 spans about two million numbers with only two seen. The window calls it a suspicious
  // interval and lists no gaps for it, so the button counts only series 1's two gaps.
  for (const int numero : {1, 2000001}) {
    linhas.push_back({.chave = ChaveNFCe(2, numero),
                      .valorXML = 10,
                      .situacaoXML = "Transmitida",
                      .numeroXML = numero});
  }
  const auto tabela = analise::teste::Comparacao(linhas);
  // The table is saved as a backup and loaded through the backup button, so the window gets these
  // rows without a run.
  results::SalvarBackup(*tabela, {}, pasta_ / "lacunas.xml");
  dialogos_.arquivos = {Texto(pasta_ / "lacunas.xml")};
  Controle<QPushButton>(form_, "btnCarrBackup")->click();
  // Loading must raise no message; any messages found are joined into the failure text.
  ASSERT_TRUE(dialogos_.Mensagens().isEmpty()) << dialogos_.Mensagens().join("|").toStdString();

  auto* botao = Controle<QPushButton>(form_, "btnLacunas");
  EXPECT_EQ(botao->text(), "Lacunas &de numeração (2)");
  botao->click();
  // The gaps window is a child of the form found by name. Being non-modal, it stays open while the
  // next run happens.
  auto* janela = form_.findChild<QDialog*>("dlgLacunas");
  ASSERT_NE(janela, nullptr);
  EXPECT_TRUE(janela->isVisible());
  EXPECT_FALSE(janela->isModal());
  auto* arvore = Controle<QTreeWidget>(*janela, "arvLacunas");
  ASSERT_EQ(arvore->topLevelItemCount(), 2);
  const QTreeWidgetItem* primeira = arvore->topLevelItem(0);
  EXPECT_EQ(primeira->text(0), "Série 1");
  // Series ranges use the thousands separator, while the gaps below use an en dash and no
  // separator.
  EXPECT_EQ(primeira->text(1), "1.001 a 1.010 (10 números)");
  EXPECT_EQ(primeira->text(2), "2 lacunas, 6 números ausentes");
  ASSERT_EQ(primeira->childCount(), 2);
  EXPECT_EQ(primeira->child(0)->text(1), QString::fromUtf8("1003–1004 (2 números)"));
  EXPECT_EQ(primeira->child(1)->text(1), QString::fromUtf8("1006–1009 (4 números)"));
  const QTreeWidgetItem* segunda = arvore->topLevelItem(1);
  EXPECT_EQ(segunda->text(0), "Série 2");
  EXPECT_TRUE(segunda->text(2).startsWith("Intervalo suspeito")) << segunda->text(2).toStdString();
  EXPECT_EQ(segunda->childCount(), 0);
  EXPECT_TRUE(Controle<QLabel>(*janela, "lbLacunasResumo")->text().contains("1 série suspeita"));

  // The next result replaces them in the open window.
  LojaProcessada();
  const analise::Analise analise = AnaliseDaTela();
  EXPECT_EQ(arvore->topLevelItemCount(), int(analise.lacunas.series.size()));
  EXPECT_EQ(botao->text(),
            QStringLiteral("Lacunas &de numeração (%1)").arg(analise.resumo.faixasAusentes));
}

// --- Workbook report ----------------------------------------------------------------------

// The value of each cell that holds something by "Sheet!A1", and the sheets by "folhas".
std::map<std::string, std::string> CelulasDaPlanilha(const fs::path& livro, const fs::path& pasta) {
  // Parses the lines returned by LerPlanilha. A "folhas " line gives the sheet names joined by
  // "|". Other lines are split at their first three spaces, and the rest of the line is the value,
  // spaces included.
  std::map<std::string, std::string> celulas;
  for (const std::string& linha : ruz::teste::LerPlanilha(livro, pasta)) {
    if (linha.starts_with("folhas ")) {
      celulas["folhas"] = linha.substr(7);
      continue;
    }
    // "Sheet!A1 kind number-format value"
    const std::size_t tipo = linha.find(' ');
    const std::size_t formato = linha.find(' ', tipo + 1);
    const std::size_t valor = linha.find(' ', formato + 1);
    // Kept only when the first token names a sheet cell and the line has at least three spaces.
    // For example, "Resumo!B5 k f NFC-e (modelo 65)" maps "Resumo!B5" to "NFC-e (modelo 65)".
    if (linha.find('!') < tipo && valor != std::string::npos) {
      celulas[linha.substr(0, tipo)] = linha.substr(valor + 1);
    }
  }
  return celulas;
}

TEST_F(DivergenciasTest, TheReportButtonWritesTheWorkbookOfTheResultShown) {
  auto* botao = Controle<QPushButton>(form_, "btnRelatorio");
  EXPECT_EQ(botao->text(), "Exportar relatório (Excel)");
  // No result yet: it says so and asks for no file.
  botao->click();
  // With nothing to report, one message is shown and no save dialog is asked for.
  ASSERT_EQ(dialogos_.Mensagens().size(), 1);
  EXPECT_TRUE(dialogos_.DoTipo(Chamada::Tipo::Salvar).empty());
  dialogos_.chamadas.clear();

  LojaProcessada();
  // Clears the calls recorded during the run, so only the report's save dialog is counted below.
  dialogos_.chamadas.clear();
  // Asked without an extension, written with ".xlsx".
  dialogos_.arquivos = {Texto(pasta_ / "conferencia")};
  botao->click();
  const auto salvos = dialogos_.DoTipo(Chamada::Tipo::Salvar);
  ASSERT_EQ(salvos.size(), 1u);
  // The save dialog offers only the xlsx filter.
  EXPECT_EQ(salvos[0].filtros, (QList<FileFilter>{{"xlsx", "*.xlsx"}}));
  const fs::path livro = pasta_ / "conferencia.xlsx";
  ASSERT_TRUE(fs::exists(livro));
  // The single message names the path written, extension included.
  EXPECT_EQ(dialogos_.Mensagens(),
            QStringList{QStringLiteral("Relatório gravado em ") + Texto(livro)});

  const auto celulas = CelulasDaPlanilha(livro, pasta_.Caminho());
  // The sheets are written in this order.
  EXPECT_EQ(celulas.at("folhas"), "Resumo|Comparação|Lacunas|Ocorrências");
  // The run's inputs.
  EXPECT_EQ(celulas.at("Resumo!B3"), LojaPequena().arquivos.banco.string());
  EXPECT_EQ(celulas.at("Resumo!B4"), LojaPequena().arquivos.pastaNFCe.string());
  EXPECT_EQ(celulas.at("Resumo!B5"), "NFC-e (modelo 65)");
  EXPECT_EQ(celulas.at("Resumo!B7"), "Completa (subpastas, ZIP e eventos)");
  // The rows in the table's order, each with the category the grid shows.
  const table::WorkingTable& tabela = form_.cdsComparacao();
  const analise::Analise analise = AnaliseDaTela();
  for (std::size_t posicao = 0; posicao < tabela.RowCount(); ++posicao) {
    // Table position p goes to sheet row p + 2; for example, position 0 is "Comparação!A2".
    const std::string linha = std::to_string(posicao + 2);
    EXPECT_EQ(celulas.at("Comparação!A" + linha),
              analise::NomeDaCategoria(analise.categorias[posicao]));
    const std::string chave = tabela.TextAt(posicao, C::Chave);
    // Rows with no key are not checked for column B.
    if (!chave.empty()) {
      EXPECT_EQ(celulas.at("Comparação!B" + linha), chave) << linha;
    }
  }
  // No row beyond the table's last one: with 40 rows, "Comparação!A42" must not exist.
  EXPECT_EQ(celulas.count("Comparação!A" + std::to_string(tabela.RowCount() + 2)), 0u);
}

}  // namespace
}  // namespace ruz::app
