/*
 * Checks the fiscal text-file routines against the base conversions and the file system.
 * TextoDoDocumento, in both its returning and its buffer-filling form, must agree with a reference
 * decoding on random bytes. Utf8ParaWin1252 (in place) and Win1252ParaUtf8 must agree with the
 * base conversions. LerBytesDoArquivo and LerArquivoTexto must refuse a pipe, a device or a socket
 * with the same message, quoting the path and naming the kind, and must read a regular file whole
 * into a reused buffer.
 */
#include "fiscal/arquivo_texto.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/text_encoding.h"

namespace ruz::fiscal {
namespace {

// The decoding as it was first written: the base conversions, then the lines split and joined.
std::string TextoPelasConversoesDeBase(std::string_view bytes) {
  using base::ByteOrderMark;
  const ByteOrderMark marca = base::DetectByteOrderMark(bytes);
  // The byte-order mark is detected and its bytes dropped before any conversion; with no mark the
  // bytes are kept as they are.
  bytes.remove_prefix(base::ByteOrderMarkSize(marca));
  std::string texto(bytes);
  if (marca == ByteOrderMark::kUtf8) texto = base::Utf8ToWin1252(bytes);
  if (marca == ByteOrderMark::kUtf16LittleEndian || marca == ByteOrderMark::kUtf16BigEndian) {
    texto = base::EncodeWin1252(base::DecodeUtf16(bytes, marca == ByteOrderMark::kUtf16BigEndian));
  }
  // Text after the first NUL is dropped; with no NUL, find gives npos and the whole text stays.
  texto = texto.substr(0, texto.find('\0'));
  // Every line ends in "\r\n", whether it was closed by "\r", "\n", "\r\n" or the end of the text;
  // "a\rb\n\r" becomes "a\r\nb\r\n\r\n", because "\n\r" counts as two breaks. Empty text stays
  // empty.
  std::string resultado;
  std::size_t i = 0;
  while (i < texto.size()) {
    const std::size_t fim = std::min(texto.find_first_of("\r\n", i), texto.size());
    resultado += texto.substr(i, fim - i) + "\r\n";
    i = fim;
    if (i < texto.size() && texto[i] == '\r') ++i;
    if (i < texto.size() && texto[i] == '\n') ++i;
  }
  return resultado;
}

// Bytes rich in line breaks, NULs, ASCII and every kind of UTF-8 lead and continuation byte,
// after one of the byte-order marks or none.
std::string BytesAleatorios(std::mt19937& gerador) {
  // The empty entry appears twice, so two draws in five carry no mark.
  static const std::vector<std::string> marcas = {"", "", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  static const std::vector<std::string> pecas = {"a",
                                                 "<x>",
                                                 "\r",
                                                 "\n",
                                                 "\r\n",
                                                 std::string(1, '\0'),
                                                 "\xC3\xA7",
                                                 "\xE2\x82\xAC",
                                                 "\xF0\x9F\x98\x80",
                                                 "\x80",
                                                 "\xBF",
                                                 "\xC0\xAF",
                                                 "\xC2",
                                                 "\xE0\x80",
                                                 "\xED\xA0\x80",
                                                 "\xF4\x90\x80\x80",
                                                 "\xF5",
                                                 "\xFF",
                                                 "\xE9",
                                                 "\x9D",
                                                 "\xC2\x81",
                                                 "\xC5\x92",
                                                 "\xEF\xBF\xBD",
                                                 "\xF0\x90"};
  std::uniform_int_distribution<std::size_t> marca(0, marcas.size() - 1);
  std::uniform_int_distribution<std::size_t> peca(0, pecas.size() - 1);
  std::string bytes = marcas[marca(gerador)];
  // Between 0 and 24 pieces, so empty input comes up too.
  for (int k = std::uniform_int_distribution<int>(0, 24)(gerador); k > 0; --k) {
    bytes += pecas[peca(gerador)];
  }
  return bytes;
}

TEST(TextoDoDocumento, MatchesTheBaseConversionsOnRandomBytes) {
  // A fixed seed makes any failure repeatable; the failing bytes are printed with it.
  std::mt19937 gerador(4242);
  // Starts non-empty and keeps the previous result, so the buffer form must replace the contents,
  // not append to them.
  std::string reaproveitado = "texto anterior";
  for (int n = 0; n < 30000; ++n) {
    const std::string bytes = BytesAleatorios(gerador);
    const std::string esperado = TextoPelasConversoesDeBase(bytes);
    ASSERT_EQ(TextoDoDocumento(bytes), esperado) << testing::PrintToString(bytes);
    TextoDoDocumento(bytes, reaproveitado);
    ASSERT_EQ(reaproveitado, esperado) << testing::PrintToString(bytes);
  }
}

TEST(Utf8ParaWin1252, MatchesTheBaseConversion) {
  std::mt19937 gerador(77);
  for (int n = 0; n < 30000; ++n) {
    std::string texto = BytesAleatorios(gerador);
    const std::string esperado = base::Utf8ToWin1252(texto);
    Utf8ParaWin1252(texto);
    ASSERT_EQ(texto, esperado);
  }
}

TEST(Win1252ParaUtf8, MatchesTheBaseConversion) {
  std::mt19937 gerador(91);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> tamanho(0, 40);
  for (int n = 0; n < 30000; ++n) {
    std::string texto;
    // Mostly ASCII, so that both the text kept as it is and the converted one are met.
    const int limite = n % 2 == 0 ? 127 : 255;
    for (int k = tamanho(gerador); k > 0; --k)
      texto += static_cast<char>(byte(gerador) % (limite + 1));
    ASSERT_EQ(Win1252ParaUtf8(texto), base::Win1252ToUtf8(texto));
  }
}

// A private folder for the files of one test.
class ArquivoEspecialTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and tests from sharing a folder.
    pasta_ = std::filesystem::temp_directory_path() /
             ("arquivo_texto_test_" + std::to_string(::getpid()) + "_" +
              testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(pasta_);
  }
  void TearDown() override { std::filesystem::remove_all(pasta_); }

  // The message of the failed read of `caminho`, by both entry points.
  static std::string Falha(const std::string& caminho) {
    // A call that does not throw leaves its message empty, so the EXPECT_EQ fails if only one
    // entry point throws.
    std::string mensagens[2];
    try {
      LerBytesDoArquivo(caminho);
    } catch (const std::runtime_error& erro) {
      mensagens[0] = erro.what();
    }
    std::string texto;
    try {
      LerArquivoTexto(caminho, texto);
    } catch (const std::runtime_error& erro) {
      mensagens[1] = erro.what();
    }
    EXPECT_EQ(mensagens[0], mensagens[1]);
    return mensagens[0];
  }

  std::filesystem::path pasta_;
};

TEST_F(ArquivoEspecialTest, ANamedPipeFailsWithoutWaiting) {
  const std::string caminho = (pasta_ / "pipe.xml").string();
  // With no writer, this check only passes if the open does not block.
  ASSERT_EQ(::mkfifo(caminho.c_str(), 0600), 0) << std::strerror(errno);
  // Nobody writes to the pipe: a blocking open would never return.
  const std::string mensagem = Falha(caminho);
  EXPECT_NE(mensagem.find("\"" + caminho + "\""), std::string::npos) << mensagem;
  EXPECT_NE(mensagem.find("não é um arquivo comum (é um pipe nomeado)"), std::string::npos)
      << mensagem;
}

TEST_F(ArquivoEspecialTest, ADeviceFails) {
  for (const char* dispositivo : {"/dev/null", "/dev/zero"}) {
    // A missing device is skipped instead of failing the test.
    if (!std::filesystem::exists(dispositivo)) continue;
    const std::string caminho = (pasta_ / "dispositivo.xml").string();
    // create_symlink fails if the link is already there from the previous device.
    std::filesystem::remove(caminho);
    std::filesystem::create_symlink(dispositivo, caminho);
    const std::string mensagem = Falha(caminho);
    EXPECT_NE(mensagem.find("\"" + caminho + "\""), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("não é um arquivo comum (é um dispositivo de caractere)"),
              std::string::npos)
        << mensagem;
  }
}

TEST_F(ArquivoEspecialTest, ASocketFails) {
  const std::string caminho = (pasta_ / "socket.xml").string();
  sockaddr_un endereco{};
  endereco.sun_family = AF_UNIX;
  // sun_path must hold the path plus its NUL.
  ASSERT_LT(caminho.size(), sizeof endereco.sun_path);
  std::memcpy(endereco.sun_path, caminho.c_str(), caminho.size() + 1);
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  // bind creates the socket file that the read then meets.
  ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco), 0);
  const std::string mensagem = Falha(caminho);
  ::close(s);
  EXPECT_NE(mensagem.find("\"" + caminho + "\""), std::string::npos) << mensagem;
  EXPECT_NE(mensagem.find("não é um arquivo comum (é um socket)"), std::string::npos) << mensagem;
}

TEST_F(ArquivoEspecialTest, ARegularFileIsReadWholeIntoTheReusedBuffer) {
  const std::string caminho = (pasta_ / "doc.xml").string();
  // Starts larger than every content, so the read must shrink the buffer to the file's size, down
  // to empty for the empty file.
  std::string bytes = std::string(100000, 'x');
  const std::string conteudos[] = {"<a>1</a>\n<b>2</b>", "", std::string(70000, 'y')};
  for (const std::string& conteudo : conteudos) {
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(caminho, std::ios::binary) << conteudo;
    LerBytesDoArquivo(caminho, bytes);
    EXPECT_EQ(bytes, conteudo);
    EXPECT_EQ(LerBytesDoArquivo(caminho), conteudo);
  }
}

}  // namespace
}  // namespace ruz::fiscal
