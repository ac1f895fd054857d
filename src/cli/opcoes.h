#pragma once

// The command line of ruziredazo-cli.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "engine/reconciliacao.h"

namespace ruz::cli {

inline constexpr const char* kUso =
    "Uso: ruziredazo-cli --banco BANCO --xml PASTA --tipo sat|nfce --inicio AAAA-MM-DD\n"
    "                    --fim AAAA-MM-DD [--itens] [--modo completo|classico]\n"
    "                    [--tempo-limite SEGUNDOS] [--csv SAIDA.csv] [--backup SAIDA.xml]\n"
    "                    [--filtro NOTAS.csv] [--ocorrencias SAIDA.csv] [--locale NOME]\n"
    "       ruziredazo-cli --carregar-backup ENTRADA.xml [--csv SAIDA.csv] [--backup SAIDA.xml]\n"
    "                    [--filtro NOTAS.csv] [--ocorrencias SAIDA.csv] [--locale NOME]\n";

inline constexpr const char* kAjuda =
    "Confere os XML fiscais de uma pasta com as vendas do banco de dados do caixa, como o botão\n"
    "\"Processar!\" da janela do Ruziredazo de XML, e grava o resultado.\n"
    "\n"
    "  --banco BANCO            banco de dados Firebird das vendas (caminho, ou servidor:caminho)\n"
    "  --xml PASTA              pasta dos arquivos XML\n"
    "  --tipo sat|nfce          cupons CF-e SAT (modelo 59) ou NFC-e (modelo 65)\n"
    "  --inicio AAAA-MM-DD      primeiro dia do período das vendas\n"
    "  --fim AAAA-MM-DD         último dia do período (incluído)\n"
    "  --itens                  uma linha por item (\"Incluir dados dos Produtos\")\n"
    "  --modo completo|classico como ler a pasta (padrão: completo):\n"
    "                           completo: a pasta, suas subpastas e os arquivos ZIP; cada\n"
    "                             documento é reconhecido pelo conteúdo (NFC-e autorizada,\n"
    "                             denegada ou em contingência, evento de cancelamento,\n"
    "                             inutilização, CF-e e seu cancelamento); um arquivo ilegível\n"
    "                             vira uma ocorrência e a leitura continua\n"
    "                           classico: só os *.xml da própria pasta, o tipo de cada um\n"
    "                             pelo nome (procNFe, procCancNFe, procInutNFe); o primeiro\n"
    "                             arquivo ilegível interrompe a importação\n"
    "  --tempo-limite SEGUNDOS  quanto esperar por uma resposta do banco antes de desistir\n"
    "                           (padrão: db_timeout= do arquivo de configuração, ou 120)\n"
    "  --csv SAIDA.csv          grava a comparação como \"Exportar para CSV\"\n"
    "  --backup SAIDA.xml       grava a comparação como \"Salvar Backup da Consulta\"\n"
    "  --filtro NOTAS.csv       marca as notas da lista, como \"Filtrar Notas pelo CSV\"\n"
    "  --ocorrencias SAIDA.csv  grava as ocorrências da leitura completa (arquivos ilegíveis,\n"
    "                           de outro tipo, de homologação, repetidos, eventos sem nota...)\n"
    "  --carregar-backup E.xml  abre um backup em vez de processar (sem banco nem pasta)\n"
    "  --locale NOME            formatos regionais (pt_BR, en_US...); padrão: os do sistema\n"
    "  --help                   mostra esta ajuda\n"
    "  --version                mostra a versão\n"
    "\n"
    "O progresso aparece na saída de erros quando ela é um terminal. Ctrl-C (SIGINT), SIGTERM\n"
    "e SIGHUP cancelam o processamento, em qualquer fase; um segundo sinal encerra o programa\n"
    "na hora.\n"
    "Saída: 0 quando o processamento terminou, 1 quando falhou ou foi cancelado (nada é\n"
    "gravado), 2 quando a linha de comando está errada, 4 quando terminou com falhas (alguma\n"
    "consulta ao banco falhou: os arquivos são gravados, o resultado pode estar incompleto e\n"
    "o LOG do processamento diz o que falhou).\n";

struct Opcoes {
  // Running: the inputs of the reconciliation.
  std::string banco;
  std::string pastaXML;
  engine::TipoXML tipo = engine::TipoXML::SAT;
  base::DateTime dataInicial;
  base::DateTime dataFinal;
  bool incluirProdutos = false;
  engine::ModoLeitura modo = engine::ModoLeitura::Completa;
  // How long to wait for an answer of the database, in seconds; none: the setting.
  std::optional<int> tempoLimite;
  // Instead of running: the backup to load.
  std::optional<std::string> carregarBackup;
  // Afterwards, in this order: the filter, then the files written.
  std::optional<std::string> filtro;
  std::optional<std::string> csv;
  std::optional<std::string> backup;
  std::optional<std::string> ocorrencias;
  // The regional settings by name; none: the system's.
  std::optional<std::string> localidade;
};

struct PedidoAjuda {};
struct PedidoVersao {};
struct ErroDeUso {
  std::string mensagem;
};

using LinhaDeComando = std::variant<Opcoes, PedidoAjuda, PedidoVersao, ErroDeUso>;

// Reads the arguments (without the program name). Options take their value as the next
// argument or after "=" ("--tipo=nfce"); each may be given once.
LinhaDeComando LerLinhaDeComando(const std::vector<std::string>& argumentos);

}  // namespace ruz::cli
