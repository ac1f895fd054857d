#include "fiscal/conversao.h"
