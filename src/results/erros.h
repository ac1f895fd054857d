#pragma once

#include <stdexcept>
#include <string>

namespace ruz::results {

// A file that cannot be read or written (missing folder, no permission, disk full). Its message
// names the file and says what to check.
class ArquivoError : public std::runtime_error {
 public:
  explicit ArquivoError(const std::string& message) : std::runtime_error(message) {}
};

// A file that was read but does not hold what the command expects (a CSV value that is not a
// note number, a backup that is not a data packet of the comparison table).
class ConteudoError : public std::runtime_error {
 public:
  explicit ConteudoError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ruz::results
