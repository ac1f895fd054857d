#pragma once

// SIGINT, SIGTERM and SIGHUP belong to the program, in every phase of a run.
//
// The Firebird client library installs handlers of its own for SIGINT and SIGTERM the first
// time it attaches to (or creates) a database; on those signals it shuts every attachment of
// the process down, so that each query after it fails. This layer keeps it from taking them
// over: it installs the program's handler again right after every attach and create, and it
// refuses a shutdown the client library starts because of a signal (a confirmation callback
// of fb_shutdown_callback), so the program alone decides what a signal does.

namespace ruz::db {

// The program's handler, called on the signal's thread; it must be async-signal-safe (set an
// atomic flag, write to a pipe).
using TratadorDeSinal = void (*)(int sinal);

// Takes SIGINT, SIGTERM and SIGHUP for `tratador` now and after every later attach and create.
// A window calls it once at its start (and may call it again at any time to take the signals
// back); the command line calls it before its run.
void TomarSinais(TratadorDeSinal tratador);

// Installs the handler given to TomarSinais again (nothing when none was given). The database
// layer calls it after each attach and create.
void RetomarSinais() noexcept;

}  // namespace ruz::db
