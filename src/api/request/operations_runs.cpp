// The named surface of the runs and images operations, compiled once for the program.
#define PLX_API_DEFINE_RUNS
#include "api/request/operations.h"
