#include "fiscal/chave.h"
