"""Each account, repository, import, label and issue command end to end."""

import unittest

from plxe2e import FakeSsh, PlxTestCase, compact, pretty

TOKEN = "tok-e2e"

ISSUE = {
    "body": "It crashes.\n\tTab and \u00e9 and \U0001F600",
    "comments": [{"author": "ann", "body": "me too", "id": 7}],
    "comments_next_before": 7,
    "kind": "issue",
    "labels": ["bug"],
    "number": 42,
    "state": "open",
    "title": "Crash on start",
}
# What the service sends: the issue with a key plx does not know and a comment
# whose absent fields stay out.
ISSUE_REPLY = dict(ISSUE, unknown_key={"x": 1}, assignees=[])

REPOSITORY = {"default_branch": "main", "full_name": "acme/widgets", "id": 5, "name": "widgets",
              "visibility": "private"}
COMMENT = {"body": "Looks good", "id": 99}


class AccountCommands(PlxTestCase):
    def test_membership_prints_the_object_with_sorted_keys(self):
        reply = {"plan": "team", "Active": True, "nested": {"b": 1, "a": [3, {"z": 0, "y": None}]}}
        self.service.expect("GET", "/membership", auth=TOKEN, reply=reply)
        self.check(["membership"], token=TOKEN, stdout=(
            '{\n  "Active": true,\n  "nested": {\n    "a": [\n      3,\n      {\n'
            '        "y": null,\n        "z": 0\n      }\n    ],\n    "b": 1\n  },\n'
            '  "plan": "team"\n}\n'))

    def test_auth_status_with_a_token_shows_the_normalised_host(self):
        self.service.expect("GET", "/repos", auth=TOKEN, reply={"repositories": [REPOSITORY]})
        host = f"HTTP://LocalHost:{self.service.port}/"
        self.check(["--host", host, "auth", "status"], token=TOKEN, stdout=(
            '{\n  "authenticated": true,\n'
            f'  "host": "http://localhost:{self.service.port}",\n'
            '  "method": "token"\n}\n'))

    def test_auth_status_over_ssh(self):
        self.service.expect("GET", "/repos", auth=FakeSsh.credential(1), reply={"repositories": []})
        self.check(["auth", "status"], ssh_scopes=["repo:read"], stdout=pretty(
            {"authenticated": True, "host": self.service.url, "method": "ssh"}))
        self.assertEqual(self.ssh.calls(), [[
            "-T", "-o", "BatchMode=yes", "-o", "ConnectTimeout=10", "git@127.0.0.1",
            "pellix-api-auth", "repo:read"]])

    def test_repo_list(self):
        self.service.expect("GET", "/repos", auth=TOKEN,
                            reply={"repositories": [dict(REPOSITORY, extra=1)]})
        self.check(["repo", "list"], token=TOKEN, stdout=pretty({"repositories": [REPOSITORY]}))

    def test_repo_create_sends_only_the_given_members(self):
        self.service.expect("POST", "/repos", auth=TOKEN,
                            body=b'{"description":"","name":"widgets","owner":"acme","visibility":"public"}',
                            status=201, reply=REPOSITORY)
        self.check(["repo", "create", "widgets", "--org", "acme", "--visibility", "public",
                    "--description", ""], token=TOKEN, stdout=pretty(REPOSITORY))

    def test_repo_create_defaults(self):
        self.service.expect("POST", "/repos", auth=TOKEN,
                            body=b'{"name":"widgets","visibility":"private"}',
                            status=201, reply=REPOSITORY)
        self.check(["repo", "create", "widgets"], token=TOKEN, stdout=pretty(REPOSITORY))

    def test_repo_create_checks_the_description_first_then_the_name_at_send(self):
        self.check(["repo", "create", "n" * 101, "--description", "d" * 501], token=TOKEN,
                   status=1, stderr="error: longer than 500 characters\n")
        self.check(["repo", "create", "\u00e9" * 101], token=TOKEN, status=1, stderr=(
            "error: Invalid Request: conversion to `NewRepository` for body failed: "
            "error converting supplied value for name: longer than 100 characters\n"))

    def test_import_list(self):
        jobs = {"imports": [{"completed": 1, "id": 3, "state": "running", "total": 2,
                             "current_repository": "acme/a"}]}
        self.service.expect("GET", "/github/imports", auth=TOKEN, reply=jobs)
        self.check(["import", "list"], token=TOKEN, stdout=pretty(jobs))

    def test_import_start_keeps_order_and_duplicates(self):
        self.service.expect("POST", "/github/imports", auth=TOKEN,
                            body=b'{"org":"","repositories":[42,7,42]}',
                            status=202, reply={"id": -4, "state": "queued"})
        self.check(["import", "start", "42", "7", "42", "--org", ""], token=TOKEN,
                   stdout='{\n  "id": -4,\n  "state": "queued"\n}\n')

    def test_import_start_succeeds_only_on_202(self):
        self.service.expect("POST", "/github/imports", auth=TOKEN, body=b'{"repositories":[1]}',
                            status=201, reply={"id": 1, "state": "queued"})
        outcome = self.run_plx("import", "start", "1", token=TOKEN)
        self.assertEqual((outcome.status, outcome.stdout), (1, ""))
        self.assertTrue(outcome.stderr.startswith("error: Unexpected Response: "), outcome.stderr)
        self.assertEqual(self.service.verify(), [])


class LabelCommands(PlxTestCase):
    def test_issue_labels(self):
        reply = {"labels": [{"name": "bug", "color": "d73a4a"}]}
        self.service.expect("GET", "/repos/acme/widgets/labels", auth=TOKEN, reply=reply)
        self.check(["issue", "labels", "acme/widgets"], token=TOKEN, stdout=pretty(reply))

    def test_issue_create_label_defaults(self):
        self.service.expect("POST", "/repos/acme/widgets/labels", auth=TOKEN,
                            body=b'{"color":"6B7783","description":"","name":"needs triage"}',
                            status=201, reply={"name": "needs triage"})
        self.check(["issue", "create-label", "acme/widgets", "--name", "needs triage"],
                   token=TOKEN, stdout=pretty({"name": "needs triage"}))

    def test_issue_create_label_sends_the_colour_unchanged(self):
        self.service.expect("POST", "/repos/acme/widgets/labels", auth=TOKEN,
                            body=b'{"color":"#ff0000","description":"Red","name":""}',
                            status=201, reply={})
        self.check(["issue", "create-label", "acme/widgets", "--name", "", "--color", "#ff0000",
                    "--description", "Red"], token=TOKEN, stdout="{}\n")


class IssueCommands(PlxTestCase):
    def test_issue_list_default_state(self):
        self.service.expect("GET", "/repos/acme/widgets/issues?state=open", auth=TOKEN,
                            reply={"items": [ISSUE_REPLY]})
        self.check(["issue", "list", "acme/widgets"], token=TOKEN, stdout=pretty({"items": [ISSUE]}))

    def test_issue_list_search_then_state(self):
        self.service.expect("GET", "/repos/acme/widgets/issues?q=a+b%26c&state=all", auth=TOKEN,
                            reply={"items": []})
        self.check(["issue", "list", "acme/widgets", "--state", "all", "--search", "a b&c"],
                   token=TOKEN, stdout='{\n  "items": []\n}\n')

    def test_issue_view(self):
        self.service.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, reply=ISSUE_REPLY)
        self.check(["issue", "view", "acme/widgets", "42"], token=TOKEN, stdout=pretty(ISSUE))

    def test_issue_view_page_of_comments_and_path_encoding(self):
        minimal = {"kind": "issue", "number": 42, "state": "closed", "title": "t"}
        self.service.expect("GET", "/repos/a%20b/w.x_y-z~/issues/42?comments_before=7",
                            auth=TOKEN, reply=minimal)
        self.check(["issue", "view", "a b/w.x_y-z~", "42", "--comments-before", "7"],
                   token=TOKEN, stdout=pretty(dict(minimal, body=None)))

    def test_issue_create(self):
        self.service.expect("POST", "/repos/acme/widgets/issues", auth=TOKEN,
                            body=compact({"body": "", "title": "Crash on start"}),
                            status=201, reply=ISSUE_REPLY)
        self.check(["issue", "create", "acme/widgets", "-t", "Crash on start"], token=TOKEN,
                   stdout=pretty(ISSUE))

    def test_issue_create_body_from_standard_input(self):
        body = "line one\nline two\n"
        self.service.expect("POST", "/repos/acme/widgets/issues", auth=TOKEN,
                            body=compact({"body": body, "title": "T"}), status=201,
                            reply=ISSUE_REPLY)
        self.check(["issue", "create", "acme/widgets", "-t", "T", "--body", "-"], token=TOKEN,
                   stdin=body.encode(), stdout=pretty(ISSUE))

    def test_issue_create_title_rules(self):
        self.service.expect("POST", "/repos/acme/widgets/issues", auth=TOKEN,
                            body=compact({"body": "", "title": "\u00e9" * 500}), status=201,
                            reply=ISSUE_REPLY)
        self.check(["issue", "create", "acme/widgets", "-t", "\u00e9" * 500], token=TOKEN,
                   stdout=pretty(ISSUE))
        self.check(["issue", "create", "acme/widgets", "-t", "x" * 501], token=TOKEN, status=1,
                   stderr="error: Invalid Request: conversion to `NewIssue` for body failed: "
                          "error converting supplied value for title: longer than 500 characters\n")

    def test_issue_comment_from_a_body_file(self):
        self.write_file("note.md", "  \n")
        self.service.expect("POST", "/repos/acme/widgets/issues/42/comments", auth=TOKEN,
                            body=b'{"body":"  \\n"}', status=201, reply=dict(COMMENT, edited_at=None))
        self.check(["issue", "comment", "acme/widgets", "42", "--body-file", "note.md"], token=TOKEN,
                   stdout=pretty(COMMENT))

    def test_issue_comment_without_a_body_sends_nothing(self):
        self.check(["issue", "comment", "acme/widgets", "42", "--body", ""], token=TOKEN, status=1,
                   stderr="error: Invalid Request: conversion to `NewComment` for body failed: "
                          "error converting supplied value for body: shorter than 1 characters\n")

    def test_issue_close_and_reopen_carry_no_body(self):
        closed = dict(ISSUE, state="closed")
        self.service.expect("POST", "/repos/acme/widgets/issues/42/close", auth=TOKEN, reply=closed)
        self.check(["issue", "close", "acme/widgets", "42"], token=TOKEN, stdout=pretty(closed))
        self.service.expect("POST", "/repos/acme/widgets/issues/42/reopen", auth=TOKEN, reply=ISSUE)
        self.check(["issue", "reopen", "acme/widgets", "42"], token=TOKEN, stdout=pretty(ISSUE))

    def test_issue_close_answered_422_is_unexpected(self):
        self.service.expect("POST", "/repos/acme/widgets/issues/42/close", auth=TOKEN, status=422,
                            reply={"error": "nope"})
        outcome = self.run_plx("issue", "close", "acme/widgets", "42", token=TOKEN)
        self.assertEqual((outcome.status, outcome.stdout), (1, ""))
        self.assertTrue(outcome.stderr.startswith("error: Unexpected Response: Response { url: "),
                        outcome.stderr)


class IssueEdits(PlxTestCase):
    def test_issue_edit_rewrites_the_document(self):
        self.write_file("edit.json", '{"title": null, "labels": [], "color": "x", '
                                     '"body": "new"}\n\t ')
        self.service.expect("PATCH", "/repos/acme/widgets/issues/42", auth=TOKEN,
                            body=b'{"body":"new","labels":[]}', reply=ISSUE)
        self.check(["issue", "edit", "acme/widgets", "42", "--input", "edit.json"], token=TOKEN,
                   stdout=pretty(ISSUE))

    def test_issue_edit_from_standard_input(self):
        self.service.expect("PATCH", "/repos/acme/widgets/issues/42", auth=TOKEN, body=b"{}",
                            reply=ISSUE)
        self.check(["issue", "edit", "acme/widgets", "42", "--input", "-"], token=TOKEN,
                   stdin=b"{}", stdout=pretty(ISSUE))

    def test_issue_edit_refuses_an_empty_title_before_sending(self):
        self.write_file("edit.json", '{"title": ""}')
        outcome = self.check_failure(["issue", "edit", "acme/widgets", "42", "--input", "edit.json"])
        self.assertRegex(outcome.stderr, r"^error: shorter than 1 characters at line 1 column \d+\n$")

    def test_issue_edit_comment(self):
        self.write_file("c.json", '{"body": "fixed", "id": 5}')
        self.service.expect("PATCH", "/repos/acme/widgets/issues/42/comments/99", auth=TOKEN,
                            body=b'{"body":"fixed"}', reply=COMMENT)
        self.check(["issue", "edit-comment", "acme/widgets", "42", "99", "--input", "c.json"],
                   token=TOKEN, stdout=pretty(COMMENT))

    def test_issue_edit_comment_needs_a_body(self):
        self.write_file("c.json", "{}")
        outcome = self.check_failure(["issue", "edit-comment", "acme/widgets", "42", "99",
                                      "--input", "c.json"])
        self.assertRegex(outcome.stderr, r"^error: missing field `body` at line 1 column \d+\n$")

    def test_trailing_document_is_refused(self):
        self.write_file("c.json", '{"body": "x"} {}')
        outcome = self.check_failure(["issue", "edit-comment", "acme/widgets", "42", "99",
                                      "--input", "c.json"])
        self.assertRegex(outcome.stderr, r"^error: trailing characters at line 1 column \d+\n$")

    def test_malformed_repository_hides_a_missing_input(self):
        self.check(["issue", "edit", "acme", "42", "--input", "missing.json"], token=TOKEN,
                   status=1, stderr="error: repository must be OWNER/REPO\n")

    def test_missing_input_file(self):
        self.check(["issue", "edit", "acme/widgets", "42", "--input", "missing.json"], token=TOKEN,
                   status=1, stderr="error: read missing.json: No such file or directory\n")

    def check_failure(self, args):
        outcome = self.run_plx(*args, token=TOKEN)
        self.assertEqual((outcome.status, outcome.stdout), (1, ""), outcome)
        self.assertEqual(self.service.verify(), [])
        return outcome


if __name__ == "__main__":
    unittest.main()
