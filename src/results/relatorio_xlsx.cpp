/*
 * Builds the XLSX report of a comparison: a Resumo sheet with the inputs, category totals and
 * counts, then the comparison rows, the numbering gaps and the findings, each as a Lista spread
 * over as many sheets as its rows need. Livro owns the libxlsxwriter workbook in constant-memory
 * mode, so each sheet's rows are written top to bottom, the order every writer here keeps. Every
 * library call goes through Livro::Verificar, which turns an error into ArquivoError naming the
 * destination. GravarRelatorioXLSX runs the analysis first, then writes into the temporary path it
 * is given and closes the workbook last.
 */
#include "results/relatorio_xlsx.h"

#include <xlsxwriter.h>

#include <memory>
#include <string_view>
#include <vector>

#include "analise/analise.h"
#include "base/format_settings.h"
#include "base/text_encoding.h"
#include "results/arquivos.h"

namespace ruz::results {
namespace {

using analise::Categoria;

// The rows of one sheet, its header included.
constexpr lxw_row_t kLinhasPorFolha = LXW_ROW_MAX;
// Day counts below this are dates before 1 March 1900, where a spreadsheet's day numbers part from
// ours (it counts a 29 February 1900 that never was): such dates are written as text.
constexpr double kPrimeiroDiaComum = 61;

// Gives the reason shown after the file name: the two failures of creating a file get Portuguese
// text, any other error the library's own message from lxw_strerror.
std::string Motivo(lxw_error erro) {
  switch (erro) {
    case LXW_ERROR_CREATING_XLSX_FILE:
      return "não foi possível criar o arquivo";
    case LXW_ERROR_CREATING_TMPFILE:
      return "não foi possível criar um arquivo temporário";
    default:
      return lxw_strerror(erro);
  }
}

// The workbook being written and its cell formats. Fails with ArquivoError naming `destino`.
class Livro {
 public:
  // `arquivo` is where the workbook is written and `destino` only the name the messages show; the
  // four formats are made once here and shared by every sheet.
  Livro(const std::filesystem::path& arquivo, const std::filesystem::path& destino)
      : destino_(destino) {
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;  // rows go to disk as they are written
    // Zip64 lets the package go past the size limits of a plain zip, which a large comparison
    // table could reach.
    opcoes.use_zip64 = LXW_TRUE;
    livro_.reset(workbook_new_opt(arquivo.c_str(), &opcoes));
    // A null workbook from workbook_new_opt is reported as lack of memory.
    if (!livro_) throw ErroAoGravar(destino_, "memória insuficiente");
    dinheiro = Formato("#,##0.00");
    data = Formato("dd/mm/yyyy");
    dataHora = Formato("dd/mm/yyyy hh:mm");
    negrito = workbook_add_format(livro_.get());
    format_set_bold(negrito);
  }

  lxw_worksheet* NovaFolha(const std::string& nome) {
    lxw_worksheet* folha = workbook_add_worksheet(livro_.get(), nome.c_str());
    if (folha == nullptr) throw ErroAoGravar(destino_, "não foi possível criar a folha " + nome);
    return folha;
  }

  void Verificar(lxw_error erro) const {
    if (erro != LXW_NO_ERROR) throw ErroAoGravar(destino_, Motivo(erro));
  }

  // An empty text writes no cell, so empty values leave the cell blank.
  void Texto(lxw_worksheet* folha, lxw_row_t linha, lxw_col_t coluna, const std::string& texto,
             lxw_format* formato = nullptr) const {
    if (!texto.empty())
      Verificar(worksheet_write_string(folha, linha, coluna, texto.c_str(), formato));
  }

  void Numero(lxw_worksheet* folha, lxw_row_t linha, lxw_col_t coluna, double numero,
              lxw_format* formato = nullptr) const {
    Verificar(worksheet_write_number(folha, linha, coluna, numero, formato));
  }

  void Data(lxw_worksheet* folha, lxw_row_t linha, lxw_col_t coluna, base::DateTime dia,
            lxw_format* formato) const {
    // A day count of 60 or less becomes dd/MM/yyyy text; from 61 on it is written as the number,
    // shown through `formato`.
    if (dia.Days() < kPrimeiroDiaComum) {
      Texto(folha, linha, coluna, base::FormatDateTime("dd/MM/yyyy", dia));
    } else {
      Numero(folha, linha, coluna, dia.Days(), formato);
    }
  }

  // workbook_close writes the file and frees the workbook even when it fails, so the pointer is
  // released first to keep Liberacao from freeing it a second time; without this call the workbook
  // is freed unwritten.
  void Fechar() { Verificar(workbook_close(livro_.release())); }

  lxw_format* dinheiro = nullptr;
  lxw_format* data = nullptr;
  lxw_format* dataHora = nullptr;
  lxw_format* negrito = nullptr;

 private:
  // A workbook abandoned after a failure is freed without writing it.
  struct Liberacao {
    void operator()(lxw_workbook* livro) const { lxw_workbook_free(livro); }
  };

  lxw_format* Formato(const char* numero) {
    lxw_format* formato = workbook_add_format(livro_.get());
    format_set_num_format(formato, numero);
    return formato;
  }

  std::filesystem::path destino_;
  std::unique_ptr<lxw_workbook, Liberacao> livro_;
};

// A column's header text and its width as worksheet_set_column takes it.
struct Coluna {
  std::string titulo;
  double largura;
};

// A list with a header over as many sheets as its rows need ("Comparação", "Comparação (2)",
// ...), each with the header frozen and an auto-filter over its rows.
class Lista {
 public:
  // The first sheet is opened at once, so a list with no items still gets a sheet with its header.
  Lista(Livro& livro, std::string nome, std::vector<Coluna> colunas)
      : livro_(livro), nome_(std::move(nome)), colunas_(std::move(colunas)) {
    Abrir();
  }

  // The row of the next item, on a new sheet when this one is full.
  lxw_row_t NovaLinha() {
    // linha_ is the last row used, the header being row 0; when the next would be LXW_ROW_MAX,
    // past a sheet's last row, this sheet is finished and a new one opened, so a sheet holds the
    // header and LXW_ROW_MAX - 1 items.
    if (linha_ + 1 == kLinhasPorFolha) {
      Terminar();
      Abrir();
    }
    return ++linha_;
  }

  // The sheet of the row NovaLinha gave last.
  lxw_worksheet* Folha() const { return folha_; }

  // Puts the auto-filter over the rows of the last sheet.
  void Terminar() {
    // The filter spans the header down to linha_ across every column; with no items it covers the
    // header alone. Callers must call it after their last item, since NovaLinha only finishes full
    // sheets.
    livro_.Verificar(
        worksheet_autofilter(folha_, 0, 0, linha_, static_cast<lxw_col_t>(colunas_.size() - 1)));
  }

 private:
  void Abrir() {
    ++folhas_;
    folha_ = livro_.NovaFolha(folhas_ == 1 ? nome_ : nome_ + " (" + std::to_string(folhas_) + ")");
    for (std::size_t i = 0; i < colunas_.size(); ++i) {
      const auto c = static_cast<lxw_col_t>(i);
      livro_.Verificar(worksheet_set_column(folha_, c, c, colunas_[i].largura, nullptr));
    }
    for (std::size_t i = 0; i < colunas_.size(); ++i) {
      livro_.Texto(folha_, 0, static_cast<lxw_col_t>(i), colunas_[i].titulo, livro_.negrito);
    }
    // The header row stays in view while scrolling; linha_ goes back to the header so that
    // NovaLinha's next row is 1.
    worksheet_freeze_panes(folha_, 1, 0);
    linha_ = 0;
  }

  Livro& livro_;
  std::string nome_;
  std::vector<Coluna> colunas_;
  int folhas_ = 0;
  lxw_worksheet* folha_ = nullptr;
  lxw_row_t linha_ = 0;
};

std::string NomeDoTipo(analise::TipoDeDocumento tipo) {
  return tipo == analise::TipoDeDocumento::SAT ? "SAT (CF-e, modelo 59)" : "NFC-e (modelo 65)";
}

// Lays out the sheet with one running row number: rotulo puts a bold label in column 0 of the
// current row, and the helpers after it advance the row once its values are in, keeping rows in
// increasing order.
void EscreverResumo(Livro& livro, const EntradasDoRelatorio& entradas,
                    const analise::Analise& analise) {
  lxw_worksheet* folha = livro.NovaFolha("Resumo");
  livro.Verificar(worksheet_set_column(folha, 0, 0, 30, nullptr));
  livro.Verificar(worksheet_set_column(folha, 1, 5, 18, nullptr));
  lxw_row_t linha = 0;
  const auto rotulo = [&](const std::string& texto) {
    livro.Texto(folha, linha, 0, texto, livro.negrito);
  };
  rotulo("Conferência de XML");
  // Row 1 stays empty between the title and the inputs.
  linha += 2;
  const auto entrada = [&](const std::string& nome, const std::string& valor) {
    rotulo(nome);
    livro.Texto(folha, linha++, 1, valor);
  };
  entrada("Banco de dados", entradas.banco);
  entrada("Pasta dos XML", entradas.pastaXML);
  entrada("Tipo de XML", NomeDoTipo(entradas.tipo));
  rotulo("Período");
  // The start and end of the period share one row, in columns 1 and 2.
  livro.Data(folha, linha, 1, entradas.inicio, livro.data);
  livro.Data(folha, linha++, 2, entradas.fim, livro.data);
  entrada("Leitura", entradas.modoLeitura);
  rotulo("Data da conferência");
  livro.Data(folha, linha++, 1, entradas.execucao, livro.dataHora);

  ++linha;
  // A header row, then one row per category in kCategorias order and a last Total row from
  // resumo.geral; the three value columns take the money format.
  const char* titulos[] = {"Categoria", "Documentos",  "Linhas",
                           "Valor XML", "Valor banco", "Valor banco inutilizado"};
  for (std::size_t i = 0; i < std::size(titulos); ++i)
    livro.Texto(folha, linha, static_cast<lxw_col_t>(i), titulos[i], livro.negrito);
  ++linha;
  const auto totais = [&](const std::string& nome, const analise::TotaisDaCategoria& t) {
    livro.Texto(folha, linha, 0, nome);
    livro.Numero(folha, linha, 1, static_cast<double>(t.documentos));
    livro.Numero(folha, linha, 2, static_cast<double>(t.linhas));
    livro.Numero(folha, linha, 3, t.valorXML.ToDouble(), livro.dinheiro);
    livro.Numero(folha, linha, 4, t.valorBanco.ToDouble(), livro.dinheiro);
    livro.Numero(folha, linha++, 5, t.valorBancoInut.ToDouble(), livro.dinheiro);
  };
  const analise::Resumo& resumo = analise.resumo;
  for (const Categoria categoria : analise::kCategorias) {
    totais(std::string(analise::NomeDaCategoria(categoria)), resumo.Da(categoria));
  }
  totais("Total", resumo.geral);

  // After one empty row, the counts follow, one per row, label in column 0 and number in column 1.
  ++linha;
  const auto contagem = [&](const std::string& nome, double valor) {
    rotulo(nome);
    livro.Numero(folha, linha++, 1, valor);
  };
  contagem("Ocorrências", static_cast<double>(resumo.ocorrencias));
  contagem("Lacunas de numeração", static_cast<double>(resumo.faixasAusentes));
  contagem("Números ausentes", static_cast<double>(resumo.numerosAusentes));
  contagem("Séries suspeitas", static_cast<double>(analise.lacunas.SeriesSuspeitas()));
  contagem("Números sem série conhecida", static_cast<double>(analise.lacunas.numerosSemSerie));
}

// Wide text fields of 44 or more characters get a column of 46; every other field gets 14.
double Largura(const table::FieldDef& campo) {
  if (campo.type == table::FieldType::kWideText && campo.size >= 44) return 46;
  return 14;
}

// Row i of the comparison table is written beside analise.categorias[i], so the analysis must hold
// one category per table row in the same order; the fields take the columns from 1 on.
void EscreverComparacao(Livro& livro, const table::WorkingTable& comparacao,
                        const analise::Analise& analise) {
  const std::vector<table::FieldDef>& campos = comparacao.Fields();
  std::vector<Coluna> colunas = {{"Divergência", 20}};
  for (const table::FieldDef& campo : campos) colunas.push_back({campo.name, Largura(campo)});
  Lista lista(livro, "Comparação", std::move(colunas));
  for (std::size_t posicao = 0; posicao < analise.categorias.size(); ++posicao) {
    const lxw_row_t linha = lista.NovaLinha();
    lxw_worksheet* folha = lista.Folha();
    livro.Texto(folha, linha, 0,
                std::string(analise::NomeDaCategoria(analise.categorias[posicao])));
    for (std::size_t f = 0; f < campos.size(); ++f) {
      const table::Cell cell = comparacao.CellAt(posicao, f);
      const auto coluna = static_cast<lxw_col_t>(f + 1);
      // A cell holding none of integer, text or number writes nothing and stays blank.
      if (const auto* inteiro = std::get_if<std::int32_t>(&cell)) {
        livro.Numero(folha, linha, coluna, *inteiro);
      } else if (const auto* texto = std::get_if<std::string>(&cell)) {
        // Narrow text is held in Windows-1252 and converted, since the workbook takes UTF-8; wide
        // text goes in as it is held.
        livro.Texto(
            folha, linha, coluna,
            campos[f].type == table::FieldType::kNarrowText ? base::Win1252ToUtf8(*texto) : *texto);
      } else if (const auto* numero = std::get_if<double>(&cell)) {
        // The comparison table's other numbers are money.
        if (campos[f].type == table::FieldType::kDate) {
          // Date fields hold day counts as doubles and go through Data, so dates before day 61
          // become text.
          livro.Data(folha, linha, coluna, base::DateTime(*numero), livro.data);
        } else {
          livro.Numero(folha, linha, coluna, *numero, livro.dinheiro);
        }
      }
    }
  }
  lista.Terminar();
}

// Puts a "." before every third digit from the right: 1234567 gives "1234567", then "1234.567" at
// i = 4 and "1.234.567" at i = 1.
std::string Milhares(std::int64_t valor) {
  std::string digitos = std::to_string(valor);
  for (auto i = static_cast<std::ptrdiff_t>(digitos.size()) - 3; i > 0; i -= 3) {
    digitos.insert(static_cast<std::size_t>(i), ".");
  }
  return digitos;
}

// For each series, a suspicious one gets a row over its whole range with Intervalo() as the
// quantity, one with no missing ranges a row with quantity 0, and then each missing range gets its
// own row.
void EscreverLacunas(Livro& livro, const analise::LacunasDeNumeracao& lacunas) {
  Lista lista(
      livro, "Lacunas",
      {{"Série", 12}, {"Primeiro", 12}, {"Último", 12}, {"Quantidade", 12}, {"Observação", 70}});
  const auto linha = [&](std::int64_t serie, std::int64_t primeiro, std::int64_t ultimo,
                         std::int64_t quantidade, const std::string& observacao) {
    const lxw_row_t l = lista.NovaLinha();
    lxw_worksheet* folha = lista.Folha();
    livro.Numero(folha, l, 0, static_cast<double>(serie));
    livro.Numero(folha, l, 1, static_cast<double>(primeiro));
    livro.Numero(folha, l, 2, static_cast<double>(ultimo));
    livro.Numero(folha, l, 3, static_cast<double>(quantidade));
    livro.Texto(folha, l, 4, observacao);
  };
  for (const analise::LacunasDaSerie& serie : lacunas.series) {
    const std::string intervalo = "dos números " + Milhares(serie.menor) + " a " +
                                  Milhares(serie.maior) + " (" + Milhares(serie.Intervalo()) +
                                  " números)";
    if (serie.suspeita) {
      linha(serie.serie, serie.menor, serie.maior, serie.Intervalo(),
            "Intervalo suspeito " + intervalo + ": lacunas não listadas");
    } else if (serie.faixas.empty()) {
      linha(serie.serie, serie.menor, serie.maior, 0, "Sem lacunas " + intervalo);
    }
    for (const analise::FaixaAusente& faixa : serie.faixas) {
      linha(serie.serie, faixa.primeiro, faixa.ultimo, faixa.Quantidade(),
            analise::DescreverFaixa(faixa));
    }
  }
  // The numbers without a series share one last row with only the count and the note, the series
  // and range columns left blank.
  if (lacunas.numerosSemSerie > 0) {
    const lxw_row_t l = lista.NovaLinha();
    livro.Numero(lista.Folha(), l, 3, static_cast<double>(lacunas.numerosSemSerie));
    livro.Texto(lista.Folha(), l, 4,
                "Números de vendas sem chave, de série desconhecida (a loja não tem uma série "
                "única): fora das lacunas");
  }
  lista.Terminar();
}

void EscreverOcorrencias(Livro& livro, const table::ComplementoDaComparacao& complemento) {
  Lista lista(livro, "Ocorrências",
              {{"Tipo", 26}, {"Arquivo", 50}, {"Chave", 46}, {"Número", 12}, {"Descrição", 80}});
  for (const table::Ocorrencia& ocorrencia : complemento.ocorrencias) {
    const lxw_row_t l = lista.NovaLinha();
    lxw_worksheet* folha = lista.Folha();
    livro.Texto(folha, l, 0, std::string(table::NomeDoTipo(ocorrencia.tipo)));
    livro.Texto(folha, l, 1, ocorrencia.arquivo);
    livro.Texto(folha, l, 2, ocorrencia.chave);
    // An absent number leaves column 3 blank.
    if (ocorrencia.numero) livro.Numero(folha, l, 3, *ocorrencia.numero);
    livro.Texto(folha, l, 4, ocorrencia.texto);
  }
  lista.Terminar();
}

}  // namespace

void GravarRelatorioXLSX(const std::filesystem::path& destino,
                         const table::WorkingTable& comparacao,
                         const table::ComplementoDaComparacao& complemento,
                         const EntradasDoRelatorio& entradas) {
  // The analysis runs before any file is touched, so a failure there writes nothing.
  const analise::Analise analise = analise::Analisar(comparacao, complemento, entradas.tipo);
  GravarArquivoComSeguranca(destino, [&](const std::filesystem::path& temporario) {
    // The workbook is built at the temporary path the callback receives; its sheets appear in the
    // order they are created here, and an exception before Fechar frees the workbook unwritten.
    Livro livro(temporario, destino);
    EscreverResumo(livro, entradas, analise);
    EscreverComparacao(livro, comparacao, analise);
    EscreverLacunas(livro, analise.lacunas);
    EscreverOcorrencias(livro, complemento);
    livro.Fechar();
  });
}

}  // namespace ruz::results
