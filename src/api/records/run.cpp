#include "api/records/run.h"

namespace plx::api {

void serialize_run_list(const RunList& record, std::string& out) { write_pretty(record, out); }
void serialize_run_detail(const RunDetail& record, std::string& out) { write_pretty(record, out); }
void serialize_managed_run(const ManagedRun& record, std::string& out) { write_pretty(record, out); }
void serialize_managed_run_step(const ManagedRunStep& record, std::string& out) { write_pretty(record, out); }
void serialize_managed_run_steps(const std::vector<ManagedRunStep>& record, std::string& out) { write_pretty(record, out); }

}  // namespace plx::api
