/*
 * Reads and writes what the window remembers through one QSettings object in INI format, using
 * keys grouped under prefixes such as "Escolhas/", "Colunas" and "Dialogos/". Each read checks the
 * stored value and keeps the default from Escolhas, or leaves the entry out, when the value is
 * missing or malformed. Each write calls sync right away, so the file on disk holds the change
 * without waiting for the object to be destroyed.
 */
#include "app/configuracoes.h"

#include <QStandardPaths>

namespace ruz::app {
namespace {

const QString kEscolhas = QStringLiteral("Escolhas/");
const QString kTipo = kEscolhas + QStringLiteral("tipo");
const QString kBanco = kEscolhas + QStringLiteral("banco");
const QString kPastaXML = kEscolhas + QStringLiteral("pastaXML");
const QString kIncluirProdutos = kEscolhas + QStringLiteral("incluirProdutos");
const QString kLeituraCompleta = kEscolhas + QStringLiteral("leituraCompleta");
const QString kGeometria = QStringLiteral("Janela/geometria");
const QString kColunas = QStringLiteral("Colunas");
const QString kDialogos = QStringLiteral("Dialogos/");

// Wider than any screen: a width beyond it was not written by the window.
constexpr int kLarguraMaxima = 20000;

// Reads the value as text instead of using toBool, so only the exact words "true" and "false"
// count. Anything else, including a missing key or "1", keeps `padrao`.
bool Booleano(const QSettings& settings, const QString& chave, bool padrao) {
  const QString texto = settings.value(chave).toString();
  if (texto == QStringLiteral("true")) return true;
  if (texto == QStringLiteral("false")) return false;
  return padrao;
}

}  // namespace

Configuracoes::Configuracoes(const QString& arquivo) : settings_(arquivo, QSettings::IniFormat) {}

QString Configuracoes::ArquivoPadrao() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/ruziredazo/janela.conf");
}

Escolhas Configuracoes::LerEscolhas() const {
  Escolhas escolhas;
  bool numero = false;
  const int tipo = settings_.value(kTipo).toInt(&numero);
  // Only 0 or 1 replaces the default. A value like "2" or "SAT" leaves tipo at 0.
  if (numero && (tipo == 0 || tipo == 1)) escolhas.tipo = tipo;
  // A missing key keeps kBancoPadrao, but a key that is present and empty gives an empty banco.
  if (settings_.contains(kBanco)) escolhas.banco = settings_.value(kBanco).toString();
  escolhas.pastaXML = settings_.value(kPastaXML).toString();
  escolhas.incluirProdutos = Booleano(settings_, kIncluirProdutos, escolhas.incluirProdutos);
  escolhas.leituraCompleta = Booleano(settings_, kLeituraCompleta, escolhas.leituraCompleta);
  return escolhas;
}

void Configuracoes::GravarEscolhas(const Escolhas& escolhas) {
  settings_.setValue(kTipo, escolhas.tipo);
  settings_.setValue(kBanco, escolhas.banco);
  settings_.setValue(kPastaXML, escolhas.pastaXML);
  settings_.setValue(kIncluirProdutos, escolhas.incluirProdutos);
  settings_.setValue(kLeituraCompleta, escolhas.leituraCompleta);
  settings_.sync();
}

QByteArray Configuracoes::Geometria() const {
  return settings_.value(kGeometria).toByteArray();
}

void Configuracoes::GravarGeometria(const QByteArray& geometria) {
  settings_.setValue(kGeometria, geometria);
  settings_.sync();
}

QMap<QString, int> Configuracoes::LargurasDasColunas() const {
  QMap<QString, int> larguras;
  settings_.beginGroup(kColunas);
  for (const QString& campo : settings_.childKeys()) {
    bool numero = false;
    const int largura = settings_.value(campo).toInt(&numero);
    // Drops widths that are not numbers, are zero or less, or exceed kLarguraMaxima. For example,
    // "abc" and 25000 are both skipped, so the grid uses its own width for those fields.
    if (numero && largura > 0 && largura <= kLarguraMaxima) larguras.insert(campo, largura);
  }
  settings_.endGroup();
  return larguras;
}

void Configuracoes::GravarLargurasDasColunas(const QMap<QString, int>& larguras) {
  // Removes the whole group first, so fields missing from `larguras` lose any width stored
  // earlier.
  settings_.remove(kColunas);
  settings_.beginGroup(kColunas);
  for (auto it = larguras.cbegin(); it != larguras.cend(); ++it) {
    settings_.setValue(it.key(), it.value());
  }
  settings_.endGroup();
  settings_.sync();
}

QString Configuracoes::PastaDoDialogo(const char* nome) const {
  // Each dialog name becomes its own key under "Dialogos/", so each dialog keeps its folder
  // separately.
  return settings_.value(kDialogos + QString::fromLatin1(nome)).toString();
}

void Configuracoes::GravarPastaDoDialogo(const char* nome, const QString& pasta) {
  settings_.setValue(kDialogos + QString::fromLatin1(nome), pasta);
  settings_.sync();
}

void Configuracoes::Esquecer() {
  // Removes every key from this file, so later reads return the defaults.
  settings_.clear();
  settings_.sync();
}

}  // namespace ruz::app
