// The named surface of the pull requests operations, compiled once for the program.
#define PLX_API_DEFINE_PULLS
#include "api/json/value.h"  // whole, for the operations answering an untyped object
#include "api/request/operations.h"
