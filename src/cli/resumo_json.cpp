// The summary for scripts: one JSON object, whose keys kAjuda describes.

#include <string>

#include "base/format_settings.h"
#include "cli/json.h"
#include "cli/resumo.h"

namespace ruz::cli {
namespace {

// The version of the object's form, raised when a key changes meaning or goes away.
constexpr int kFormato = 1;

// Money as a decimal text with two places and a point: "1234.50", "-0.01".
std::string Decimal(base::Currency valor) {
  // The sign is handled apart from the digits because / and % truncate toward zero. For -1 cent,
  // -1/100 would be 0 and the minus would be lost. Worked through: -1 gives absoluto 1, fracao "1"
  // padded to "01", so "-0.01". 123450 gives "1234.50".
  const std::int64_t centavos = Centavos(valor);
  const std::int64_t absoluto = centavos < 0 ? -centavos : centavos;
  const std::string fracao = std::to_string(absoluto % 100);
  return (centavos < 0 ? "-" : "") + std::to_string(absoluto / 100) + "." +
         (fracao.size() < 2 ? "0" : "") + fracao;
}

// These are the keys of the "categorias" object. A value outside the listed cases gives an empty
// key.
std::string_view CodigoDaCategoria(analise::Categoria categoria) {
  switch (categoria) {
    case analise::Categoria::Inutilizada:
      return "inutilizada";
    case analise::Categoria::SoNoBanco:
      return "soNoBanco";
    case analise::Categoria::SoNoXML:
      return "soNoXML";
    case analise::Categoria::SituacaoDiferente:
      return "situacaoDiferente";
    case analise::Categoria::ValorDiferente:
      return "valorDiferente";
    case analise::Categoria::SemChaveNoBanco:
      return "semChaveNoBanco";
    case analise::Categoria::Conferido:
      return "conferido";
  }
  return {};
}

// An absent path becomes JSON null, otherwise its native string.
std::optional<std::string> Caminho(const std::optional<std::filesystem::path>& caminho) {
  if (!caminho) return std::nullopt;
  return caminho->string();
}

// For a backup, only "backup" and "tipo" are non-null, and "tipo" comes from resumo.tipo, the kind
// the backup's keys tell. Every other input goes through seProcessou, which gives nullopt for a
// backup. "itens" follows the same rule by hand because it is a boolean, not a text.
void Entrada(const Opcoes& opcoes, const ResumoFinal& resumo, EscritorJSON& json) {
  const bool backup = opcoes.carregarBackup.has_value();
  const auto seProcessou = [backup](std::string texto) -> std::optional<std::string> {
    if (backup) return std::nullopt;
    return texto;
  };
  json.Chave("entrada").AbrirObjeto();
  json.Chave("banco").TextoOuNulo(seProcessou(opcoes.banco));
  json.Chave("pasta").TextoOuNulo(seProcessou(opcoes.pastaXML));
  json.Chave("backup").TextoOuNulo(opcoes.carregarBackup);
  json.Chave("tipo").Texto(resumo.tipo == analise::TipoDeDocumento::SAT ? "sat" : "nfce");
  json.Chave("modo").TextoOuNulo(
      seProcessou(opcoes.modo == engine::ModoLeitura::Completa ? "completo" : "classico"));
  json.Chave("inicio").TextoOuNulo(
      seProcessou(base::FormatDateTime("yyyy-MM-dd", opcoes.dataInicial)));
  json.Chave("fim").TextoOuNulo(seProcessou(base::FormatDateTime("yyyy-MM-dd", opcoes.dataFinal)));
  if (backup) {
    json.Chave("itens").Nulo();
  } else {
    json.Chave("itens").Logico(opcoes.incluirProdutos);
  }
  json.FecharObjeto();
}

// These keys are shared by each category and by "total". Money goes out as Decimal text, not as a
// JSON number.
void Totais(const analise::TotaisDaCategoria& totais, EscritorJSON& json) {
  json.Chave("documentos").Inteiro(static_cast<std::int64_t>(totais.documentos));
  json.Chave("linhas").Inteiro(static_cast<std::int64_t>(totais.linhas));
  json.Chave("valorXML").Texto(Decimal(totais.valorXML));
  json.Chave("valorBanco").Texto(Decimal(totais.valorBanco));
  json.Chave("valorBancoInutilizado").Texto(Decimal(totais.valorBancoInut));
}

// The categories come in the order of analise::kCategorias, which kAjuda documents. "total" is a
// sibling of "categorias", built from resumo.geral.
void Categorias(const ResumoFinal& resumo, EscritorJSON& json) {
  json.Chave("categorias").AbrirObjeto();
  for (const analise::Categoria categoria : analise::kCategorias) {
    json.Chave(CodigoDaCategoria(categoria)).AbrirObjeto();
    json.Chave("nome").Texto(analise::NomeDaCategoria(categoria));
    Totais(resumo.resumo.Da(categoria), json);
    json.FecharObjeto();
  }
  json.FecharObjeto();
  json.Chave("total").AbrirObjeto();
  Totais(resumo.resumo.geral, json);
  json.FecharObjeto();
}

// The list holds at most kFaixasListadas ranges, and faixasNaoListadas counts the rest. With 13
// ranges, the list has 10 and faixasNaoListadas is 3. It never goes below zero because listadas is
// at most faixas.size().
void Serie(const analise::LacunasDaSerie& serie, EscritorJSON& json) {
  json.AbrirObjeto();
  json.Chave("serie").Inteiro(serie.serie);
  json.Chave("menor").Inteiro(serie.menor);
  json.Chave("maior").Inteiro(serie.maior);
  json.Chave("suspeita").Logico(serie.suspeita);
  json.Chave("faixas").Inteiro(static_cast<std::int64_t>(serie.faixas.size()));
  json.Chave("numeros").Inteiro(serie.NumerosAusentes());
  json.Chave("lista").AbrirLista();
  const std::size_t listadas = std::min(serie.faixas.size(), kFaixasListadas);
  for (std::size_t i = 0; i < listadas; ++i) {
    const analise::FaixaAusente& faixa = serie.faixas[i];
    json.AbrirObjeto();
    json.Chave("primeiro").Inteiro(faixa.primeiro);
    json.Chave("ultimo").Inteiro(faixa.ultimo);
    json.Chave("quantidade").Inteiro(faixa.Quantidade());
    json.Chave("texto").Texto(analise::DescreverFaixa(faixa));
    json.FecharObjeto();
  }
  json.FecharLista();
  json.Chave("faixasNaoListadas")
      .Inteiro(static_cast<std::int64_t>(serie.faixas.size() - listadas));
  json.FecharObjeto();
}

void Lacunas(const analise::LacunasDeNumeracao& lacunas, EscritorJSON& json) {
  json.Chave("lacunas").AbrirObjeto();
  json.Chave("faixas").Inteiro(static_cast<std::int64_t>(lacunas.Faixas()));
  json.Chave("numeros").Inteiro(lacunas.NumerosAusentes());
  json.Chave("seriesSuspeitas").Inteiro(static_cast<std::int64_t>(lacunas.SeriesSuspeitas()));
  json.Chave("numerosSemSerie").Inteiro(static_cast<std::int64_t>(lacunas.numerosSemSerie));
  json.Chave("series").AbrirLista();
  for (const analise::LacunasDaSerie& serie : lacunas.series) Serie(serie, json);
  json.FecharLista();
  json.FecharObjeto();
}

// "total" is the summary's own count, while porTipo has one key per kind index, zeros included.
// That way scripts always find every kind.
void Ocorrencias(const ResumoFinal& resumo, EscritorJSON& json) {
  json.Chave("ocorrencias").AbrirObjeto();
  json.Chave("total").Inteiro(static_cast<std::int64_t>(resumo.resumo.ocorrencias));
  json.Chave("porTipo").AbrirObjeto();
  for (std::size_t i = 0; i < kTiposDeOcorrencia; ++i) {
    json.Chave(table::CodigoDoTipo(static_cast<table::TipoOcorrencia>(i)))
        .Inteiro(static_cast<std::int64_t>(resumo.ocorrencias[i]));
  }
  json.FecharObjeto();
  json.FecharObjeto();
}

// A file that was not written is null.
void Arquivos(const ArquivosDeSaida& arquivos, EscritorJSON& json) {
  json.Chave("arquivos").AbrirObjeto();
  json.Chave("csv").TextoOuNulo(Caminho(arquivos.csv));
  json.Chave("backup").TextoOuNulo(Caminho(arquivos.backup));
  json.Chave("ocorrencias").TextoOuNulo(Caminho(arquivos.ocorrencias));
  json.Chave("relatorio").TextoOuNulo(Caminho(arquivos.relatorio));
  json.FecharObjeto();
}

}  // namespace

// The keys are written in a fixed order, and every key is present in both origins. The closing
// newline puts exactly one object on each line of output.
void EscreverResumoJSON(const Opcoes& opcoes, const ResumoFinal& resumo, std::ostream& saida) {
  EscritorJSON json(saida);
  json.AbrirObjeto();
  json.Chave("formato").Inteiro(kFormato);
  json.Chave("status").Inteiro(resumo.status);
  // The origin depends only on whether a backup was named.
  json.Chave("origem").Texto(opcoes.carregarBackup ? "backup" : "processamento");
  Entrada(opcoes, resumo, json);
  Categorias(resumo, json);
  Lacunas(resumo.lacunas, json);
  Ocorrencias(resumo, json);
  json.Chave("cuponsDeCancelamento")
      .Inteiro(static_cast<std::int64_t>(resumo.cuponsDeCancelamento));
  json.Chave("semDocumentosDoTipo").Logico(resumo.semDocumentosDoTipo);
  json.Chave("consultasComFalha").Inteiro(resumo.consultasComFalha);
  Arquivos(resumo.arquivos, json);
  json.FecharObjeto();
  saida << "\n";
}

}  // namespace ruz::cli
