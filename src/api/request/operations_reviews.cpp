// The named surface of the reviews operations, compiled once for the program.
#define PLX_API_DEFINE_REVIEWS
#include "api/request/operations.h"
