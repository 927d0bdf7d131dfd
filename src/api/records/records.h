#pragma once

// Every record of the API: responses, the shared error body and the request
// bodies.

#include "api/records/checks.h"
#include "api/records/issue.h"
#include "api/records/pull.h"
#include "api/records/repository.h"
#include "api/records/request.h"
#include "api/records/review.h"
#include "api/records/run.h"
