/*
 * Checks the processing log: each AcrescentarAoLog call adds one line stamped "dd/mm/yyyy -
 * hh:mm:ss ", using the date and time separators of the given FormatSettings. It keeps the file's
 * existing encoding, which it learns from the byte-order mark, and it reports a failure as false
 * instead of throwing. GravarLog writes to the folder chosen with DefinirPastaDoLog and uses the
 * formats chosen with DefinirFormatosDoLog. Each test works in its own temporary folder.
 */
#include "base/processing_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace ruz::base {
namespace {

namespace fs = std::filesystem;

// A fixed moment, so that every expected stamp can be written out in full.
const DateTime kQuando = DateTime::FromParts({2016, 3, 7, 9, 5, 3, 0});

class ProcessingLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and separate tests from sharing a
    // folder.
    folder_ = fs::temp_directory_path() /
              ("ruz-log-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // Clears the chosen log folder, which is global, so that a folder set by one test does not
    // send another test's entries here.
    DefinirPastaDoLog({});
    fs::remove_all(folder_);
  }

  fs::path File() const { return folder_ / kNomeArquivoLog; }

  std::string Read() const {
    // Read and Write use binary mode, so CR LF pairs reach the comparisons unchanged.
    std::ifstream in(File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }

  fs::path folder_;
};

TEST_F(ProcessingLogTest, FirstEntryCreatesTheFileWithOneLine) {
  ASSERT_TRUE(AcrescentarAoLog(File(), "Erro => falhou", kQuando, FormatSettings{}));
  EXPECT_EQ(Read(), "07/03/2016 - 09:05:03 Erro => falhou\r\n");
}

TEST_F(ProcessingLogTest, StampUsesTheRegionalSeparatorsAndEmptyTextKeepsTheSpace) {
  FormatSettings formatos;
  formatos.dateSeparator = '-';
  formatos.timeSeparator = '.';
  ASSERT_TRUE(AcrescentarAoLog(File(), "", kQuando, formatos));
  EXPECT_EQ(Read(), "07-03-2016 - 09.05.03 \r\n");
}

TEST_F(ProcessingLogTest, EntriesAreAppendedAndLineBreaksBecomeCrLf) {
  Write("old line\r\n");
  ASSERT_TRUE(AcrescentarAoLog(File(), "a\nb\rc\r\n", kQuando, FormatSettings{}));
  // LF, lone CR and CR LF each become one CR LF; the entry's own terminator then follows, which
  // doubles the pair at the end.
  EXPECT_EQ(Read(), "old line\r\n07/03/2016 - 09:05:03 a\r\nb\r\nc\r\n\r\n");
}

// The entry "Ação" in every encoding a log file can have; Latin-1 characters only, so the
// UTF-16 form is each 8-bit byte widened.
TEST_F(ProcessingLogTest, KeepsTheEncodingItsMarkNamesAndEndsTheLastLineFirst) {
  // The UTF-8 entry text, as the Windows-1252 bytes that an 8-bit file gets.
  const std::string entry8 = "07/03/2016 - 09:05:03 A\xE7\xE3o\r\n";
  const std::string entryUtf8 = "07/03/2016 - 09:05:03 A\xC3\xA7\xC3\xA3o\r\n";
  // Widens each byte to a 16-bit unit: low byte first for little-endian, and a zero byte first for
  // big-endian.
  auto utf16 = [](const std::string& latin1, bool big) {
    std::string out;
    for (char c : latin1) {
      out += big ? '\0' : c;
      out += big ? c : '\0';
    }
    return out;
  };
  struct Case {
    const char* name;
    std::string before;
    std::string added;
  } cases[] = {
      {"new file", "", entry8},
      {"8-bit, ended by CR LF", "x\r\n", entry8},
      {"8-bit, ended by LF", "x\n", entry8},
      {"8-bit, unended", "x", "\r\n" + entry8},
      {"UTF-8, mark only", "\xEF\xBB\xBF", entryUtf8},
      {"UTF-8, unended", "\xEF\xBB\xBFx", "\r\n" + entryUtf8},
      {"UTF-16 LE, ended", "\xFF\xFE" + utf16("x\r\n", false), utf16(entry8, false)},
      {"UTF-16 BE, unended", "\xFE\xFF" + utf16("x", true), utf16("\r\n" + entry8, true)},
  };
  for (const Case& c : cases) {
    fs::remove(File());
    // An empty `before` leaves no file at all, so AcrescentarAoLog has to create it.
    if (!c.before.empty()) Write(c.before);
    ASSERT_TRUE(AcrescentarAoLog(File(), "A\xC3\xA7\xC3\xA3o", kQuando, FormatSettings{}))
        << c.name;
    EXPECT_EQ(Read(), c.before + c.added) << c.name;
  }
}

TEST_F(ProcessingLogTest, AFailureIsSwallowed) {
  Write("a file where a folder should be");
  // The log file's path is a regular file, so the folder "sub" cannot be created beneath it.
  EXPECT_FALSE(AcrescentarAoLog(File() / "sub" / kNomeArquivoLog, "x", kQuando, FormatSettings{}));
  DefinirPastaDoLog(File());
  // Pointing the global folder at a file must not throw out of GravarLog, and must leave the
  // file's contents as they were.
  EXPECT_NO_THROW(GravarLog("x"));
  EXPECT_EQ(Read(), "a file where a folder should be");
}

TEST_F(ProcessingLogTest, GravarLogWritesTheChosenFolderWithTheChosenSeparators) {
  // With no folder chosen, the log sits beside the running executable.
  EXPECT_EQ(CaminhoDoLog().parent_path(), fs::read_symlink("/proc/self/exe").parent_path());
  DefinirPastaDoLog(folder_);
  FormatSettings formatos;
  formatos.dateSeparator = '.';
  DefinirFormatosDoLog(formatos);
  EXPECT_EQ(CaminhoDoLog(), File());
  GravarLog("Erro => x");
  // Restores the default formats, which are global, before any other test writes a stamp.
  DefinirFormatosDoLog(FormatSettings{});
  EXPECT_TRUE(
      std::regex_match(Read(), std::regex(R"(\d\d\.\d\d\.\d{4} - \d\d:\d\d:\d\d Erro => x\r\n)")))
      << Read();
}

}  // namespace
}  // namespace ruz::base
