#include "fiscal/leitura_em_lote.h"

#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>

namespace ruz::fiscal {

struct TLeituraEmLote::Anel {
  io_uring anel{};
  // A read and a close for every file of a batch.
  static constexpr unsigned kEntradas = 2 * kArquivosPorLote;
  // What each file of the batch is. Like the files' buffers, it lives as long as the ring, which
  // writes into it.
  std::array<struct statx, kArquivosPorLote> infos{};
  // Once the ring has failed it is not used again (nor is what it may still write into).
  bool falhou = false;

  Anel() = default;
  ~Anel() { io_uring_queue_exit(&anel); }
  Anel(const Anel&) = delete;
  Anel& operator=(const Anel&) = delete;

  static std::unique_ptr<Anel> Criar() {
    auto criado = std::make_unique<Anel>();
    if (io_uring_queue_init(kEntradas, &criado->anel, 0) != 0) return nullptr;
    return criado;
  }

  // A free submission entry; there is always one, as a batch never queues more than kEntradas.
  io_uring_sqe* Entrada() { return io_uring_get_sqe(&anel); }

  // Submits what is queued and hands each of the `esperadas` completions to `tratar` (with the
  // tag it was queued with and its result); false when the ring failed.
  template <class Tratar>
  bool Executar(unsigned esperadas, Tratar&& tratar) {
    int enviadas = 0;
    do {
      enviadas = io_uring_submit_and_wait(&anel, esperadas);
    } while (enviadas == -EINTR);
    if (enviadas < 0) return false;
    for (unsigned recebidas = 0; recebidas < esperadas; ++recebidas) {
      io_uring_cqe* concluida = nullptr;
      int erro = 0;
      do {
        erro = io_uring_wait_cqe(&anel, &concluida);
      } while (erro == -EINTR);
      if (erro < 0) return false;
      tratar(io_uring_cqe_get_data64(concluida), concluida->res);
      io_uring_cqe_seen(&anel, concluida);
    }
    return true;
  }
};

namespace {

// The tag of a close, whose result does not matter; the other operations carry their file's
// place in the batch.
constexpr std::uint64_t kFechamento = ~std::uint64_t{0};

// A buffer much larger than the file for it is given back rather than kept for later files.
void Dimensionar(std::string& bytes, std::size_t tamanho) {
  constexpr std::size_t kGuardado = std::size_t{256} * 1024;
  if (bytes.capacity() > kGuardado && tamanho < bytes.capacity() / 2) std::string().swap(bytes);
  bytes.resize(tamanho);
}

}  // namespace

TLeituraEmLote::TLeituraEmLote(const TPasta& pasta)
    : descritorDaPasta_(pasta.Descritor()), tamanhoDoCaminho_(pasta.Caminho().size()) {
  if (descritorDaPasta_ >= 0) anel_ = Anel::Criar();
  arquivos_.resize(kArquivosPorLote);
}

TLeituraEmLote::TLeituraEmLote()
    : descritorDaPasta_(AT_FDCWD), tamanhoDoCaminho_(0), anel_(Anel::Criar()) {
  arquivos_.resize(kArquivosPorLote);
}

TLeituraEmLote::~TLeituraEmLote() = default;

bool TLeituraEmLote::Disponivel() {
  return Anel::Criar() != nullptr;
}

void TLeituraEmLote::Ler(std::span<const std::string* const> nomes) {
  for (Arquivo& arquivo : arquivos_) {
    arquivo.nome = nullptr;
    arquivo.descritor = -1;
    arquivo.regular = false;
    arquivo.lido = false;
  }
  if (!anel_ || anel_->falhou) return;
  auto& infos = anel_->infos;
  const std::size_t quantos = std::min(nomes.size(), arquivos_.size());

  // Opening, as TArquivoAberto opens.
  unsigned abrindo = 0;
  for (std::size_t i = 0; i < quantos; ++i) {
    Arquivo& arquivo = arquivos_[i];
    arquivo.nome = nomes[i];
    if (tamanhoDoCaminho_ + arquivo.nome->size() >= PATH_MAX) continue;
    io_uring_sqe* entrada = anel_->Entrada();
    io_uring_prep_openat(entrada, descritorDaPasta_, arquivo.nome->c_str(), kModoDeAbrirDocumento,
                         0);
    io_uring_sqe_set_data64(entrada, i);
    ++abrindo;
  }
  const bool abertos = anel_->Executar(abrindo, [this](std::uint64_t i, int resultado) {
    if (resultado >= 0) arquivos_[i].descritor = resultado;
  });

  // What each opened file is, asked of the open file itself.
  unsigned abertosAgora = 0;
  for (std::size_t i = 0; abertos && i < quantos; ++i) {
    if (arquivos_[i].descritor < 0) continue;
    io_uring_sqe* entrada = anel_->Entrada();
    io_uring_prep_statx(entrada, arquivos_[i].descritor, "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE,
                        &infos[i]);
    io_uring_sqe_set_data64(entrada, i);
    ++abertosAgora;
  }
  const bool examinados =
      abertos && anel_->Executar(abertosAgora, [&](std::uint64_t i, int resultado) {
        arquivos_[i].regular = resultado == 0 && S_ISREG(infos[i].stx_mode) &&
                               infos[i].stx_size <= kTamanhoMaximoArquivo;
      });

  // Reading the regular files while they fit in the batch, one byte more than their size so
  // that a file that grew meanwhile is seen to differ; then every file is closed, read or not.
  std::uint64_t bytesDoLote = 0;
  unsigned operacoes = 0;
  for (std::size_t i = 0; i < quantos; ++i) {
    Arquivo& arquivo = arquivos_[i];
    if (arquivo.descritor < 0) continue;
    const std::uint64_t tamanho = infos[i].stx_size;
    if (examinados && arquivo.regular && bytesDoLote + tamanho <= kBytesPorLote) {
      bytesDoLote += tamanho;
      Dimensionar(arquivo.bytes, static_cast<std::size_t>(tamanho) + 1);
      io_uring_sqe* leitura = anel_->Entrada();
      io_uring_prep_read(leitura, arquivo.descritor, arquivo.bytes.data(),
                         static_cast<unsigned>(tamanho + 1), 0);
      // The close follows even when the read fails.
      io_uring_sqe_set_flags(leitura, IOSQE_IO_HARDLINK);
      io_uring_sqe_set_data64(leitura, i);
      ++operacoes;
    }
    if (!abertos || !examinados) {
      ::close(arquivo.descritor);
      continue;
    }
    io_uring_sqe* fechamento = anel_->Entrada();
    io_uring_prep_close(fechamento, arquivo.descritor);
    io_uring_sqe_set_data64(fechamento, kFechamento);
    ++operacoes;
  }
  const bool lidos = anel_->Executar(operacoes, [&](std::uint64_t i, int resultado) {
    if (i == kFechamento) return;
    Arquivo& arquivo = arquivos_[i];
    arquivo.lido = resultado >= 0 && static_cast<std::uint64_t>(resultado) == infos[i].stx_size;
    if (arquivo.lido) arquivo.bytes.resize(static_cast<std::size_t>(resultado));
  });
  for (Arquivo& arquivo : arquivos_) {
    arquivo.descritor = -1;
    if (!lidos) arquivo.lido = false;
  }
  anel_->falhou = !abertos || !examinados || !lidos;
}

bool TLeituraEmLote::Tomar(const std::string& nome, std::string& bytes) {
  for (Arquivo& arquivo : arquivos_) {
    // The callers ask with the very strings they gave Ler: the address tells them apart first.
    if (!arquivo.lido || (arquivo.nome != &nome && *arquivo.nome != nome)) continue;
    bytes.swap(arquivo.bytes);
    arquivo.lido = false;
    return true;
  }
  return false;
}

}  // namespace ruz::fiscal
