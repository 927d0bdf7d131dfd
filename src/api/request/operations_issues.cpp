// The named surface of the issues operations, compiled once for the program.
#define PLX_API_DEFINE_ISSUES
#include "api/request/operations.h"
