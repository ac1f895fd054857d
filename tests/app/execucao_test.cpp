// "Processar!" in the real window on generated demo stores: the overlay and the enabling rules
// during the run, the grid and its footer afterwards, cancelling, errors, and closing the window
// while the worker runs.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <map>
#include <set>

#include "apoio_janela.h"
#include "app/comparacao_grid.h"
#include "app/comparacao_model.h"
#include "app/main_window.h"
#include "base/processing_log.h"
#include "table/tabelas.h"

namespace ruz::app {
namespace {

using namespace teste;
using C = table::CamposComparacao;

QDate DataDe(base::DateTime valor) {
  const auto partes = valor.Decode();
  return QDate(partes.year, partes.month, partes.day);
}

// The state of the window when a message is shown.
struct Momento {
  QString mensagem;
  bool overlayVisivel;
  bool processarHabilitado;
};

class ExecucaoTest : public ::testing::Test {
 protected:
  ExecucaoTest() : log_("execucao-log"), form_(dialogos_, RegionalSettings::BrazilianPortuguese()) {
    base::DefinirPastaDoLog(log_.Caminho());
    dialogos_.aoMostrar = [this](const QString& mensagem) {
      momentos_.push_back({mensagem, Overlay()->isVisible(),
                           Controle<QPushButton>(form_, "btnProcessar")->isEnabled()});
    };
    form_.show();
  }
  ~ExecucaoTest() override { base::DefinirPastaDoLog({}); }

  QFrame* Overlay() { return Controle<QFrame>(form_, "pnlProgresso"); }
  QString Rotulo() { return Controle<QLabel>(form_, "lbMsgProg")->text(); }
  ComparacaoModel* Grade() { return form_.gridComparacao()->Model(); }

  void Preparar(engine::TipoXML tipo, const LojaGerada& gerada) {
    const auto& arquivos = gerada.arquivos;
    form_.PrepararConsulta(
        tipo, Texto(arquivos.banco),
        Texto(tipo == engine::TipoXML::SAT ? arquivos.pastaSAT : arquivos.pastaNFCe),
        DataDe(gerada.loja.inicio), DataDe(gerada.loja.fim));
  }

  // Clicks "Processar!" and waits for the run's clean-up.
  void ProcessarAteOFim() {
    QSignalSpy concluida(&form_, &TForm1::ReconciliacaoConcluida);
    Controle<QPushButton>(form_, "btnProcessar")->click();
    ASSERT_TRUE(concluida.wait(120000));
  }

  void ExpectIdle() {
    EXPECT_FALSE(Overlay()->isVisible());
    EXPECT_FALSE(form_.ReconciliacaoEmAndamento());
    for (const QWidget* controle : form_.ControlesBloqueaveis()) {
      EXPECT_TRUE(controle->isEnabled()) << controle->objectName().toStdString();
    }
    EXPECT_EQ(Grade()->Table(), &form_.cdsComparacao());
  }

  // A previous result of two rows, to see whether a run keeps it.
  void ResultadoAnterior() {
    auto& tabela = form_.cdsComparacao();
    tabela.Create();
    for (int numero : {7001, 7002}) {
      tabela.Append();
      tabela.FieldAt(C::NumeroNotaBanco).SetInteger(numero);
      tabela.Post();
    }
  }

  PastaTemporaria log_;
  DialogosDeTeste dialogos_;
  std::vector<Momento> momentos_;
  TForm1 form_;
};

// --- A whole run --------------------------------------------------------------------------

// The totals the footer must show, worked out from the store itself: every XML document once
// on the XML side, every sale of the period once on the database side.
struct TotaisDaLoja {
  std::int64_t valorXML = 0;
  std::int64_t valorBanco = 0;  // ValorBanco + ValorBancoInut
  std::size_t linhas = 0;
};

TotaisDaLoja Totais(const demo::LojaDemo& loja, engine::TipoXML tipo) {
  const bool sat = tipo == engine::TipoXML::SAT;
  const auto& documentos = sat ? loja.documentosSAT : loja.documentosNFCe;
  TotaisDaLoja totais;
  std::set<int> numerosComXML;
  for (const demo::DocumentoDemo& documento : documentos) {
    if (!documento.xmlNaPasta) continue;
    totais.valorXML += documento.total.Units();
    numerosComXML.insert(documento.numero);
    ++totais.linhas;
  }
  if (!sat) {
    // One row per voided number, with value 0.
    for (const demo::InutilizacaoDemo& inutilizacao : loja.inutilizacoes) {
      for (int n = inutilizacao.inicial; n <= inutilizacao.final; ++n) numerosComXML.insert(n);
      totais.linhas += std::size_t(inutilizacao.final - inutilizacao.inicial + 1);
    }
  }
  for (const demo::VendaDemo& venda : loja.vendas) {
    if (venda.modelo != (sat ? demo::kModeloSAT : demo::kModeloNFCe)) continue;
    totais.valorBanco += venda.total.Units();
    if (!numerosComXML.contains(venda.numero.value_or(-1))) ++totais.linhas;
  }
  return totais;
}

class ExecucaoCompletaTest : public ExecucaoTest,
                             public ::testing::WithParamInterface<engine::TipoXML> {};

TEST_P(ExecucaoCompletaTest, ShowsTheStoreInTheGridWithItsFooterTotals) {
  const LojaGerada& gerada = LojaPequena();
  Preparar(GetParam(), gerada);
  QSignalSpy concluida(&form_, &TForm1::ReconciliacaoConcluida);
  Controle<QPushButton>(form_, "btnProcessar")->click();

  // During the run: the overlay, the twelve controls disabled, the grid detached.
  EXPECT_TRUE(Overlay()->isVisible());
  for (const QWidget* controle : form_.ControlesBloqueaveis()) EXPECT_FALSE(controle->isEnabled());
  EXPECT_EQ(Grade()->Table(), nullptr);
  EXPECT_EQ(Grade()->rowCount(), 0);
  EXPECT_TRUE(Controle<QPushButton>(form_, "btnCancProc")->isEnabled());
  ASSERT_TRUE(concluida.wait(120000));

  // "Finalizado!" while the overlay was still up and the controls still disabled.
  ASSERT_EQ(momentos_.size(), 1u);
  EXPECT_EQ(momentos_[0].mensagem, "Finalizado!");
  EXPECT_TRUE(momentos_[0].overlayVisivel);
  EXPECT_FALSE(momentos_[0].processarHabilitado);
  ExpectIdle();

  const TotaisDaLoja esperado = Totais(gerada.loja, GetParam());
  const table::WorkingTable& tabela = form_.cdsComparacao();
  EXPECT_EQ(tabela.RowCount(), esperado.linhas);
  EXPECT_EQ(Grade()->rowCount(), int(esperado.linhas));
  const auto& somas = Grade()->SummaryValues();
  EXPECT_EQ(somas[1], esperado.valorXML);               // ValorXML
  EXPECT_EQ(somas[0] + somas[3], esperado.valorBanco);  // ValorBanco + ValorBancoInut
  std::int64_t comChave = 0;
  for (std::size_t r = 0; r < tabela.RowCount(); ++r)
    comChave += tabela.TextAt(r, C::Chave).empty() ? 0 : 1;
  EXPECT_EQ(somas[2], comChave);

  // The grid shows the table's rows in its order, as the table reads them.
  const QTableView* view = form_.gridComparacao()->View();
  for (int r : {0, Grade()->rowCount() - 1}) {
    EXPECT_EQ(view->model()->index(r, 0).data().toString().toStdString(),
              tabela.TextAt(std::size_t(r), C::Chave));
    EXPECT_EQ(view->model()->index(r, 1).data().toString().toStdString(),
              tabela.TextAt(std::size_t(r), C::NumeroNotaBanco));
  }
}

INSTANTIATE_TEST_SUITE_P(Tipos, ExecucaoCompletaTest,
                         ::testing::Values(engine::TipoXML::SAT, engine::TipoXML::NFCe),
                         [](const auto& parametro) {
                           return parametro.param == engine::TipoXML::SAT ? "SAT" : "NFCe";
                         });

// --- Cancel -------------------------------------------------------------------------------

TEST_F(ExecucaoTest, CancelDuringTheMatchingPassKeepsTheRowsMadeSoFar) {
  Preparar(engine::TipoXML::SAT, LojaGrande());
  QSignalSpy concluida(&form_, &TForm1::ReconciliacaoConcluida);
  Controle<QPushButton>(form_, "btnProcessar")->click();
  ASSERT_TRUE(Aguardar([&] {
    return Rotulo() == "Aguarde, Realizando comparação dos XML com o Banco..." &&
           Controle<QProgressBar>(form_, "prb_Andamento")->value() > 0;
  }));
  // The window answers while the worker runs: the click is seen at once.
  Controle<QPushButton>(form_, "btnCancProc")->click();
  EXPECT_TRUE(form_.CancelamentoPedido());
  ASSERT_TRUE(concluida.wait(120000));

  EXPECT_TRUE(dialogos_.chamadas.empty());
  ExpectIdle();
  const std::size_t feitas = form_.cdsComparacao().RowCount();
  const std::size_t completas = Totais(LojaGrande().loja, engine::TipoXML::SAT).linhas;
  EXPECT_GT(feitas, 0u);
  EXPECT_LT(feitas, completas);
  EXPECT_EQ(Grade()->rowCount(), int(feitas));

  // A new run starts from scratch, with the flag cleared.
  ProcessarAteOFim();
  EXPECT_FALSE(form_.CancelamentoPedido());
  EXPECT_EQ(dialogos_.Mensagens(), QStringList{"Finalizado!"});
  EXPECT_EQ(form_.cdsComparacao().RowCount(), completas);
}

// --- Errors -------------------------------------------------------------------------------

TEST_F(ExecucaoTest, AnImportErrorIsShownOverTheOverlayAndKeepsThePreviousResult) {
  ResultadoAnterior();
  PastaTemporaria pasta("erro-importacao");
  fs::create_directories(pasta / "pasta.xml");  // an entry that cannot be read as a file
  Preparar(engine::TipoXML::SAT, LojaPequena());
  Controle<QLineEdit>(form_, "edtPathXML")->setText(Texto(pasta.Caminho()));
  // Classic reading stops at a file it cannot read; complete reading makes it a finding.
  Controle<QCheckBox>(form_, "chkLeituraCompleta")->setChecked(false);
  ProcessarAteOFim();

  ASSERT_EQ(momentos_.size(), 1u);
  EXPECT_TRUE(momentos_[0].mensagem.startsWith("Erro na importação: XML( "))
      << momentos_[0].mensagem.toStdString();
  EXPECT_TRUE(momentos_[0].mensagem.contains("pasta.xml"));
  EXPECT_TRUE(momentos_[0].overlayVisivel);
  ExpectIdle();
  EXPECT_EQ(Grade()->rowCount(), 2);
  EXPECT_EQ(form_.cdsComparacao().TextAt(1, C::NumeroNotaBanco), "7002");
}

TEST_F(ExecucaoTest, ADatabaseErrorIsShownAfterTheCleanUp) {
  PastaTemporaria pasta("erro-banco");
  form_.PrepararConsulta(engine::TipoXML::SAT, Texto(pasta / "nao-existe.fdb"),
                         Texto(pasta.Caminho()), QDate(2024, 3, 1), QDate(2024, 3, 31));
  ProcessarAteOFim();

  ASSERT_EQ(momentos_.size(), 1u);
  EXPECT_NE(momentos_[0].mensagem, "Finalizado!");
  EXPECT_FALSE(momentos_[0].mensagem.isEmpty());
  EXPECT_FALSE(momentos_[0].overlayVisivel);
  EXPECT_TRUE(momentos_[0].processarHabilitado);
  ExpectIdle();
}

// --- Closing the window during a run ------------------------------------------------------

TEST_F(ExecucaoTest, ClosingDuringARunAsksAndWaitsForTheWorkerToStop) {
  Preparar(engine::TipoXML::SAT, LojaGrande());
  QSignalSpy concluida(&form_, &TForm1::ReconciliacaoConcluida);
  Controle<QPushButton>(form_, "btnProcessar")->click();
  // Closed once the matching pass has made rows.
  const auto* barra = Controle<QProgressBar>(form_, "prb_Andamento");
  ASSERT_TRUE(
      Aguardar([&] { return Rotulo().startsWith("Aguarde, Realizando") && barra->value() > 0; }));

  dialogos_.respostas = {true};
  form_.close();
  // Still open until the worker has stopped; a second close asks nothing more.
  EXPECT_TRUE(form_.isVisible());
  EXPECT_TRUE(form_.CancelamentoPedido());
  form_.close();
  ASSERT_TRUE(concluida.wait(120000));
  ASSERT_TRUE(Aguardar([&] { return !form_.isVisible(); }));

  ASSERT_EQ(dialogos_.chamadas.size(), 1u);
  EXPECT_EQ(dialogos_.chamadas[0].tipo, Chamada::Tipo::Pergunta);
  EXPECT_FALSE(form_.ReconciliacaoEmAndamento());
  // The rows the worker made are all there, and the grid shows them again.
  EXPECT_GT(form_.cdsComparacao().RowCount(), 0u);
  EXPECT_EQ(Grade()->rowCount(), int(form_.cdsComparacao().RowCount()));
}

TEST_F(ExecucaoTest, ClosingDuringARunCanBeDeclined) {
  Preparar(engine::TipoXML::SAT, LojaPequena());
  QSignalSpy concluida(&form_, &TForm1::ReconciliacaoConcluida);
  Controle<QPushButton>(form_, "btnProcessar")->click();
  dialogos_.respostas = {false};
  form_.close();
  ASSERT_TRUE(concluida.wait(120000));
  EXPECT_TRUE(form_.isVisible());
  EXPECT_FALSE(form_.CancelamentoPedido());
  EXPECT_EQ(dialogos_.Mensagens(), QStringList{"Finalizado!"});
  // Idle again, it closes without asking.
  form_.close();
  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(dialogos_.DoTipo(Chamada::Tipo::Pergunta).size(), 1u);
}

}  // namespace
}  // namespace ruz::app
