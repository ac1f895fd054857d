#include "fiscal/leitor.h"
