#pragma once

#include <QFrame>
#include <optional>

#include "analise/analise.h"
#include "app/regional_settings.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace ruz::app {

// The summary of the result shown `pnlResumo`, above the grid. Its first line: the button that
// folds it to that line, the count of documents and of divergences, "Somente divergências",
// and the findings' and the numbering gaps' buttons with their counts. Under it, one column per
// divergence category (its colour, as a legend of the grid's rows) with its documents and its
// XML and database totals; a click on a category asks for the grid to show only its rows.
class PainelResumo final : public QFrame {
  Q_OBJECT

 public:
  PainelResumo(const RegionalSettings& settings, QWidget* parent);

  // The summary of a result: its analysis and how many series look suspicious.
  void Mostrar(const analise::Resumo& resumo, std::size_t seriesSuspeitas);
  // What the grid's filter keeps of the "Divergência" column: one category, or only the
  // divergences, or anything.
  void MostrarFiltro(std::optional<analise::Categoria> categoria, bool somenteDivergencias);

  bool Recolhido() const;
  void Recolher(bool recolher);

  QToolButton* BotaoRecolher() const { return recolher_; }
  QPushButton* BotaoOcorrencias() const { return ocorrencias_; }
  QPushButton* BotaoLacunas() const { return lacunas_; }
  QCheckBox* SomenteDivergencias() const { return somenteDivergencias_; }
  QTableWidget* Tabela() const { return tabela_; }

 signals:
  void CategoriaEscolhida(analise::Categoria categoria);
  void SomenteDivergenciasEscolhido(bool somente);
  void OcorrenciasPedidas();
  void LacunasPedidas();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void MontarTabela();
  void ColorirCabecalhos();
  void AjustarAltura();

  RegionalSettings settings_;
  QToolButton* recolher_;
  QLabel* contagem_;
  QCheckBox* somenteDivergencias_;
  QPushButton* ocorrencias_;
  QPushButton* lacunas_;
  QTableWidget* tabela_;
};

}  // namespace ruz::app
