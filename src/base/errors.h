#pragma once

#include <stdexcept>
#include <string>

namespace ruz::base {

// A text that cannot be turned into the value asked for (a malformed date, a number with
// letters). Its message is meant for the user.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ruz::base
