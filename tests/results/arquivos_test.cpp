/*
 * Tests how results files are written and read. NomeComExtensao adds an extension only when the
 * last name part has none. GravarComSeguranca replaces a file only once its new content is written
 * in full, and on failure leaves the old file and no temporary files behind. LerArquivo refuses
 * anything that is not a regular file. GravacaoConjunta replaces a set of files together or not at
 * all. Links and named pipes get their own handling: a link stays and its target is replaced,
 * while a pipe is written into and never replaced.
 */
#include "results/arquivos.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "apoio.h"
#include "results/erros.h"

namespace ruz::results {
namespace {

using teste::ReadBytes;
using teste::WriteBytes;

// Everything written into a named pipe until its writer closes it.
std::string ReadFromPipe(const std::filesystem::path& pipe) {
  // Opening for reading blocks until some writer opens the pipe; the loop then reads until end of
  // file, when read returns 0, or an error, when it returns -1.
  const int fd = ::open(pipe.c_str(), O_RDONLY);
  std::string content;
  char buffer[256];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) content.append(buffer, n);
  ::close(fd);
  return content;
}

// Only the final path part is checked for a dot: "pasta.v2/resultado" still gets ".csv", while
// "resultado." counts as having an extension, and the case of an existing extension is kept.
TEST(NomeComExtensao, AddsTheExtensionOnlyWhenTheNameHasNone) {
  const struct {
    const char* typed;
    const char* saved;
  } cases[] = {
      {"resultado", "resultado.csv"},
      {"resultado.txt", "resultado.txt"},
      {"resultado.", "resultado."},
      {"resultado.CSV", "resultado.CSV"},
      {"pasta.v2/resultado", "pasta.v2/resultado.csv"},
      {"/tmp/a.b/c.d", "/tmp/a.b/c.d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NomeComExtensao(c.typed, "csv").string(), c.saved) << c.typed;
  }
}

class GravarComSegurancaTest : public teste::TempFolder {};

TEST_F(GravarComSegurancaTest, ReplacesTheFileOnlyWhenTheNewOneIsComplete) {
  const auto target = Path("saida.csv");
  WriteBytes(target, "conteudo antigo");
  GravarComSeguranca(target, [](std::ostream& out) { out << "novo"; });
  EXPECT_EQ(ReadBytes(target), "novo");
  // A single entry proves no temporary file was left beside the target.
  EXPECT_EQ(Entries(), std::vector<std::string>{"saida.csv"});
}

TEST_F(GravarComSegurancaTest, AFailureWhileWritingLeavesTheOldFileAndNoLeftovers) {
  const auto target = Path("saida.csv");
  WriteBytes(target, "conteudo antigo");
  EXPECT_THROW(GravarComSeguranca(target,
                                  [](std::ostream& out) {
                                    out << "metade";
                                    throw std::runtime_error("falhou no meio");
                                  }),
               std::runtime_error);
  EXPECT_EQ(ReadBytes(target), "conteudo antigo");
  EXPECT_EQ(Entries(), std::vector<std::string>{"saida.csv"});
}

// A folder with something inside cannot be replaced by a file; the ArquivoError must name the
// path, and the folder must remain whole.
TEST_F(GravarComSegurancaTest, ATargetThatCannotBeReplacedFailsWithAClearMessage) {
  std::filesystem::create_directories(Path("ocupado") / "dentro");
  try {
    GravarComSeguranca(Path("ocupado"), [](std::ostream& out) { out << "x"; });
    FAIL() << "a folder was replaced by a file";
  } catch (const ArquivoError& error) {
    EXPECT_NE(std::string(error.what()).find("ocupado"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_directory(Path("ocupado") / "dentro"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"ocupado"});
}

// A missing parent folder and a parent that is a regular file each fail with a message naming that
// parent, and nothing is created.
TEST_F(GravarComSegurancaTest, AFolderThatIsMissingOrAFileFailsWithItsOwnMessage) {
  { std::ofstream arquivo(Path("arquivo.txt")); }
  const struct {
    std::filesystem::path destino;
    std::string mensagem;
  } casos[] = {
      {Path("nao") / "existe.csv", "a pasta " + Path("nao").string() + " não existe"},
      {Path("arquivo.txt") / "a.csv", Path("arquivo.txt").string() + " não é uma pasta"},
  };
  for (const auto& caso : casos) {
    try {
      GravarComSeguranca(caso.destino, [](std::ostream& out) { out << "x"; });
      ADD_FAILURE() << caso.destino << " was written";
    } catch (const ArquivoError& error) {
      EXPECT_NE(std::string(error.what()).find(caso.mensagem), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"arquivo.txt"});
}

TEST_F(GravarComSegurancaTest, ReadingAnythingButARegularFileFailsAtOnce) {
  EXPECT_THROW(LerArquivo(Path("nada.csv")), ArquivoError);
  EXPECT_THROW(LerArquivo(folder_), ArquivoError);
  ASSERT_EQ(::mkfifo(Path("pipe.csv").c_str(), 0600), 0);
  try {
    // The check must happen before any open that would block waiting for a writer.
    LerArquivo(Path("pipe.csv"));  // a pipe nobody writes to: must not wait for a writer
    FAIL() << "a named pipe was read";
  } catch (const ArquivoError& error) {
    EXPECT_NE(std::string(error.what()).find("não é um arquivo comum"), std::string::npos);
  }
}

// The link itself stays a link, and the file it points to receives the new content.
TEST_F(GravarComSegurancaTest, ALinkIsReplacedAtTheFileItPointsToAndStays) {
  std::filesystem::create_directory(Path("real"));
  WriteBytes(Path("real") / "saida.csv", "antigo");
  std::filesystem::create_symlink(Path("real") / "saida.csv", Path("atalho.csv"));
  GravarComSeguranca(Path("atalho.csv"), [](std::ostream& out) { out << "novo"; });
  EXPECT_TRUE(std::filesystem::is_symlink(Path("atalho.csv")));
  EXPECT_EQ(ReadBytes(Path("real") / "saida.csv"), "novo");
}

TEST_F(GravarComSegurancaTest, APipeIsWrittenIntoAndNeverReplaced) {
  ASSERT_EQ(::mkfifo(Path("saida.csv").c_str(), 0600), 0);
  // With no reader on the pipe, the write fails right away instead of blocking.
  EXPECT_THROW(GravarComSeguranca(Path("saida.csv"), [](std::ostream& out) { out << "x"; }),
               ArquivoError)
      << "nobody reads the pipe: the write fails instead of waiting";

  std::string lido;
  std::thread leitor([&] { lido = ReadFromPipe(Path("saida.csv")); });
  // Until the reader has the pipe open, the write finds nobody and fails.
  bool escrito = false;
  // Up to 500 tries spaced 10 ms apart, about five seconds, leave time for the reader thread to
  // open its end.
  for (int tentativa = 0; !escrito && tentativa < 500; ++tentativa) {
    try {
      GravarComSeguranca(Path("saida.csv"), [](std::ostream& out) { out << "pelo pipe"; });
      escrito = true;
    } catch (const ArquivoError&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // If every try failed, the reader is still blocked in open; opening and closing a write end once
  // lets it see end of file, so join cannot hang.
  if (!escrito) ::close(::open(Path("saida.csv").c_str(), O_WRONLY));  // lets the reader go
  leitor.join();
  EXPECT_TRUE(escrito);
  EXPECT_EQ(lido, "pelo pipe");
  struct stat dados {};
  ASSERT_EQ(::stat(Path("saida.csv").c_str(), &dados), 0);
  EXPECT_TRUE(S_ISFIFO(dados.st_mode));
  // The pipe is still a pipe, and nothing was created beside it.
  EXPECT_EQ(Entries(), std::vector<std::string>{"saida.csv"});
}

TEST_F(GravarComSegurancaTest, FilesWrittenTogetherAreAllReplacedOrNone) {
  WriteBytes(Path("a.csv"), "a antigo");
  WriteBytes(Path("b.xml"), "b antigo");
  GravacaoConjunta falha;
  falha.Acrescentar(Path("a.csv"), [](std::ostream& out) { out << "a novo"; });
  falha.Acrescentar(Path("b.xml"), [](std::ostream&) { throw ArquivoError("sem espaço"); });
  // The second writer's failure must reach the caller from Concluir, and the first file, although
  // its writer succeeded, is kept as it was.
  EXPECT_THROW(falha.Concluir(), ArquivoError);
  EXPECT_EQ(ReadBytes(Path("a.csv")), "a antigo");
  EXPECT_EQ(ReadBytes(Path("b.xml")), "b antigo");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.csv", "b.xml"}));

  GravacaoConjunta sucesso;
  sucesso.Acrescentar(Path("a.csv"), [](std::ostream& out) { out << "a novo"; });
  sucesso.Acrescentar(Path("b.xml"), [](std::ostream& out) { out << "b novo"; });
  sucesso.Concluir();
  EXPECT_EQ(ReadBytes(Path("a.csv")), "a novo");
  EXPECT_EQ(ReadBytes(Path("b.xml")), "b novo");
}

TEST_F(GravarComSegurancaTest, LeftoversOfAnInterruptedWriteAreRemovedByTheNextOne) {
  // A process number above the system's limit runs nowhere; this process still runs.
  const std::string morto = "saida.csv.tmp-999999999-0";
  // Temporary names take the form "<target>.tmp-<process>-<counter>". A leftover from this live
  // process must survive, because the process may still be writing it.
  const std::string vivo = "saida.csv.tmp-" + std::to_string(::getpid()) + "-999";
  WriteBytes(Path(morto), "metade");
  WriteBytes(Path(vivo), "em andamento");
  WriteBytes(Path("outra.csv.tmp-999999999-0"), "de outro arquivo");
  GravarComSeguranca(Path("saida.csv"), [](std::ostream& out) { out << "novo"; });
  // Only the dead process's leftover for saida.csv is removed; one belonging to another target
  // stays, even though its process is equally dead.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"outra.csv.tmp-999999999-0", "saida.csv", vivo}));
}

}  // namespace
}  // namespace ruz::results
