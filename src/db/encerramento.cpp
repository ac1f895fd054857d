#include "db/encerramento.h"

#include <ibase.h>

namespace ruz::db {

void EncerrarCliente() noexcept {
  // Waits up to 10 s for the attachments and the engine's threads.
  fb_shutdown(10'000, fb_shutrsn_app_stopped);
}

}  // namespace ruz::db
