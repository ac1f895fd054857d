#pragma once

#include <string>
#include <string_view>

namespace ruz::regional {

// A message for the user with the English texts that the operating system and the XML parser
// put into it given in Portuguese. A system error keeps its original text in parentheses after
// the Portuguese one, for support ("arquivo ou pasta não encontrado (No such file or
// directory)"); a parser message is replaced. Everything else is left as it is, and a message
// already given in Portuguese comes back unchanged.
std::string MensagemEmPortugues(std::string_view mensagem);

}  // namespace ruz::regional
