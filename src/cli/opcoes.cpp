/*
 * Parses the argument list into Opcoes in two passes. The first pass matches each argument against
 * the option table, takes its value from "=" or from the next argument, and stores it once per
 * option in a map. The second pass checks that map and converts it. Help and version end the parse
 * as soon as they are met; every problem returns an ErroDeUso carrying the message for the user,
 * and a backup load refuses the processing options instead of reading them.
 */
#include "cli/opcoes.h"

#include <charconv>
#include <map>
#include <string_view>
#include <utility>

namespace ruz::cli {
namespace {

enum class Opcao {
  Banco,
  Xml,
  Tipo,
  Inicio,
  Fim,
  Itens,
  Modo,
  TempoLimite,
  Csv,
  Backup,
  Filtro,
  Ocorrencias,
  Relatorio,
  Resumo,
  CarregarBackup,
  Localidade,
  Ajuda,
  Versao,
};

struct Definicao {
  Opcao opcao;
  // Whether the option takes a value.
  bool temValor;
};

const std::map<std::string_view, Definicao>& Definicoes() {
  // Built on the first call; its string_view keys point to literals, which last for the whole
  // program.
  static const std::map<std::string_view, Definicao> kDefinicoes{
      {"--banco", {Opcao::Banco, true}},
      {"--xml", {Opcao::Xml, true}},
      {"--tipo", {Opcao::Tipo, true}},
      {"--inicio", {Opcao::Inicio, true}},
      {"--fim", {Opcao::Fim, true}},
      {"--itens", {Opcao::Itens, false}},
      {"--modo", {Opcao::Modo, true}},
      {"--ocorrencias", {Opcao::Ocorrencias, true}},
      {"--tempo-limite", {Opcao::TempoLimite, true}},
      {"--csv", {Opcao::Csv, true}},
      {"--backup", {Opcao::Backup, true}},
      {"--filtro", {Opcao::Filtro, true}},
      {"--relatorio", {Opcao::Relatorio, true}},
      {"--resumo", {Opcao::Resumo, true}},
      {"--carregar-backup", {Opcao::CarregarBackup, true}},
      {"--locale", {Opcao::Localidade, true}},
      {"--help", {Opcao::Ajuda, false}},
      {"-h", {Opcao::Ajuda, false}},
      {"--version", {Opcao::Versao, false}},
  };
  return kDefinicoes;
}

// The options of a reconciliation run, which a backup load does without.
constexpr std::pair<const char*, Opcao> kOpcoesDoProcessamento[] = {
    {"--banco", Opcao::Banco}, {"--xml", Opcao::Xml},
    {"--tipo", Opcao::Tipo},   {"--inicio", Opcao::Inicio},
    {"--fim", Opcao::Fim},     {"--itens", Opcao::Itens},
    {"--modo", Opcao::Modo},   {"--tempo-limite", Opcao::TempoLimite},
};

// The options a run may go without.
bool Opcional(Opcao opcao) {
  // The other processing options are required whenever no backup is loaded.
  return opcao == Opcao::Itens || opcao == Opcao::Modo || opcao == Opcao::TempoLimite;
}

std::optional<base::DateTime> LerData(std::string_view texto) {
  const auto numero = [&texto](std::size_t de, std::size_t tamanho) -> std::optional<int> {
    int valor = 0;
    const char* inicio = texto.data() + de;
    const auto [fim, erro] = std::from_chars(inicio, inicio + tamanho, valor);
    // from_chars accepts a leading '-', so the check rejects it: in "2024--1-05" the month "-1"
    // fails. The end check rejects text like "1a".
    if (erro != std::errc() || fim != inicio + tamanho || *inicio == '-') return std::nullopt;
    return valor;
  };
  // Only the exact form AAAA-MM-DD passes; "2024-1-5" fails on its length.
  if (texto.size() != 10 || texto[4] != '-' || texto[7] != '-') return std::nullopt;
  const auto ano = numero(0, 4);
  const auto mes = numero(5, 2);
  const auto dia = numero(8, 2);
  // Dates that IsValidDate refuses are rejected here as well.
  if (!ano || !mes || !dia || !base::DateTime::IsValidDate(*ano, *mes, *dia)) return std::nullopt;
  return base::DateTime::FromDate(*ano, *mes, *dia);
}

}  // namespace

LinhaDeComando LerLinhaDeComando(const std::vector<std::string>& argumentos) {
  std::map<Opcao, std::string> valores;
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    std::string_view argumento = argumentos[i];
    std::optional<std::string> valor;
    // Only long options are split, at the first "=": "--csv=a=b.csv" gives the value "a=b.csv",
    // while "-h=x" is not split and fails as an unknown option.
    if (const auto igual = argumento.find('=');
        argumento.starts_with("--") && igual != argumento.npos) {
      valor = std::string(argumento.substr(igual + 1));
      argumento = argumento.substr(0, igual);
    }
    const auto definicao = Definicoes().find(argumento);
    if (definicao == Definicoes().end()) {
      // A token without a leading dash is reported as a stray argument.
      if (!argumento.starts_with("-")) {
        return ErroDeUso{"argumento inesperado: " + std::string(argumento)};
      }
      return ErroDeUso{"opção desconhecida: " + std::string(argumento)};
    }
    const auto [opcao, temValor] = definicao->second;
    // Help and version return before the rest is read, so "--help --x" shows the help while "--x
    // --help" fails.
    if (opcao == Opcao::Ajuda) return PedidoAjuda{};
    if (opcao == Opcao::Versao) return PedidoVersao{};
    if (temValor && !valor) {
      if (i + 1 >= argumentos.size()) {
        return ErroDeUso{"falta o valor de " + std::string(argumento)};
      }
      // The next argument is taken as the value even if it starts with "-": "--csv --itens" makes
      // "--itens" the CSV name.
      valor = argumentos[++i];
    }
    // A flag given with "=", as in "--itens=1", is refused.
    if (!temValor && valor) {
      return ErroDeUso{std::string(argumento) + " não leva valor"};
    }
    // Flags are stored with an empty value; a second occurrence, as in "--csv a --csv=b", is
    // refused.
    if (!valores.emplace(opcao, valor.value_or("")).second) {
      return ErroDeUso{std::string(argumento) + " foi dado mais de uma vez"};
    }
  }

  Opcoes opcoes;
  const auto tem = [&valores](Opcao opcao) { return valores.contains(opcao); };
  const auto opcional = [&valores](Opcao opcao) -> std::optional<std::string> {
    const auto achado = valores.find(opcao);
    if (achado == valores.end()) return std::nullopt;
    return achado->second;
  };
  opcoes.csv = opcional(Opcao::Csv);
  opcoes.backup = opcional(Opcao::Backup);
  opcoes.filtro = opcional(Opcao::Filtro);
  opcoes.ocorrencias = opcional(Opcao::Ocorrencias);
  opcoes.relatorio = opcional(Opcao::Relatorio);
  opcoes.localidade = opcional(Opcao::Localidade);
  opcoes.carregarBackup = opcional(Opcao::CarregarBackup);

  // Without --resumo, the field keeps its value from Opcoes.
  if (const auto resumo = opcional(Opcao::Resumo)) {
    if (*resumo == "texto") {
      opcoes.resumo = FormatoDoResumo::Texto;
    } else if (*resumo == "json") {
      opcoes.resumo = FormatoDoResumo::Json;
    } else if (*resumo == "nenhum") {
      opcoes.resumo = FormatoDoResumo::Nenhum;
    } else {
      return ErroDeUso{"--resumo deve ser texto, json ou nenhum, não \"" + *resumo + "\""};
    }
  }

  // With a backup to load, the type, dates and mode are never read, so the returned options keep
  // their defaults.
  if (opcoes.carregarBackup) {
    for (const auto& [nome, opcao] : kOpcoesDoProcessamento) {
      if (tem(opcao)) return ErroDeUso{std::string(nome) + " não se usa com --carregar-backup"};
    }
    if (opcoes.relatorio) {
      return ErroDeUso{
          "--relatorio não se usa com --carregar-backup: o backup não guarda o banco, a pasta "
          "nem o período que o relatório mostra"};
    }
    return opcoes;
  }
  for (const auto& [nome, opcao] : kOpcoesDoProcessamento) {
    if (!Opcional(opcao) && !tem(opcao)) return ErroDeUso{std::string("falta ") + nome};
  }
  // operator[] finds an existing entry here, because the loop above returned if a required option
  // was absent.
  opcoes.banco = valores[Opcao::Banco];
  opcoes.pastaXML = valores[Opcao::Xml];
  opcoes.incluirProdutos = tem(Opcao::Itens);

  const std::string& tipo = valores[Opcao::Tipo];
  if (tipo == "sat") {
    opcoes.tipo = engine::TipoXML::SAT;
  } else if (tipo == "nfce") {
    opcoes.tipo = engine::TipoXML::NFCe;
  } else {
    return ErroDeUso{"--tipo deve ser sat ou nfce, não \"" + tipo + "\""};
  }

  // Without --modo, the mode keeps its value from Opcoes.
  if (const auto modo = opcional(Opcao::Modo)) {
    if (*modo == "completo") {
      opcoes.modo = engine::ModoLeitura::Completa;
    } else if (*modo == "classico") {
      opcoes.modo = engine::ModoLeitura::Classica;
    } else {
      return ErroDeUso{"--modo deve ser completo ou classico, não \"" + *modo + "\""};
    }
  }

  if (const auto tempo = opcional(Opcao::TempoLimite)) {
    int segundos = 0;
    const auto [fim, erro] =
        std::from_chars(tempo->data(), tempo->data() + tempo->size(), segundos);
    // Trailing text, zero, negative values and values too large for int (from_chars reports out of
    // range) are all refused.
    if (erro != std::errc() || fim != tempo->data() + tempo->size() || segundos <= 0) {
      return ErroDeUso{
          "--tempo-limite deve ser um número inteiro de segundos, maior que zero, "
          "não \"" +
          *tempo + "\""};
    }
    opcoes.tempoLimite = segundos;
  }

  // Both dates are parsed before either is checked, so an error in --inicio is reported first.
  const auto inicio = LerData(valores[Opcao::Inicio]);
  const auto fim = LerData(valores[Opcao::Fim]);
  if (!inicio)
    return ErroDeUso{"data inválida em --inicio (use AAAA-MM-DD): " + valores[Opcao::Inicio]};
  if (!fim) return ErroDeUso{"data inválida em --fim (use AAAA-MM-DD): " + valores[Opcao::Fim]};
  // The same day for both dates is accepted; only an end before the start is refused.
  if (*fim < *inicio) return ErroDeUso{"a data de --fim é anterior à de --inicio"};
  opcoes.dataInicial = *inicio;
  opcoes.dataFinal = *fim;
  return opcoes;
}

}  // namespace ruz::cli
