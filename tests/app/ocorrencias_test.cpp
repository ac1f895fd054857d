// The findings of a complete reading in the window: their count on the button that opens their
// list, the list itself (not modal, sorted by any column), and whose findings they are after a
// run and after a backup load.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <set>

#include "apoio_janela.h"
#include "app/main_window.h"
#include "app/ocorrencias_janela.h"
#include "results/backup.h"
#include "table/tabelas.h"

namespace ruz::app {
namespace {

using namespace teste;
using C = table::CamposComparacao;
using table::Ocorrencia;
using table::TipoOcorrencia;

QDate DataDe(base::DateTime valor) {
  const auto partes = valor.Decode();
  return QDate(partes.year, partes.month, partes.day);
}

// Findings whose kinds, files, keys, numbers and texts each sort in another order than the one
// they come in; the numbers sort differently as numbers and as text.
const std::vector<Ocorrencia> kOcorrencias = {
    {TipoOcorrencia::Homologacao, "b/2.xml", "35240312345678000199650010000000101000000109", 10,
     "NFC-e emitida em homologação"},
    {TipoOcorrencia::ArquivoIlegivel, "mar/a.xml", "", std::nullopt, "XML malformado"},
    {TipoOcorrencia::ChaveRepetida, "c/3.xml", "35240312345678000199650010000000091000000092", 9,
     "Chave também em b/2.xml"},
    {TipoOcorrencia::SemDocumento, "Cancelados/x.xml",
     "35240312345678000199650010000001001000001003", 100, "Evento de cancelamento sem documento"},
};

class OcorrenciasTest : public ::testing::Test {
 protected:
  OcorrenciasTest()
      : pasta_("ocorrencias"), form_(dialogos_, RegionalSettings::BrazilianPortuguese()) {
    form_.show();
  }

  // A backup of one row with `ocorrencias`, as a complete reading saves it.
  QString Backup(const char* nome, const std::vector<Ocorrencia>& ocorrencias) {
    const auto tabela = table::NovaTabelaComparacao();
    tabela->Create();
    tabela->Append();
    tabela->FieldAt(C::NumeroNotaBanco).SetInteger(1001);
    tabela->Post();
    const fs::path arquivo = pasta_ / nome;
    results::SalvarBackup(*tabela, {ocorrencias, {}}, arquivo);
    return Texto(arquivo);
  }

  void Carregar(const QString& backup) {
    dialogos_.arquivos = {backup};
    Controle<QPushButton>(form_, "btnCarrBackup")->click();
  }

  QPushButton* Botao() { return Controle<QPushButton>(form_, "btnOcorrencias"); }

  // Opens the list with its button and returns its table.
  QTableView* Abrir() {
    Botao()->click();
    auto* lista = form_.findChild<OcorrenciasViewer*>("dlgOcorrencias");
    EXPECT_NE(lista, nullptr);
    if (lista == nullptr) return nullptr;
    EXPECT_TRUE(lista->isVisible());
    return lista->Tabela();
  }

  // The cells of a column from top to bottom, as the list shows them.
  static QList<QVariant> Coluna(const QTableView& tabela, int coluna) {
    QList<QVariant> valores;
    for (int linha = 0; linha < tabela.model()->rowCount(); ++linha) {
      valores << tabela.model()->index(linha, coluna).data();
    }
    return valores;
  }

  static void ConferirLinhas(const QTableView& tabela, const std::vector<Ocorrencia>& esperadas) {
    ASSERT_EQ(tabela.model()->rowCount(), int(esperadas.size()));
    for (int linha = 0; linha < int(esperadas.size()); ++linha) {
      const Ocorrencia& o = esperadas[std::size_t(linha)];
      const auto celula = [&](int coluna) { return tabela.model()->index(linha, coluna).data(); };
      EXPECT_EQ(celula(OcorrenciasModel::kTipo).toString().toStdString(),
                table::NomeDoTipo(o.tipo));
      EXPECT_EQ(celula(OcorrenciasModel::kArquivo).toString().toStdString(), o.arquivo);
      EXPECT_EQ(celula(OcorrenciasModel::kChave).toString().toStdString(), o.chave);
      EXPECT_EQ(celula(OcorrenciasModel::kNumero), o.numero ? QVariant(*o.numero) : QVariant());
      EXPECT_EQ(celula(OcorrenciasModel::kTexto).toString().toStdString(), o.texto);
    }
  }

  PastaTemporaria pasta_;
  DialogosDeTeste dialogos_;
  TForm1 form_;
};

TEST_F(OcorrenciasTest, ACompleteReadingListsItsFindingsWithTheirCount) {
  EXPECT_EQ(Botao()->text(), "Ocorrências (0)");
  const LojaGerada& gerada = LojaDoMes();
  form_.PrepararConsulta(engine::TipoXML::NFCe, Texto(gerada.arquivos.banco),
                         Texto(gerada.arquivos.pastaNFCe), DataDe(gerada.loja.inicio),
                         DataDe(gerada.loja.fim));
  QSignalSpy concluida(&form_, &TForm1::ReconciliacaoConcluida);
  Controle<QPushButton>(form_, "btnProcessar")->click();
  ASSERT_TRUE(concluida.wait(120000));
  ASSERT_EQ(dialogos_.Mensagens(), QStringList{"Finalizado!"});

  const std::vector<Ocorrencia>& achadas = form_.Complemento().ocorrencias;
  // The real month's broken file and its document written in two files.
  ASSERT_EQ(achadas.size(), 2u);
  std::set<TipoOcorrencia> tipos;
  for (const Ocorrencia& achada : achadas) tipos.insert(achada.tipo);
  EXPECT_EQ(tipos, (std::set<TipoOcorrencia>{TipoOcorrencia::ArquivoIlegivel,
                                             TipoOcorrencia::ChaveRepetida}));
  EXPECT_EQ(Botao()->text(), QStringLiteral("Ocorrências (%1)").arg(achadas.size()));
  QTableView* tabela = Abrir();
  ASSERT_NE(tabela, nullptr);
  ConferirLinhas(*tabela, achadas);
  const auto* lista = Controle<OcorrenciasViewer>(form_, "dlgOcorrencias");
  EXPECT_TRUE(Controle<QLabel>(*lista, "lbOcorrenciasQuantidade")
                  ->text()
                  .startsWith(QStringLiteral("%1 ocorrências").arg(achadas.size())));
  // Not modal: the window takes its clicks while the list is open.
  EXPECT_FALSE(lista->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(Controle<QPushButton>(form_, "btnProcessar")->isEnabled());

  // A classic reading has none: the open list follows.
  Controle<QCheckBox>(form_, "chkLeituraCompleta")->setChecked(false);
  Controle<QPushButton>(form_, "btnProcessar")->click();
  ASSERT_TRUE(concluida.wait(120000));
  EXPECT_TRUE(form_.Complemento().ocorrencias.empty());
  EXPECT_EQ(Botao()->text(), "Ocorrências (0)");
  EXPECT_EQ(tabela->model()->rowCount(), 0);
}

TEST_F(OcorrenciasTest, EveryColumnSortsByAClickOnItsHeading) {
  Carregar(Backup("quatro.xml", kOcorrencias));
  QTableView* tabela = Abrir();
  ASSERT_NE(tabela, nullptr);
  // In the reading's order until a heading is clicked.
  ConferirLinhas(*tabela, kOcorrencias);

  const auto texto = [](const QVariant& a, const QVariant& b) {
    return a.toString().localeAwareCompare(b.toString()) < 0;
  };
  const auto numero = [](const QVariant& a, const QVariant& b) {
    // Findings without a number stay together at one end.
    if (!a.isValid() || !b.isValid()) return a.isValid() && !b.isValid();
    return a.toInt() < b.toInt();
  };
  const struct {
    int coluna;
    std::function<bool(const QVariant&, const QVariant&)> menor;
  } casos[] = {
      {OcorrenciasModel::kTipo, texto},  {OcorrenciasModel::kArquivo, texto},
      {OcorrenciasModel::kChave, texto}, {OcorrenciasModel::kNumero, numero},
      {OcorrenciasModel::kTexto, texto},
  };
  QHeaderView* cabecalho = tabela->horizontalHeader();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.coluna);
    const QPoint titulo(cabecalho->sectionViewportPosition(caso.coluna) + 5,
                        cabecalho->height() / 2);
    for (const Qt::SortOrder ordem : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {}, titulo);
      ASSERT_EQ(cabecalho->sortIndicatorSection(), caso.coluna);
      ASSERT_EQ(cabecalho->sortIndicatorOrder(), ordem);
      QList<QVariant> esperada = Coluna(*tabela, caso.coluna);
      std::stable_sort(esperada.begin(), esperada.end(), caso.menor);
      if (ordem == Qt::DescendingOrder) std::reverse(esperada.begin(), esperada.end());
      EXPECT_EQ(Coluna(*tabela, caso.coluna), esperada);
      // Each row keeps its cells together.
      for (int linha = 0; linha < tabela->model()->rowCount(); ++linha) {
        const QString arquivo =
            tabela->model()->index(linha, OcorrenciasModel::kArquivo).data().toString();
        const auto origem = std::find_if(
            kOcorrencias.begin(), kOcorrencias.end(),
            [&](const Ocorrencia& o) { return QString::fromStdString(o.arquivo) == arquivo; });
        ASSERT_NE(origem, kOcorrencias.end());
        EXPECT_EQ(tabela->model()->index(linha, OcorrenciasModel::kTexto).data().toString(),
                  QString::fromStdString(origem->texto));
      }
    }
  }
  // The numbers as numbers: 9, 10, 100 (as text, 10 and 100 would come before 9).
  QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {},
                    QPoint(cabecalho->sectionViewportPosition(OcorrenciasModel::kNumero) + 5,
                           cabecalho->height() / 2));
  QList<int> numeros;
  for (const QVariant& valor : Coluna(*tabela, OcorrenciasModel::kNumero)) {
    if (valor.isValid()) numeros << valor.toInt();
  }
  if (cabecalho->sortIndicatorOrder() == Qt::DescendingOrder) {
    std::reverse(numeros.begin(), numeros.end());
  }
  EXPECT_EQ(numeros, QList<int>({9, 10, 100}));
}

TEST_F(OcorrenciasTest, AfterABackupLoadTheFindingsAreTheBackups) {
  Carregar(Backup("quatro.xml", kOcorrencias));
  EXPECT_EQ(Botao()->text(), "Ocorrências (4)");
  QTableView* tabela = Abrir();
  ASSERT_NE(tabela, nullptr);
  ConferirLinhas(*tabela, kOcorrencias);

  // Another backup while the list is open: the list follows.
  Carregar(Backup("uma.xml", {kOcorrencias[2]}));
  EXPECT_EQ(Botao()->text(), "Ocorrências (1)");
  ConferirLinhas(*tabela, {kOcorrencias[2]});
  EXPECT_EQ(Controle<QLabel>(form_, "lbOcorrenciasQuantidade")->text().left(13), "1 ocorrência ");

  // A backup that cannot be read leaves no result, and no findings.
  GravarArquivo(pasta_ / "ruim.xml", "<nada/>");
  Carregar(Texto(pasta_ / "ruim.xml"));
  ASSERT_EQ(dialogos_.Mensagens().size(), 1);
  EXPECT_EQ(Botao()->text(), "Ocorrências (0)");
  EXPECT_EQ(tabela->model()->rowCount(), 0);
  EXPECT_TRUE(Controle<QLabel>(form_, "lbOcorrenciasQuantidade")->text().startsWith("Nenhuma"));
}

}  // namespace
}  // namespace ruz::app
