// The grid of the comparison table: columns, formats, footer, filter bar and column filters,
// sorting, incremental search, and how it follows the table.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "apoio_janela.h"
#include "app/comparacao_grid.h"
#include "app/comparacao_model.h"
#include "app/cores_divergencia.h"
#include "app/grid_parts.h"
#include "table/tabelas.h"

namespace ruz::app {
namespace {

using namespace teste;
using C = table::CamposComparacao;
using base::Currency;

struct Linha {
  const char* chave;
  int numeroBanco;  // 0: null
  int numeroXML;    // 0: null
  const char* valorBanco;
  const char* valorXML;
  const char* filtro;
  const char* dataXML;
};

const Linha kLinhas[] = {
    {"35160300000000000000590000000000000000001001", 1001, 1001, "10,5", "10,5", "", "15/03/2016"},
    {"35160300000000000000590000000000000000001002", 1002, 1002, "20", "19,99", "X", "16/03/2016"},
    {"", 1003, 0, "5,25", "", "", ""},
    {"35160300000000000000590000000000000000001010", 0, 1010, "", "7", "X", "17/03/2016"},
    {"35160300000000000000590000000000000000001100", 1100, 1100, "1,75", "1,75", "", "18/03/2016"},
};

class GradeTest : public ::testing::Test {
 protected:
  GradeTest()
      : tabela_(table::NovaTabelaComparacao()),
        grade_(RegionalSettings::BrazilianPortuguese(), DesignScale{}, nullptr) {
    tabela_->Create();
    for (const Linha& linha : kLinhas) {
      tabela_->Append();
      tabela_->FieldAt(C::Chave).SetText(linha.chave);
      if (linha.numeroBanco != 0)
        tabela_->FieldAt(C::NumeroNotaBanco).SetInteger(linha.numeroBanco);
      if (linha.numeroXML != 0) tabela_->FieldAt(C::NumeroNotaXML).SetInteger(linha.numeroXML);
      tabela_->FieldAt(C::ValorBanco).SetText(linha.valorBanco);
      tabela_->FieldAt(C::ValorXML).SetText(linha.valorXML);
      tabela_->FieldAt(C::FiltroCSV).SetText(linha.filtro);
      tabela_->FieldAt(C::DataXML).SetText(linha.dataXML);
      tabela_->Post();
    }
    grade_.resize(900, 300);
    grade_.SetTable(tabela_.get());
    grade_.show();
    QCoreApplication::processEvents();
  }
  ~GradeTest() override { grade_.SetTable(nullptr); }

  QTableView* View() { return grade_.View(); }
  ComparacaoModel* Model() { return grade_.Model(); }
  int Coluna(const char* campo) {
    for (int c = 0; c < Model()->columnCount(); ++c) {
      if (Model()->FieldName(c) == campo) return c;
    }
    ADD_FAILURE() << "sem a coluna " << campo;
    return -1;
  }
  QString Celula(int linha, const char* campo) {
    return Model()->index(linha, Coluna(campo)).data().toString();
  }
  QStringList Coluna(const char* campo, int) {
    QStringList valores;
    for (int r = 0; r < Model()->rowCount(); ++r) valores << Celula(r, campo);
    return valores;
  }
  // Clicks a heading's filter button (it shows under the mouse) and returns the value list.
  QListWidget* AbrirFiltro(const char* campo) {
    FilterHeader* cabecalho = grade_.Header();
    const int coluna = Coluna(campo);
    const QPoint meio(
        cabecalho->sectionViewportPosition(coluna) + cabecalho->sectionSize(coluna) / 2,
        cabecalho->height() / 2);
    // The mouse comes over the heading (the button shows under it).
    QMouseEvent movimento(QEvent::MouseMove, meio, cabecalho->viewport()->mapToGlobal(meio),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cabecalho->viewport(), &movimento);
    const QRect botao = cabecalho->FilterButtonRect(coluna);
    EXPECT_FALSE(botao.isEmpty());
    QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, botao.center());
    QListWidget* lista = nullptr;
    for (auto* aberta : grade_.findChildren<QListWidget*>("filtroColunaValores")) {
      if (aberta->isVisible()) lista = aberta;
    }
    EXPECT_NE(lista, nullptr);
    return lista;
  }
  void Escolher(QListWidget* lista, const QString& texto) {
    const auto itens = lista->findItems(texto, Qt::MatchExactly);
    ASSERT_EQ(itens.size(), 1) << texto.toStdString();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                      lista->visualItemRect(itens[0]).center());
  }

  std::unique_ptr<table::WorkingTable> tabela_;
  ComparacaoGrid grade_;
};

TEST_F(GradeTest, ShowsTheColumnsInDisplayOrderWithTheFieldNamesAndWidths) {
  const QStringList ordem = {
      "Chave",          "NumeroNotaBanco", "NumeroNotaXML",  "ValorBanco",        "ValorXML",
      "ValorBancoInut", "DataCaixa",       "DataBanco",      "DataXML",           "SerieBanco",
      "SerieXML",       "SituacaoBanco",   "SituacaoXML",    "NotaOriginalBanco", "ExistemAmbos",
      "ValoresIguais",  "FiltroCSV",       "SemChaveBanco",  "Codigo_Prod",       "CFOP_Prod",
      "CST_CSOSN",      "Bruto_Prod",      "Acrescimo_Prod", "Desconto_Prod",     "Total_Prod"};
  // The table's fields in their order, then the computed "Divergência"...
  QStringList cabecalhos;
  for (int c = 0; c < Model()->columnCount(); ++c) {
    cabecalhos << Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  EXPECT_EQ(cabecalhos, ordem + QStringList{"Divergência"});
  // ... which the grid shows first, the fields after it in their order.
  QStringList mostrados;
  for (int v = 0; v < grade_.Header()->count(); ++v) {
    mostrados << Model()->FieldName(grade_.Header()->logicalIndex(v));
  }
  EXPECT_EQ(mostrados, QStringList{"Divergência"} + ordem);
  // The design widths, widened where the heading with its sort arrow and filter button needs
  // more room (they used to cut it).
  FilterHeader* cabecalho = grade_.Header();
  const std::pair<const char*, int> larguras[] = {
      {"NumeroNotaBanco", 95}, {"ValorBanco", 81}, {"FiltroCSV", 49}, {"Desconto_Prod", 79}};
  for (const auto& [campo, largura] : larguras) {
    EXPECT_EQ(cabecalho->sectionSize(Coluna(campo)),
              std::max(largura, cabecalho->WidthForHeading(Coluna(campo))))
        << campo;
  }
  const QFontMetrics metricas(View()->font());
  for (int c = 0; c < Model()->columnCount(); ++c) {
    const int texto = metricas.horizontalAdvance(Model()->FieldName(c));
    EXPECT_GE(cabecalho->WidthForHeading(c), texto + 2 * cabecalho->FilterButtonWidth());
    EXPECT_GE(cabecalho->sectionSize(c), cabecalho->WidthForHeading(c))
        << Model()->FieldName(c).toStdString();
  }
  // A column at the default width shows its whole heading; the key column its 44 digits; the
  // divergence column its longest category with the swatch.
  EXPECT_GT(grade_.Header()->sectionSize(Coluna("NotaOriginalBanco")),
            metricas.horizontalAdvance("NotaOriginalBanco"));
  EXPECT_GT(grade_.Header()->sectionSize(0), metricas.horizontalAdvance(QString(44, u'8')));
  EXPECT_GT(grade_.Header()->sectionSize(Coluna("Divergência")),
            metricas.horizontalAdvance("Sem chave no banco") + View()->iconSize().width());
}

TEST_F(GradeTest, ShowsMoneyAndDatesInTheRegionalFormats) {
  EXPECT_EQ(Celula(0, "ValorBanco"), QString::fromUtf8("R$\u00A010,50"));
  EXPECT_EQ(Celula(1, "ValorXML"), QString::fromUtf8("R$\u00A019,99"));
  EXPECT_EQ(Celula(0, "DataXML"), "15/03/2016");
  EXPECT_EQ(Celula(2, "ValorXML"), "");
  EXPECT_EQ(Celula(0, "NumeroNotaBanco"), "1001");
  EXPECT_EQ(Celula(1, "FiltroCSV"), "X");
  // The calculated total of a row without item values is 0.
  EXPECT_EQ(Celula(0, "Total_Prod"), QString::fromUtf8("R$\u00A00,00"));
}

TEST_F(GradeTest, IsReadOnly) {
  const QModelIndex celula = Model()->index(0, Coluna("ValorBanco"));
  EXPECT_FALSE(Model()->flags(celula) & Qt::ItemIsEditable);
  EXPECT_EQ(View()->editTriggers(), QAbstractItemView::NoEditTriggers);
  View()->setCurrentIndex(celula);
  QTest::keyClick(View(), Qt::Key_F2);
  QTest::keyClick(View(), Qt::Key_Delete);
  EXPECT_EQ(tabela_->RowCount(), std::size(kLinhas));
  EXPECT_EQ(tabela_->TextAt(0, C::ValorBanco), "10,5");
}

TEST_F(GradeTest, SumsAndCountsInTheFooterUnderTheirOwnColumns) {
  const auto& valores = Model()->SummaryValues();
  // ValorBanco, ValorXML, count of Chave, ValorBancoInut, Acrescimo, Bruto, Desconto, Total.
  EXPECT_EQ(valores, (std::vector<std::int64_t>{375000, 392400, 4, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Model()->SummaryText(0), QString::fromUtf8("R$\u00A037,50"));
  EXPECT_EQ(Model()->SummaryText(2), "4");

  GridFooter* rodape = grade_.Footer();
  QHeaderView* cabecalho = grade_.Header();
  const auto alinhado = [&](const char* momento) {
    for (std::size_t i = 0; i < ComparacaoModel::Summaries().size(); ++i) {
      const int coluna = ComparacaoModel::ColumnOfSummary(i);
      const QRect celula = rodape->SummaryRect(i);
      if (celula.isEmpty()) continue;
      // A frozen column (the key's count) stands where its heading does over the view's left
      // edge, scrolled or not.
      const bool fixa = ComparacaoGrid::FrozenColumnList().contains(coluna);
      const QHeaderView* titulo = fixa ? grade_.FrozenHeader() : cabecalho;
      const QWidget* celulas = fixa ? grade_.FrozenColumns()->viewport() : View()->viewport();
      const int esquerda =
          celulas->mapTo(&grade_, QPoint(titulo->sectionViewportPosition(coluna), 0)).x();
      EXPECT_EQ(rodape->mapTo(&grade_, celula.topLeft()).x(), esquerda) << momento << " " << i;
      EXPECT_EQ(celula.width(), cabecalho->sectionSize(coluna)) << momento << " " << i;
    }
  };
  alinhado("início");
  cabecalho->resizeSection(Coluna("ValorBanco"), 150);
  alinhado("redimensionada");
  cabecalho->moveSection(cabecalho->visualIndex(Coluna("ValorXML")), 0);
  alinhado("movida");
  View()->horizontalScrollBar()->setValue(View()->horizontalScrollBar()->maximum() / 2);
  QCoreApplication::processEvents();
  alinhado("rolada");
  // The key's count stays in sight with its column.
  EXPECT_FALSE(rodape->SummaryRect(2).isEmpty());
}

TEST_F(GradeTest, TheDivergenceAndTheKeyStayWhileTheOtherColumnsScrollSideways) {
  QTableView* fixas = grade_.FrozenColumns();
  ASSERT_NE(fixas, nullptr);
  EXPECT_TRUE(fixas->isVisible());
  QStringList mostradas;
  for (int v = 0; v < fixas->horizontalHeader()->count(); ++v) {
    const int coluna = fixas->horizontalHeader()->logicalIndex(v);
    if (!fixas->isColumnHidden(coluna)) mostradas << Model()->FieldName(coluna);
  }
  EXPECT_EQ(mostradas, QStringList({"Divergência", "Chave"}));

  grade_.resize(700, 300);
  QCoreApplication::processEvents();
  const QModelIndex chave = Model()->index(1, Coluna("Chave"));
  const QModelIndex numero = Model()->index(1, Coluna("NumeroNotaXML"));
  const auto naGrade = [&](const QTableView* vista, const QModelIndex& celula) {
    return QRect(vista->viewport()->mapTo(&grade_, vista->visualRect(celula).topLeft()),
                 vista->visualRect(celula).size());
  };
  const QRect chaveAntes = naGrade(fixas, chave);
  const QImage imagemAntes = grade_.grab(chaveAntes).toImage();
  const QRect numeroAntes = naGrade(View(), numero);
  const QRect somaAntes = grade_.Footer()->SummaryRect(2);  // the count of keys

  QScrollBar* lateral = View()->horizontalScrollBar();
  ASSERT_GT(lateral->maximum(), 0);
  lateral->setValue(lateral->maximum());
  QCoreApplication::processEvents();
  // The key stays where it was, drawn the same, on top; the others moved by the scroll.
  EXPECT_EQ(naGrade(fixas, chave), chaveAntes);
  EXPECT_EQ(grade_.grab(chaveAntes).toImage(), imagemAntes);
  EXPECT_EQ(grade_.childAt(chaveAntes.center()), fixas->viewport());
  EXPECT_EQ(naGrade(View(), numero), numeroAntes.translated(-lateral->value(), 0));
  EXPECT_EQ(grade_.Footer()->SummaryRect(2), somaAntes);
  // The mirrored bar under the footer moved with it.
  auto* barra = grade_.findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(barra, nullptr);
  EXPECT_EQ(barra->value(), lateral->value());

  // A cell reached from the keyboard comes out from under the frozen columns.
  const QModelIndex logoDepois = Model()->index(1, Coluna("NumeroNotaBanco"));
  View()->setCurrentIndex(logoDepois);
  QCoreApplication::processEvents();
  EXPECT_LT(lateral->value(), lateral->maximum());
  EXPECT_GE(View()->visualRect(logoDepois).left(), fixas->width());
  // The frozen ones scroll the rows only.
  const int antes = lateral->value();
  View()->setCurrentIndex(Model()->index(4, Coluna("Chave")));
  EXPECT_EQ(lateral->value(), antes);
}

TEST_F(GradeTest, EachRowTakesTheColourAndTheNameOfItsCategory) {
  using analise::Categoria;
  const std::vector<Categoria> categorias = {Categoria::Conferido, Categoria::ValorDiferente,
                                             Categoria::SoNoBanco, Categoria::SoNoXML,
                                             Categoria::Conferido};
  Model()->SetCategories(categorias);
  const int divergencia = Coluna("Divergência");
  const auto fundos = FundosDasCategorias(grade_.palette());
  QTableView* fixas = grade_.FrozenColumns();
  const int vazia = Coluna("SerieXML");  // no row has a value there
  View()->scrollTo(Model()->index(0, vazia));
  QCoreApplication::processEvents();
  const QImage imagem = View()->viewport()->grab().toImage();
  for (int linha = 0; linha < Model()->rowCount(); ++linha) {
    SCOPED_TRACE(linha);
    const Categoria categoria = categorias[std::size_t(linha)];
    EXPECT_EQ(Celula(linha, "Divergência").toStdString(), analise::NomeDaCategoria(categoria));
    const QVariant fundo = Model()->index(linha, Coluna("ValorXML")).data(Qt::BackgroundRole);
    if (categoria == Categoria::Conferido) {
      EXPECT_FALSE(fundo.isValid());
      continue;
    }
    const QColor cor = fundos[std::size_t(categoria)];
    EXPECT_EQ(fundo.value<QColor>(), cor);
    EXPECT_FALSE(Model()->index(linha, divergencia).data(Qt::DecorationRole).isNull());
    // Painted so: the right end of a cell with no text in it.
    const QRect celula = View()->visualRect(Model()->index(linha, vazia));
    EXPECT_EQ(imagem.pixelColor(celula.right() - 3, celula.center().y()), cor);
    const QRect fixa = fixas->visualRect(Model()->index(linha, divergencia));
    EXPECT_EQ(fixas->viewport()->grab().toImage().pixelColor(fixa.right() - 3, fixa.center().y()),
              cor);
  }
  // Its value list holds the categories by name, and filters like any column.
  QListWidget* lista = AbrirFiltro("Divergência");
  ASSERT_NE(lista, nullptr);
  QStringList itens;
  for (int i = 3; i < lista->count(); ++i) itens << lista->item(i)->text();
  EXPECT_EQ(itens, QStringList({"Só no banco", "Só no XML", "Valor diferente", "Conferido"}));
  Escolher(lista, "Conferido");
  EXPECT_EQ(grade_.Bar()->Description(), "Divergência = Conferido");
  EXPECT_EQ(Coluna("NumeroNotaXML", 0), QStringList({"1001", "1100"}));
  // Sorted by it, in the categories' order.
  Model()->ClearFilter();
  Model()->sort(divergencia, Qt::AscendingOrder);
  EXPECT_EQ(Coluna("Divergência", 0),
            QStringList({"Só no banco", "Só no XML", "Valor diferente", "Conferido", "Conferido"}));
}

TEST(CoresDasCategoriasTest, ReadOnLightAndDarkPalettesAndNeverLookAlike) {
  const auto luminancia = [](const QColor& cor) {
    const auto canal = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(cor.redF()) + 0.7152 * canal(cor.greenF()) + 0.0722 * canal(cor.blueF());
  };
  const auto contraste = [&](const QColor& a, const QColor& b) {
    const double la = luminancia(a);
    const double lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  const auto distancia = [](const QColor& a, const QColor& b) {
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
  };
  const struct {
    const char* nome;
    QColor base;
    QColor texto;
  } paletas[] = {
      {"clara", Qt::white, Qt::black},
      {"clara acinzentada", QColor(240, 240, 240), QColor(30, 30, 30)},
      {"escura", QColor(42, 42, 42), Qt::white},
      {"preta", Qt::black, QColor(220, 220, 220)},
  };
  for (const auto& paleta : paletas) {
    SCOPED_TRACE(paleta.nome);
    QPalette cores;
    cores.setColor(QPalette::Base, paleta.base);
    cores.setColor(QPalette::Text, paleta.texto);
    const auto fundos = FundosDasCategorias(cores);
    // The banner's amber too.
    EXPECT_GE(contraste(FundoDoAviso(cores), paleta.texto), 4.5);
    EXPECT_GE(distancia(FundoDoAviso(cores), paleta.base), 40);
    for (const analise::Categoria categoria : analise::kCategorias) {
      const QColor& fundo = fundos[std::size_t(categoria)];
      // "Conferido" keeps the grid's own colours; every other category is tinted.
      EXPECT_EQ(fundo.isValid(), categoria != analise::Categoria::Conferido);
      if (!fundo.isValid()) continue;
      EXPECT_GE(contraste(fundo, paleta.texto), 4.5) << analise::NomeDaCategoria(categoria);
      EXPECT_GE(distancia(fundo, paleta.base), 40) << analise::NomeDaCategoria(categoria);
      for (const analise::Categoria outra : analise::kCategorias) {
        const QColor& dela = fundos[std::size_t(outra)];
        if (outra == categoria || !dela.isValid()) continue;
        EXPECT_GE(distancia(fundo, dela), 25)
            << analise::NomeDaCategoria(categoria) << " e " << analise::NomeDaCategoria(outra);
      }
    }
  }
}

TEST_F(GradeTest, FiltersAColumnByOneOfItsValuesInOneClick) {
  auto* barra = grade_.Bar();
  EXPECT_EQ(barra->Description(), "(nenhum)");
  EXPECT_TRUE(barra->isVisible());

  QListWidget* lista = AbrirFiltro("FiltroCSV");
  ASSERT_NE(lista, nullptr);
  QStringList itens;
  for (int i = 0; i < lista->count(); ++i) itens << lista->item(i)->text();
  EXPECT_EQ(itens, QStringList({"(Todos)", "(Vazios)", "(Não vazios)", "X"}));
  Escolher(lista, "X");

  EXPECT_EQ(Model()->rowCount(), 2);
  EXPECT_EQ(Coluna("NumeroNotaXML", 0), QStringList({"1002", "1010"}));
  EXPECT_EQ(barra->Description(), "FiltroCSV = X");
  // The footer follows the rows shown.
  EXPECT_EQ(Model()->SummaryValues()[1], 269900);
  EXPECT_EQ(Model()->SummaryValues()[2], 2);

  // A second column narrows further; "(Vazios)" keeps the rows without a value.
  Escolher(AbrirFiltro("NumeroNotaBanco"), "(Vazios)");
  EXPECT_EQ(Model()->rowCount(), 1);
  EXPECT_EQ(barra->Description(), "NumeroNotaBanco está vazio e FiltroCSV = X");

  // Each criterion is a button of the bar that removes it; "Limpar filtro" removes them all.
  auto* criterio = barra->findChild<QToolButton*>("barraFiltroCriterio0");
  ASSERT_NE(criterio, nullptr);
  criterio->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(barra->Description(), "FiltroCSV = X");
  EXPECT_EQ(Model()->rowCount(), 2);
  Controle<QPushButton>(*barra, "barraFiltroLimpar")->click();
  EXPECT_EQ(Model()->rowCount(), int(std::size(kLinhas)));
  EXPECT_EQ(barra->Description(), "(nenhum)");
  // The filter hides rows from the grid only.
  EXPECT_EQ(tabela_->RowCount(), std::size(kLinhas));
}

TEST_F(GradeTest, TheValueListOffersTheValuesLeftByTheOtherFiltersAndCanBeSearched) {
  Escolher(AbrirFiltro("FiltroCSV"), "X");
  QListWidget* lista = AbrirFiltro("ValorXML");
  QStringList itens;
  for (int i = 3; i < lista->count(); ++i) itens << lista->item(i)->text();
  EXPECT_EQ(itens,
            QStringList({QString::fromUtf8("R$\u00A07,00"), QString::fromUtf8("R$\u00A019,99")}));
  auto* procura = Controle<QLineEdit>(*lista->parentWidget(), "filtroColunaProcura");
  QTest::keyClicks(procura, "19");
  ASSERT_EQ(lista->count(), 4);
  QTest::keyClick(procura, Qt::Key_Return);
  EXPECT_EQ(Model()->rowCount(), 1);
  EXPECT_EQ(Celula(0, "NumeroNotaBanco"), "1002");
}

TEST_F(GradeTest, SortsByClickingAHeading) {
  QHeaderView* cabecalho = grade_.Header();
  const int coluna = Coluna("ValorBanco");
  const QPoint ponto(cabecalho->sectionViewportPosition(coluna) + 5, cabecalho->height() / 2);
  QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, ponto);
  EXPECT_EQ(Coluna("NumeroNotaBanco", 0), QStringList({"", "1100", "1003", "1001", "1002"}));
  QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, ponto);
  EXPECT_EQ(Coluna("NumeroNotaBanco", 0), QStringList({"1002", "1001", "1003", "1100", ""}));
  // Sorting and filtering together; the table keeps its own order.
  Model()->SetCriterion(Coluna("FiltroCSV"),
                        ComparacaoModel::Criterion{ComparacaoModel::Criterion::Kind::Empty, {}});
  EXPECT_EQ(Coluna("NumeroNotaBanco", 0), QStringList({"1001", "1003", "1100"}));
  EXPECT_EQ(tabela_->TextAt(0, C::NumeroNotaBanco), "1001");
}

// Pixels of `area` whose colour is near `cor` (antialiased edges count when close enough).
int PixelsDaCor(const QImage& imagem, const QRect& area, const QColor& cor) {
  int quantos = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor pixel = imagem.pixelColor(x, y);
      if (std::abs(pixel.red() - cor.red()) < 60 && std::abs(pixel.green() - cor.green()) < 60 &&
          std::abs(pixel.blue() - cor.blue()) < 60)
        ++quantos;
    }
  }
  return quantos;
}

TEST_F(GradeTest, DrawsTheFilterArrowUnderTheMouseAndAlwaysOnAFilteredColumn) {
  FilterHeader* cabecalho = grade_.Header();
  const int coluna = Coluna("NumeroNotaXML");
  // Sorted by that column too: its sort arrow and the filter arrow share the heading.
  cabecalho->setSortIndicator(coluna, Qt::AscendingOrder);
  EXPECT_TRUE(cabecalho->FilterButtonRect(coluna).isEmpty());

  const auto passarOMouse = [&](int sobre) {
    const QPoint meio(cabecalho->sectionViewportPosition(sobre) + 5, cabecalho->height() / 2);
    QMouseEvent movimento(QEvent::MouseMove, meio, cabecalho->viewport()->mapToGlobal(meio),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cabecalho->viewport(), &movimento);
  };
  passarOMouse(coluna);
  QRect botao = cabecalho->FilterButtonRect(coluna);
  ASSERT_FALSE(botao.isEmpty());
  QImage imagem = cabecalho->viewport()->grab().toImage();
  EXPECT_GT(PixelsDaCor(imagem, botao, cabecalho->palette().color(QPalette::ButtonText)), 3);

  // Filtered, with the mouse on another column: the arrow stays, highlighted.
  Model()->SetCriterion(coluna, ComparacaoModel::Criterion{ComparacaoModel::Criterion::Kind::Equals,
                                                           std::int32_t{1002}});
  passarOMouse(Coluna("Chave"));
  botao = cabecalho->FilterButtonRect(coluna);
  ASSERT_FALSE(botao.isEmpty());
  imagem = cabecalho->viewport()->grab().toImage();
  EXPECT_GT(PixelsDaCor(imagem, botao, cabecalho->palette().color(QPalette::Highlight)), 3);
  // No arrow on a column that is neither filtered nor under the mouse.
  EXPECT_TRUE(cabecalho->FilterButtonRect(Coluna("ValorXML")).isEmpty());
}

TEST_F(GradeTest, TheFirstHeadingClickAfterAValueListSorts) {
  // As with a real mouse: the value list grabs the mouse as it opens, so the release of the
  // press on the filter button reaches the list, not the heading.
  FilterHeader* cabecalho = grade_.Header();
  const int filtro = Coluna("FiltroCSV");
  const QPoint meio(cabecalho->sectionViewportPosition(filtro) + 5, cabecalho->height() / 2);
  QMouseEvent movimento(QEvent::MouseMove, meio, cabecalho->viewport()->mapToGlobal(meio),
                        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(cabecalho->viewport(), &movimento);
  QTest::mousePress(cabecalho->viewport(), Qt::LeftButton, {},
                    cabecalho->FilterButtonRect(filtro).center());
  QListWidget* lista = nullptr;
  for (auto* aberta : grade_.findChildren<QListWidget*>("filtroColunaValores")) {
    if (aberta->isVisible()) lista = aberta;
  }
  ASSERT_NE(lista, nullptr);
  QTest::mouseRelease(lista->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
  Escolher(lista, "(Todos)");

  const int coluna = Coluna("ValorBanco");
  const QPoint ponto(cabecalho->sectionViewportPosition(coluna) + 5, cabecalho->height() / 2);
  QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, ponto);
  EXPECT_EQ(cabecalho->sortIndicatorSection(), coluna);
  EXPECT_EQ(Coluna("NumeroNotaBanco", 0), QStringList({"", "1100", "1003", "1001", "1002"}));
}

TEST_F(GradeTest, SortsAndFiltersFromTheKeyboard) {
  View()->setFocus();
  View()->setCurrentIndex(Model()->index(0, Coluna("ValorBanco")));
  QTest::keyClick(View(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Coluna("NumeroNotaBanco", 0), QStringList({"", "1100", "1003", "1001", "1002"}));
  QTest::keyClick(View(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Coluna("NumeroNotaBanco", 0), QStringList({"1002", "1001", "1003", "1100", ""}));

  const auto listaAberta = [&]() -> QListWidget* {
    for (auto* lista : grade_.findChildren<QListWidget*>("filtroColunaValores")) {
      if (lista->isVisible()) return lista;
    }
    return nullptr;
  };
  View()->setCurrentIndex(Model()->index(0, Coluna("FiltroCSV")));
  // F4 opens the current column's list; Esc closes it and nothing changes.
  QTest::keyClick(View(), Qt::Key_F4);
  QListWidget* lista = listaAberta();
  ASSERT_NE(lista, nullptr);
  auto* procura = Controle<QLineEdit>(*lista->parentWidget(), "filtroColunaProcura");
  QTest::keyClick(procura, Qt::Key_Escape);
  EXPECT_EQ(listaAberta(), nullptr);
  EXPECT_TRUE(Model()->Filter().empty());

  // Alt+Down opens it too; the arrows move in the list while the search has the keyboard.
  QTest::keyClick(View(), Qt::Key_Down, Qt::AltModifier);
  lista = listaAberta();
  ASSERT_NE(lista, nullptr);
  procura = Controle<QLineEdit>(*lista->parentWidget(), "filtroColunaProcura");
  for (int i = 0; i < 3; ++i) QTest::keyClick(procura, Qt::Key_Down);
  EXPECT_EQ(lista->currentItem()->text(), "X");
  QTest::keyClick(procura, Qt::Key_Return);
  EXPECT_EQ(grade_.Bar()->Description(), "FiltroCSV = X");
  EXPECT_EQ(Model()->rowCount(), 2);
}

TEST_F(GradeTest, TheSearchFieldMovesToTheRowsThatHoldTheText) {
  View()->setCurrentIndex(Model()->index(2, Coluna("Chave")));
  grade_.FocusSearch();
  QLineEdit* procura = grade_.Bar()->Search();
  EXPECT_TRUE(procura->hasFocus());
  // From the current row on; Enter goes to the next one, round to the top.
  QTest::keyClicks(procura, "100");
  EXPECT_EQ(View()->currentIndex().row(), 4);
  EXPECT_EQ(View()->currentIndex().column(), Coluna("Chave"));
  const int seguintes[] = {0, 1, 4};
  for (const int linha : seguintes) {
    QTest::keyClick(procura, Qt::Key_Return);
    EXPECT_EQ(View()->currentIndex().row(), linha);
  }
  // Text no row holds: the current row stays.
  procura->clear();
  QTest::keyClicks(procura, "abc");
  EXPECT_EQ(View()->currentIndex().row(), 4);
  QTest::keyClick(procura, Qt::Key_Escape);
  EXPECT_TRUE(View()->hasFocus());
}

TEST_F(GradeTest, AFooterCellShowsItsWholeNumberHoweverNarrowItsColumn) {
  // A large store's month: the grand total outgrows the column's design width.
  tabela_->First();
  tabela_->Edit();
  tabela_->FieldAt(C::ValorBanco).SetText("1435401,41");
  tabela_->Post();
  QCoreApplication::processEvents();
  GridFooter* rodape = grade_.Footer();
  const QString total = Model()->SummaryText(0);
  ASSERT_EQ(total, QString::fromUtf8("R$\u00A01.435.428,41"));
  const int coluna = ComparacaoModel::ColumnOfSummary(0);
  QHeaderView* cabecalho = grade_.Header();
  const auto cabe = [&](const QFont& fonte) {
    return QFontMetrics(fonte).horizontalAdvance(total) <=
           GridFooter::TextWidthInCell(cabecalho->sectionSize(coluna));
  };
  // The column grew to fit it in the footer's own font.
  EXPECT_GE(cabecalho->sectionSize(coluna), rodape->WidthForSummary(0));
  EXPECT_EQ(rodape->SummaryFont(0), rodape->font());
  EXPECT_TRUE(cabe(rodape->SummaryFont(0)));
  // Narrowed by the user, the number is drawn smaller, whole.
  for (const int largura : {70, 40}) {
    cabecalho->resizeSection(coluna, largura);
    EXPECT_LT(rodape->SummaryFont(0).pointSizeF(), rodape->font().pointSizeF()) << largura;
    EXPECT_TRUE(cabe(rodape->SummaryFont(0))) << largura;
  }
}

TEST_F(GradeTest, TypingMovesToTheNextRowWhoseValueInTheFocusedColumnBeginsWithIt) {
  View()->setFocus();
  View()->setCurrentIndex(Model()->index(0, Coluna("NumeroNotaBanco")));
  QTest::keyClicks(View(), "11");
  EXPECT_EQ(View()->currentIndex().row(), 4);
  EXPECT_EQ(View()->currentIndex().column(), Coluna("NumeroNotaBanco"));
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  QTest::keyClicks(View(), "1003");
  EXPECT_EQ(View()->currentIndex().row(), 2);
}

TEST_F(GradeTest, FollowsTheTableAndKeepsTheCurrentRow) {
  View()->setCurrentIndex(Model()->index(4, 0));
  // A row marked the way the CSV filter marks it, and one it adds.
  tabela_->First();
  tabela_->Next();
  tabela_->Next();
  tabela_->Edit();
  tabela_->FieldAt(C::FiltroCSV).SetText("X");
  tabela_->Post();
  tabela_->Append();
  tabela_->FieldAt(C::NumeroNotaBanco).SetInteger(2000);
  tabela_->FieldAt(C::FiltroCSV).SetText("X");
  tabela_->Post();
  QCoreApplication::processEvents();
  EXPECT_EQ(Model()->rowCount(), int(std::size(kLinhas)) + 1);
  EXPECT_EQ(Celula(2, "FiltroCSV"), "X");
  EXPECT_EQ(Celula(5, "NumeroNotaBanco"), "2000");
  EXPECT_EQ(View()->currentIndex().row(), 4);

  // Detached, it shows nothing and reads nothing; attached again, the table as it is.
  grade_.SetTable(nullptr);
  EXPECT_EQ(Model()->rowCount(), 0);
  EXPECT_EQ(Model()->SummaryValues()[0], 0);
  tabela_->Close();
  tabela_->Create();
  grade_.SetTable(tabela_.get());
  EXPECT_EQ(Model()->rowCount(), 0);
  tabela_->Close();
  EXPECT_EQ(Model()->rowCount(), 0);
}

}  // namespace
}  // namespace ruz::app
