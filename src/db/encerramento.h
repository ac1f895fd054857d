#pragma once

// The end of the Firebird client in a process.

namespace ruz::db {

// Shuts the Firebird client (and the embedded engine, when it was loaded) down and waits for its
// threads to end, so that none of them is still ending when the process exits. For the end of
// a process only: no database can be used after it.
void EncerrarCliente() noexcept;

}  // namespace ruz::db
