#pragma once

// Phase 1 of the run: every "*.xml" entry of the folder becomes rows of the XML table.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/reconciliacao.h"
#include "table/working_table.h"

namespace ruz::engine {

enum class FimImportacao { Completa, Cancelada, Erro };

struct ResultadoImportacao {
  FimImportacao fim = FimImportacao::Completa;
  std::string mensagem;  // for Erro: the message to show
};

// The folder path of the run: the folder as given, followed by the platform's separator.
std::string CaminhoDaPasta(const std::filesystem::path& pasta);

// The names of the entries of the folder that match "*.xml" in any letter case, whatever their
// kind (sub-folders and hidden entries included), in name order. Fails with
// std::filesystem::filesystem_error when the folder cannot be listed.
std::vector<std::string> ListarEntradasXML(const std::string& caminhoPasta);

// The import error of a folder that cannot be listed, with the reason in Portuguese.
std::string MensagemPastaIlegivel(const std::filesystem::path& pasta,
                                  const std::filesystem::filesystem_error& erro);

// "Erro na importação: XML( " + nome + " ) | Erro: " + mensagem.
std::string MensagemErroImportacao(const std::string& nome, const std::string& mensagem);

// Worker threads that read files ahead of the import: one per core, none on a single core.
unsigned ThreadsDeLeituraPadrao();

// Reads every entry of the folder into `cdsXML` (created and empty), in listing order. Before
// each entry it tests `cancelar`; after each it calls ProcessarEventos. The first entry that
// fails, in listing order, stops the import with its message. Once every entry is read, each
// row whose key a cancellation file named gets the situation "Cancelada". Files are read ahead
// on `threadsDeLeitura` worker threads (none: each is read when its turn comes); rows, errors
// and cancel points keep the listing order all the same.
ResultadoImportacao ImportarPastaXML(const std::filesystem::path& pasta, TipoXML tipo,
                                     bool incluirProdutos, table::WorkingTable& cdsXML,
                                     ObservadorReconciliacao& observador,
                                     const std::atomic<bool>& cancelar,
                                     unsigned threadsDeLeitura = ThreadsDeLeituraPadrao());

}  // namespace ruz::engine
