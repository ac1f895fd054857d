#pragma once

#include <QByteArray>
#include <QMap>
#include <QSettings>
#include <QString>

namespace ruz::app {

// The database field's text when nothing is remembered yet: where the point-of-sale system
// keeps its database on the store's computer.
inline const QString kBancoPadrao = QStringLiteral("C:\\VelmorWin\\Dados\\Velmor.fdb");

// The choices of a reconciliation that the window remembers from one use to the next. The
// period is not among them: each start offers the current month.
struct Escolhas {
  int tipo = 0;  // the index of "Tipo de XML": 0 SAT, 1 NFCe
  QString banco = kBancoPadrao;
  QString pastaXML;
  bool incluirProdutos = false;
  bool leituraCompleta = true;

  friend bool operator==(const Escolhas&, const Escolhas&) = default;
};

// The file dialogs whose last folder is remembered, each on its own.
namespace dialogo {
inline constexpr const char* kBanco = "banco";
inline constexpr const char* kPastaXML = "pastaXML";
inline constexpr const char* kExportarCSV = "exportarCSV";
inline constexpr const char* kFiltroCSV = "filtroCSV";
inline constexpr const char* kSalvarBackup = "salvarBackup";
inline constexpr const char* kCarregarBackup = "carregarBackup";
inline constexpr const char* kRelatorio = "relatorio";
}  // namespace dialogo

// What the window remembers, in an INI file of its own. The default file sits beside the
// program's settings file (ruziredazo.conf, whose db_user= and db_password= lines the database
// layer reads), so that file is never rewritten by the window. A value that is missing or makes
// no sense (edited by hand) counts as not remembered.
class Configuracoes {
 public:
  explicit Configuracoes(const QString& arquivo);

  // $XDG_CONFIG_HOME/ruziredazo/janela.conf (~/.config when the variable is not set).
  static QString ArquivoPadrao();
  QString Arquivo() const { return settings_.fileName(); }

  Escolhas LerEscolhas() const;
  void GravarEscolhas(const Escolhas& escolhas);

  // The window's place, size and state, as QWidget::saveGeometry gives them; empty when none.
  QByteArray Geometria() const;
  void GravarGeometria(const QByteArray& geometria);

  // The width of each grid column the user has seen, by field name.
  QMap<QString, int> LargurasDasColunas() const;
  void GravarLargurasDasColunas(const QMap<QString, int>& larguras);

  // The folder a file dialog last opened a file or folder in; empty when none.
  QString PastaDoDialogo(const char* nome) const;
  void GravarPastaDoDialogo(const char* nome, const QString& pasta);

  // Forgets everything: the next start looks like the first one.
  void Esquecer();

 private:
  mutable QSettings settings_;
};

}  // namespace ruz::app
