#pragma once

#include <string>

namespace ruz::fiscal::cfe {

// The key of the receipt that a CF-e SAT cancellation receipt ("CFeCanc") cancels: its
// attribute "chCanc" of "infCFe" without the prefix "CFe" (the 44 digits); empty when the text
// (8-bit, as the scanner reads it) has none. The cancellation receipt's own fields are read like
// any receipt's (TCFe).
std::string ChaveCancelada(const std::string& texto);

}  // namespace ruz::fiscal::cfe
