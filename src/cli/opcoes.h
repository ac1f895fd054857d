/*
 * Declares what the command line can ask for and the texts that explain it. LerLinhaDeComando
 * turns the arguments into one of four outcomes: Opcoes to run, a help request, a version request,
 * or ErroDeUso with a message. Opcoes holds two kinds of run. A processing run uses a database, a
 * folder, a kind and a period. A backup load uses only carregarBackup. Both share the filter, the
 * output files and the summary settings. The help text describes the JSON summary, the exit
 * statuses and the file rules, so it has to change together with the code that writes them.
 */
#pragma once

// The command line of ruziredazo-cli.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "engine/reconciliacao.h"

namespace ruz::cli {

// There are two forms. Processing needs --banco, --xml, --tipo, --inicio and --fim. Loading a
// backup replaces all of those with --carregar-backup and offers no --itens, --modo,
// --tempo-limite or --relatorio.
inline constexpr const char* kUso =
    "Uso: ruziredazo-cli --banco BANCO --xml PASTA --tipo sat|nfce --inicio AAAA-MM-DD\n"
    "                    --fim AAAA-MM-DD [--itens] [--modo completo|classico]\n"
    "                    [--tempo-limite SEGUNDOS] [--csv SAIDA.csv] [--backup SAIDA.xml]\n"
    "                    [--filtro NOTAS.csv] [--ocorrencias SAIDA.csv]\n"
    "                    [--relatorio SAIDA.xlsx] [--resumo texto|json|nenhum] [--locale NOME]\n"
    "       ruziredazo-cli --carregar-backup ENTRADA.xml [--csv SAIDA.csv] [--backup SAIDA.xml]\n"
    "                    [--filtro NOTAS.csv] [--ocorrencias SAIDA.csv]\n"
    "                    [--resumo texto|json|nenhum] [--locale NOME]\n";

// The JSON key list here mirrors what EscreverResumoJSON writes, key for key and in the same order
// of categories, and "formato 1" is kFormato there. The exit statuses are 0, 1, 2, 3 and 4, and
// the most severe one wins in the order 1, 4, 3. A changed key, category or status must be changed
// here too.
inline constexpr const char* kAjuda =
    "Confere os XML fiscais de uma pasta com as vendas do banco de dados do caixa, como o botão\n"
    "\"Processar!\" da janela do Ruziredazo de XML, grava o resultado e mostra um resumo.\n"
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
    "  --relatorio SAIDA.xlsx   grava o relatório em planilha: as entradas e o resumo, a\n"
    "                           comparação com a divergência de cada linha, as lacunas de\n"
    "                           numeração e as ocorrências (não se usa com --carregar-backup,\n"
    "                           que não guarda o banco, a pasta nem o período)\n"
    "  --resumo texto|json|nenhum\n"
    "                           como mostrar o resumo na saída padrão (padrão: texto); nenhum\n"
    "                           serve quando um arquivo de saída é a própria saída padrão\n"
    "  --carregar-backup E.xml  abre um backup em vez de processar (sem banco nem pasta)\n"
    "  --locale NOME            formatos regionais (pt_BR, en_US...); padrão: os do sistema\n"
    "  --help                   mostra esta ajuda\n"
    "  --version                mostra a versão\n"
    "\n"
    "Arquivos de saída (--csv, --backup, --ocorrencias, --relatorio): são gravados juntos,\n"
    "todos ou nenhum; um nome sem extensão ganha a do arquivo (.csv, .xml, .xlsx), como na\n"
    "janela, exceto um nome que já existe como atalho (link) para um arquivo, dispositivo ou\n"
    "pipe (/dev/stdout), onde o arquivo é gravado como está.\n"
    "\n"
    "Resumo: ao terminar, e depois de --carregar-backup, a saída padrão mostra, por categoria\n"
    "de divergência (Inutilizada, Só no banco, Só no XML, Situação diferente, Valor diferente,\n"
    "Sem chave no banco, Conferido), quantos documentos e os totais do XML, do banco e das\n"
    "vendas inutilizadas no banco, em dinheiro nos formatos de --locale; as lacunas de\n"
    "numeração (faixas de números que nenhum documento, inutilização ou venda usou), por série,\n"
    "até 10 faixas por série e \"e mais N\"; as ocorrências da leitura completa; e os arquivos\n"
    "gravados. Um documento de várias linhas (--itens) conta uma vez. O tipo de um backup é o\n"
    "das suas chaves de acesso. Avisos, mensagens e o progresso vão para a saída de erros.\n"
    "\n"
    "Resumo em JSON (--resumo json): um objeto numa linha, sempre com todas estas chaves:\n"
    "  formato              1, a versão deste objeto\n"
    "  status               a saída do programa: 0, 3 ou 4 (veja abaixo)\n"
    "  origem               \"processamento\" ou \"backup\"\n"
    "  entrada              banco, pasta e backup (como foram dados, ou null), tipo (\"nfce\"\n"
    "                       ou \"sat\"), modo (\"completo\", \"classico\" ou null), inicio e fim\n"
    "                       (\"AAAA-MM-DD\" ou null) e itens (true, false ou null); num backup,\n"
    "                       que não guarda as entradas, só backup e tipo (o das chaves de\n"
    "                       acesso) não são null\n"
    "  categorias           um objeto com uma chave por categoria, nesta ordem: inutilizada,\n"
    "                       soNoBanco, soNoXML, situacaoDiferente, valorDiferente,\n"
    "                       semChaveNoBanco, conferido; cada uma com nome (como acima),\n"
    "                       documentos, linhas, valorXML, valorBanco e valorBancoInutilizado\n"
    "  total                as mesmas chaves de uma categoria, menos nome, para todos\n"
    "  lacunas              faixas e numeros (quantas faixas ausentes e quantos números nelas),\n"
    "                       seriesSuspeitas, numerosSemSerie (números de vendas sem chave de\n"
    "                       série desconhecida, fora das lacunas) e series: uma por série\n"
    "                       (NFC-e: a série; SAT: o número de série do aparelho), com serie,\n"
    "                       menor e maior (os números vistos), suspeita (true: intervalo\n"
    "                       longo demais, faixas não listadas), faixas, numeros, lista (até\n"
    "                       10 faixas, cada uma com primeiro, ultimo, quantidade e texto) e\n"
    "                       faixasNaoListadas\n"
    "  ocorrencias          total e porTipo (quantas de cada tipo, pelo código: ArquivoIlegivel,\n"
    "                       ArquivoCompactado, NaoEhDocumento, OutroTipo, Homologacao,\n"
    "                       ChaveRepetida, NumeroRepetido, SemDocumento, NaoRegistrado,\n"
    "                       SemProtocolo, Substituicao, LimiteInutilizacao)\n"
    "  cuponsDeCancelamento quantos cupons de cancelamento de CF-e SAT foram lidos (não geram\n"
    "                       linha)\n"
    "  semDocumentosDoTipo  true quando a pasta não tinha documento do tipo escolhido\n"
    "  consultasComFalha    quantas consultas ao banco falharam\n"
    "  arquivos             csv, backup, ocorrencias e relatorio: o caminho gravado, ou null\n"
    "Dinheiro: texto decimal com duas casas e ponto, sem separador de milhar (\"1234.50\",\n"
    "\"-0.01\"), arredondado meio centavo para longe do zero. Documentos, linhas, números e\n"
    "séries: inteiros. Textos em UTF-8; bytes que não são UTF-8 válido viram U+FFFD.\n"
    "\n"
    "Pasta sem documento do tipo escolhido: nenhuma linha da comparação tem o lado do\n"
    "XML (nenhuma nota, cupom ou número inutilizado do tipo foi lido; só vendas do banco,\n"
    "ou nada). A saída de erros avisa, com quantos arquivos ficaram de fora e por quê (pelas\n"
    "ocorrências da leitura completa); os arquivos pedidos são gravados assim mesmo.\n"
    "\n"
    "O progresso aparece na saída de erros quando ela é um terminal. Ctrl-C (SIGINT), SIGTERM\n"
    "e SIGHUP cancelam o processamento, em qualquer fase; um segundo sinal encerra o programa\n"
    "na hora.\n"
    "Saída: 0 quando o processamento terminou (ou o backup foi carregado),\n"
    "1 quando falhou ou foi cancelado, ou um arquivo não pôde ser lido ou gravado (nada é\n"
    "gravado e não há resumo), 2 quando a linha de comando está errada,\n"
    "3 quando a leitura completa terminou sem nenhum documento do tipo escolhido na pasta (veja\n"
    "acima; a leitura clássica dá 0 com o mesmo aviso),\n"
    "4 quando terminou com falhas (alguma consulta ao banco falhou: os arquivos são gravados,\n"
    "o resultado pode estar incompleto e o LOG do processamento diz o que falhou).\n"
    "Quando duas cabem, vale a mais grave: 1, depois 4, depois 3.\n";

// How the summary of the end is shown on the standard output.
enum class FormatoDoResumo {
  Texto,   // for people, money in the regional formats
  Json,    // one JSON object, for scripts (kAjuda lists its keys)
  Nenhum,  // not shown
};

// Holds the values read by LerLinhaDeComando, with the initializers below as defaults: SAT,
// complete reading and a text summary. When carregarBackup is set, the processing inputs are
// ignored by the summaries. The JSON writes them as null, and the text header shows only the
// backup's name.
struct Opcoes {
  // Running: the inputs of the reconciliation.
  std::string banco;
  // The folder given by --xml.
  std::string pastaXML;
  // In a backup run, the summaries take the kind from ResumoFinal::tipo, the one the backup's keys
  // tell, and not from this field.
  engine::TipoXML tipo = engine::TipoXML::SAT;
  // From --inicio and --fim as AAAA-MM-DD. The help text counts the end day as included. The JSON
  // summary writes both back as yyyy-MM-dd.
  base::DateTime dataInicial;
  base::DateTime dataFinal;
  // Set by --itens, which gives one row per item. The summary counts each document of several rows
  // once.
  bool incluirProdutos = false;
  // Besides choosing how the folder is read, the mode decides whether the text summary shows the
  // findings line. That line appears only for a complete reading or a backup.
  engine::ModoLeitura modo = engine::ModoLeitura::Completa;
  // How long to wait for an answer of the database, in seconds; none: the setting.
  std::optional<int> tempoLimite;
  // Instead of running: the backup to load.
  std::optional<std::string> carregarBackup;
  // Afterwards, in this order: the filter, then the files written.
  std::optional<std::string> filtro;
  // Each output path is empty when its option was not given. ArquivosDeSaida then reports that
  // file as not written: null in the JSON, and left out of the text list.
  std::optional<std::string> csv;
  std::optional<std::string> backup;
  std::optional<std::string> ocorrencias;
  std::optional<std::string> relatorio;
  // The default is Texto. Nenhum lets an output file go to the standard output without the summary
  // mixing into it.
  FormatoDoResumo resumo = FormatoDoResumo::Texto;
  // The regional settings by name; none: the system's.
  std::optional<std::string> localidade;
};

// The other outcomes of LinhaDeComando. The help and version requests carry no data.
struct PedidoAjuda {};
struct PedidoVersao {};
struct ErroDeUso {
  // Says which argument was wrong, to be shown along with kUso.
  std::string mensagem;
};

using LinhaDeComando = std::variant<Opcoes, PedidoAjuda, PedidoVersao, ErroDeUso>;

// Reads the arguments (without the program name). Options take their value as the next
// argument or after "=" ("--tipo=nfce"); each may be given once.
LinhaDeComando LerLinhaDeComando(const std::vector<std::string>& argumentos);

}  // namespace ruz::cli
