"""The pull request commands (list, view, checks, create, merge, diff) and the
run commands end to end: the request each sends and the document it prints,
and one real retry of pr diff with its one-second pause."""

import time
import unittest

from plxe2e import FakeSsh, PlxTestCase, compact, pretty

TOKEN = "tok-e2e"
SHA = "0123456789abcdef0123456789abcdef01234567"

# Records as plx prints them, and as the service sends them (with a key plx
# does not know, and absent fields that plx writes as null).
PULL = {"base_sha": SHA, "body": None, "head_sha": SHA, "kind": "pull_request", "mergeable": True,
        "number": 7, "opened_at": "2026-01-02T03:04:05Z", "source_ref": "feature",
        "state": "open", "target_ref": "main", "title": "Add \u00e9 support"}
PULL_REPLY = {k: v for k, v in PULL.items() if k != "body"} | {"unknown": [1]}

COMMENT = {"author": "ann", "body": "Why?", "created_at": "t1", "edited_at": None, "id": 11,
           "parent_id": None}
REVIEW = {"author": None, "body": "LGTM", "commit_sha": SHA, "id": 3, "submitted_at": "t2",
          "verdict": "approved"}
THREAD = {"comments": [COMMENT], "commit_sha": SHA, "id": 11, "line": 4, "outdated": False,
          "path": "src/a.c", "resolved": False, "resolved_by": None, "side": "new",
          "start_line": None}
# The view's empty list is left out when printed.
VIEW_REPLY = {"pull": PULL_REPLY, "comments": [], "reviews": [REVIEW], "threads": [THREAD]}
VIEW = {"pull": PULL, "reviews": [REVIEW], "threads": [THREAD]}

CHECKS = {"head_sha": SHA, "number": 7, "required_checks": [{"context": "ci", "state": "success"}],
          "required_state": "success", "state": "success",
          "statuses": [{"context": "ci", "created_at": "t3", "state": "success"}]}

RUN = {"conclusion_detail": None, "created_at": "t4", "duration_seconds": 12,
       "event_type": "pull_request", "finished_at": "t6", "id": "a/b c", "pull_request_number": 7,
       "ref": "feature", "sha": SHA, "started_at": "t5", "state": "failure", "tier_name": None}
STEP = {"duration_seconds": None, "exit_code": 2, "finished_at": None, "id": "s1",
        "log": "line 1\n\u001b[31mred\u001b[0m\t\"quoted\"\n", "name": "test", "position": 0,
        "started_at": "t5", "state": "failure"}
DETAIL = {"run": RUN, "steps": [STEP, dict(STEP, id="s2", position=1, exit_code=None,
                                           state="skipped", log="")]}

# name: (command words, method, path under /api/v1, request body, status, reply, printed)
CASES = {
    "pr_list_default_state": (
        ["pr", "list", "acme/widgets"], "GET", "/repos/acme/widgets/pulls?state=open", None,
        200, {"items": [PULL_REPLY]}, pretty({"items": [PULL]})),
    "pr_list_all": (
        ["pr", "list", "acme/widgets", "--state", "all"], "GET",
        "/repos/acme/widgets/pulls?state=all", None, 200, {"items": []}, '{\n  "items": []\n}\n'),
    "pr_view_prints_only_the_pull": (
        ["pr", "view", "acme/widgets", "7"], "GET", "/repos/acme/widgets/pulls/7", None,
        200, VIEW_REPLY, pretty(PULL)),
    "pr_view_with_comments_prints_the_view": (
        ["pr", "view", "acme/widgets", "7", "--comments"], "GET",
        "/repos/acme/widgets/pulls/7?include=comments", None, 200, VIEW_REPLY, pretty(VIEW)),
    "pr_checks": (
        ["pr", "checks", "acme/widgets", "7"], "GET", "/repos/acme/widgets/pulls/7/checks", None,
        200, dict(CHECKS, extra=True), pretty(CHECKS)),
    "pr_create": (
        ["pr", "create", "acme/widgets", "-t", "Add \u00e9 support", "-H", "feature", "-B", "main",
         "-d", "-b", "Details"], "POST", "/repos/acme/widgets/pulls",
        {"body": "Details", "draft": True, "source_ref": "feature", "target_ref": "main",
         "title": "Add \u00e9 support"}, 201, PULL_REPLY, pretty(PULL)),
    "pr_create_without_base": (
        ["pr", "create", "acme/widgets", "-t", "T", "-H", "feature"], "POST",
        "/repos/acme/widgets/pulls", {"body": "", "draft": False, "source_ref": "feature", "title": "T"},
        201, PULL_REPLY, pretty(PULL)),
    "pr_merge_without_options_sends_an_empty_object": (
        ["pr", "merge", "acme/widgets", "7"], "POST", "/repos/acme/widgets/pulls/7/merge", {},
        200, dict(PULL_REPLY, state="closed"), pretty(dict(PULL, state="closed"))),
    "pr_merge_with_both_options": (
        ["pr", "merge", "acme/widgets", "7", "--strategy", "squash", "--expected-head", SHA],
        "POST", "/repos/acme/widgets/pulls/7/merge", {"expected_head": SHA, "strategy": "squash"},
        200, PULL_REPLY, pretty(PULL)),
    "pr_diff_offset_then_path": (
        ["pr", "diff", "acme/widgets", "7", "--path", "src/main file.c", "--offset", "3"], "GET",
        "/repos/acme/widgets/pulls/7/diff?offset=3&path=src%2Fmain+file.c", None, 200,
        {"path": "src/main file.c", "hunks": [{"n": 1, "patch": "@@ -1 +1 @@"}], "next_offset": None},
        pretty({"path": "src/main file.c", "hunks": [{"n": 1, "patch": "@@ -1 +1 @@"}],
                "next_offset": None})),
    "pr_diff_files": (
        ["pr", "diff", "acme/widgets", "7"], "GET", "/repos/acme/widgets/pulls/7/diff", None, 200,
        {}, "{}\n"),
    "run_list_filters_in_fixed_order": (
        ["run", "list", "acme/widgets", "--state", "failure", "--pr", "7", "--event-type", "push"],
        "GET", "/repos/acme/widgets/runs?event_type=push&pull_request=7&state=failure", None,
        200, {"runs": [RUN]}, pretty({"runs": [RUN]})),
    "run_view": (
        ["run", "view", "acme/widgets", "a/b c"], "GET", "/repos/acme/widgets/runs/a%2Fb%20c", None,
        200, DETAIL, pretty(DETAIL)),
    "run_logs_prints_only_the_steps": (
        ["run", "logs", "acme/widgets", "a/b c"], "GET", "/repos/acme/widgets/runs/a%2Fb%20c", None,
        200, DETAIL, pretty(DETAIL["steps"])),
}


class PullAndRunCommands(PlxTestCase):
    """One test per row of CASES (added below the class)."""

    def run_case(self, words, method, path, body, status, reply, printed):
        self.service.expect(method, path, auth=TOKEN,
                            body=None if body is None else compact(body), status=status,
                            reply=reply)
        self.check(words, token=TOKEN, stdout=printed)

    def test_422_is_an_error_response_for_run_list_only(self):
        self.service.expect("GET", "/repos/acme/widgets/runs", auth=TOKEN, status=422,
                            reply={"error": "bad filter"})
        self.check(["run", "list", "acme/widgets"], token=TOKEN, status=1,
                   stderr="error: 422 Unprocessable Entity: bad filter\n")
        self.service.expect("GET", "/repos/acme/widgets/runs/r1", auth=TOKEN, status=422,
                            reply={"error": "bad id"})
        outcome = self.run_plx("run", "logs", "acme/widgets", "r1", token=TOKEN)
        self.assertEqual((outcome.status, outcome.stdout), (1, ""))
        self.assertTrue(outcome.stderr.startswith("error: Unexpected Response: Response { url: "),
                        outcome.stderr)
        self.assertEqual(self.service.verify(), [])

    def test_merge_refuses_a_malformed_head_after_the_credential(self):
        self.check(["pr", "merge", "acme/widgets", "7", "--expected-head", SHA.upper()],
                   status=1, ssh_scopes=["repo:write"],
                   stderr='error: doesn\'t match pattern "^[0-9a-f]{40}$"\n')


def _add_case(name, row):
    def test(self):
        self.run_case(*row)
    setattr(PullAndRunCommands, "test_" + name, test)


for _name, _row in CASES.items():
    _add_case(_name, _row)


class PullDiffRetry(PlxTestCase):
    def test_still_preparing_is_asked_again_after_a_second_on_one_credential(self):
        key = {"idempotency-key": "req-1"}
        credential = FakeSsh.credential(1)
        self.service.expect("GET", "/repos/acme/widgets/pulls/7/diff", auth=credential, headers=key,
                            status=202, reply={"state": "preparing"})
        self.service.expect("GET", "/repos/acme/widgets/pulls/7/diff", auth=credential, headers=key,
                            reply={"files": [{"path": "a.c"}]})
        started = time.monotonic()
        self.check(["pr", "diff", "acme/widgets", "7"], env={"PELLIX_REQUEST_ID": "req-1"},
                   ssh_scopes=["repo:read"], stdout=pretty({"files": [{"path": "a.c"}]}))
        self.assertGreaterEqual(time.monotonic() - started, 1.0)


if __name__ == "__main__":
    unittest.main()
