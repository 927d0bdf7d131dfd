// The named surface of the pull requests operations, compiled once for the program.
#define PLX_API_DEFINE_PULLS
#include "api/request/operations.h"
