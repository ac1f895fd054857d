#pragma once

#include "fiscal/cfe/cfe.h"

namespace ruz::fiscal::cfe {

// The owner of the one CF-e document model the system keeps: created with it, destroyed with
// it, cleared and refilled for every SAT file.
class TFiscalSAT {
 public:
  TCFe& CFe() { return FCFe; }
  const TCFe& CFe() const { return FCFe; }

 private:
  TCFe FCFe;
};

}  // namespace ruz::fiscal::cfe
