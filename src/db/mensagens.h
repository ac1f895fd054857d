#pragma once

// Portuguese explanations of the database client's common errors, for the messages a user
// reads before the client's own text.

#include <string>
#include <string_view>

namespace ruz::db {

// What the client's error text means and what to do, in Portuguese; empty when the error is
// not one of the common ones (write-protected file or folder, file in use by another program
// or server, missing table or column, login refused, server unreachable, not a database).
std::string ExplicarErro(std::string_view textoDoCliente);

}  // namespace ruz::db
