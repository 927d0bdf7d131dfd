// The named surface of the account, repositories, imports and labels operations, compiled once for the program.
#define PLX_API_DEFINE_ACCOUNT
#include "api/request/operations.h"
