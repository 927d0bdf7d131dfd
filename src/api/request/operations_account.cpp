// The named surface of the account, repositories, imports and labels operations, compiled once for the program.
#define PLX_API_DEFINE_ACCOUNT
#include "api/json/value.h"  // whole, for the operations answering an untyped object
#include "api/request/operations.h"
