#pragma once

// Every record of the API (responses, the shared error body and the request
// bodies) with its description and the JSON engine: for code and tests that
// read or write records generically. The request layer and the commands
// include the record headers they need instead.

#include "api/json/record.h"
#include "api/records/checks_desc.h"
#include "api/records/issue_desc.h"
#include "api/records/pull_desc.h"
#include "api/records/repository_desc.h"
#include "api/records/request_desc.h"
#include "api/records/review_desc.h"
#include "api/records/run_desc.h"
