/*
 * Compiles the JSON entry points for the run records and wraps their pretty writers under
 * per-record names. It also covers a bare std::vector<ManagedRunStep>, so the steps can be printed
 * without their run.
 */
#include "api/records/run.h"

#include "api/json/record.h"
#include "api/records/run_desc.h"

namespace plx::api {

// The entry points each record's `ops` lists, compiled here once.
PLX_JSON_READ_TEXT(ManagedRun);
PLX_JSON_WRITE_PRETTY(ManagedRun);
PLX_JSON_READ_TEXT(ManagedRunStep);
PLX_JSON_WRITE_PRETTY(ManagedRunStep);
PLX_JSON_READ_TEXT(RunList);
PLX_JSON_WRITE_PRETTY(RunList);
PLX_JSON_READ_TEXT(RunDetail);
PLX_JSON_WRITE_PRETTY(RunDetail);
// The step vector gets a pretty writer and no reader; serialize_managed_run_steps below is its
// only wrapper.
PLX_JSON_WRITE_PRETTY(std::vector<ManagedRunStep>);

void serialize_run_list(const RunList& record, std::string& out) { write_pretty(record, out); }
void serialize_run_detail(const RunDetail& record, std::string& out) { write_pretty(record, out); }
void serialize_managed_run(const ManagedRun& record, std::string& out) { write_pretty(record, out); }
void serialize_managed_run_step(const ManagedRunStep& record, std::string& out) { write_pretty(record, out); }
// Forwards the whole vector, so the output is one JSON array of the steps in the vector's order.
void serialize_managed_run_steps(const std::vector<ManagedRunStep>& record, std::string& out) { write_pretty(record, out); }

}  // namespace plx::api
