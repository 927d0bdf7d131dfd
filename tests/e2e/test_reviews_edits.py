"""pr transition, pr edit and the review commands end to end."""

import unittest

from plxe2e import FakeSsh, PlxTestCase, compact, pretty

TOKEN = "tok-e2e"
SHA = "0123456789abcdef0123456789abcdef01234567"
PNG = b"\x89PNG\r\n\x1a\n" + b"\x00\x01png-data"
NOTICE = ("Uploading 1 image(s). Anyone with an image URL can view it, including images in "
          "private repositories.\n")

PULL = {"body": "Adds widgets.\n", "kind": "pull_request", "mergeable": True, "number": 5,
        "opened_at": "2026-01-02T03:04:05Z", "source_ref": "feature", "state": "open",
        "target_ref": "main", "title": "Add widgets"}
REVIEW = {"author": "ann", "body": None, "commit_sha": SHA, "id": 7,
          "submitted_at": "2026-01-02T03:04:05Z", "verdict": "approved"}
PR_COMMENT = {"author": "bob", "body": "Fixed \u00e9", "created_at": "2026-01-02T03:04:05Z",
              "edited_at": None, "id": 11, "parent_id": 9}
THREAD = {"comments": [PR_COMMENT], "commit_sha": SHA, "id": 3, "line": 10, "outdated": False,
          "path": "src/a.c", "resolved": True, "resolved_by": "ann", "side": "new",
          "start_line": None}
REQUESTS = {"requests": [
    {"head_sha": SHA, "id": 1, "requested_at": "2026-01-02T03:04:05Z", "state": "pending",
     "username": "ann"},
    {"head_sha": SHA, "id": 2, "requested_at": "2026-01-02T03:04:05Z", "state": "pending",
     "username": "ann"}]}
PULLS = "/repos/acme/widgets/pulls/5"


def unknown(record):
    """The record as the service might send it, with a key plx does not know."""
    return dict(record, unknown_key={"x": 1})


# One case per command: the arguments, the one request, its answer and what is printed.
CASES = [
    ("pr transition", ["pr", "transition", "acme/widgets", "5", "--action", "draft"],
     "POST", PULLS + "/transition", {"action": "draft"}, 200,
     {"state": "open", "draft": True, "Number": 5}, pretty({"state": "open", "draft": True, "Number": 5})),
    ("pr edit --base", ["pr", "edit", "acme/widgets", "5", "--base", "release"],
     "POST", PULLS + "/transition", {"action": "retarget", "target_ref": "release"}, 200,
     {"target_ref": "release"}, pretty({"target_ref": "release"})),
    ("pr edit", ["pr", "edit", "acme/widgets", "5", "-t", "Add widgets", "-b", ""],
     "PATCH", PULLS, {"body": "", "title": "Add widgets"}, 200, unknown(PULL), pretty(PULL)),
    ("pr reviews", ["pr", "reviews", "acme/widgets", "5"],
     "GET", PULLS + "/reviews", None, 200,
     {"reviews": [unknown(REVIEW)], "threads": [unknown(THREAD)]},
     pretty({"reviews": [REVIEW], "threads": [THREAD]})),
    ("pr reply", ["pr", "reply", "acme/widgets", "5", "9", "-b", "Fixed \u00e9"],
     "POST", PULLS + "/reviews/9/replies", {"body": "Fixed \u00e9"}, 201, unknown(PR_COMMENT),
     pretty(PR_COMMENT)),
    ("pr resolve", ["pr", "resolve", "acme/widgets", "5", "11"],
     "POST", PULLS + "/reviews/11/resolve", None, 200, THREAD, pretty(THREAD)),
    ("pr unresolve", ["pr", "unresolve", "acme/widgets", "5", "11"],
     "POST", PULLS + "/reviews/11/unresolve", None, 200,
     dict(THREAD, resolved=False, resolved_by=None, start_line=8),
     pretty(dict(THREAD, resolved=False, resolved_by=None, start_line=8))),
    ("pr request-review", ["pr", "request-review", "acme/widgets", "5", "ann", "ann"],
     "POST", PULLS + "/review-requests", {"usernames": ["ann", "ann"]}, 201, REQUESTS,
     pretty(REQUESTS)),
]


class EachCommand(PlxTestCase):
    def test_request_and_printed_document(self):
        for name, args, method, path, body, status, reply, stdout in CASES:
            with self.subTest(name):
                self.service.expect(method, path, auth=TOKEN, body=body, status=status, reply=reply)
                self.check(args, token=TOKEN, stdout=stdout)

    def test_review_from_standard_input_is_sent_as_decoded(self):
        document = {"comments": [{"path": "src/a.c", "line": 10, "side": "new", "body": "Typo",
                                  "start_line": 8, "severity": "low"}],
                    "commit_sha": SHA, "extra": True}
        sent = {"comments": [{"body": "Typo", "line": 10, "path": "src/a.c", "side": "new",
                              "start_line": 8}],
                "commit_sha": SHA, "verdict": "commented"}
        self.service.expect("POST", PULLS + "/reviews", auth=TOKEN, body=sent, status=201,
                            reply=unknown(REVIEW))
        self.check(["pr", "review", "acme/widgets", "5", "--input", "-"], token=TOKEN,
                   stdin=compact(document) + b"\n", stdout=pretty(REVIEW))

    def test_review_document_that_does_not_decode(self):
        self.write_file("review.json", '{"verdict": "approved"}')
        outcome = self.run_plx("pr", "review", "acme/widgets", "5", "--input", "review.json",
                               token=TOKEN)
        self.assertEqual((outcome.status, outcome.stdout), (1, ""))
        self.assertRegex(outcome.stderr,
                         r"^error: Invalid review JSON; supply commit_sha and up to 100 inline "
                         r"comments: missing field `commit_sha` at line 1 column \d+\n$")
        self.assertEqual(self.service.verify(), [])

    def test_edit_comment_sends_only_the_body(self):
        self.write_file("c.json", '{"body": "Fixed \u00e9", "id": 1}')
        self.service.expect("PATCH", PULLS + "/reviews/11", auth=TOKEN,
                            body={"body": "Fixed \u00e9"}, reply=unknown(PR_COMMENT))
        self.check(["pr", "edit-comment", "acme/widgets", "5", "11", "--input", "c.json"],
                   token=TOKEN, stdout=pretty(PR_COMMENT))

    def test_transition_pairing_is_checked_before_sending(self):
        self.check(["pr", "transition", "acme/widgets", "5", "--action", "retarget"], token=TOKEN,
                   status=1, stderr="error: retarget requires --target-ref\n")
        self.check(["pr", "transition", "acme/widgets", "5", "--action", "ready", "--target-ref",
                    "main"], token=TOKEN, status=1,
                   stderr="error: --target-ref is only used with retarget\n")

    def test_empty_reply_and_empty_reviewer_send_nothing(self):
        self.check(["pr", "reply", "acme/widgets", "5", "9", "--body", ""], token=TOKEN, status=1,
                   stderr="error: Invalid Request: conversion to `NewReviewReply` for body failed: "
                          "error converting supplied value for body: shorter than 1 characters\n")
        self.check(["pr", "request-review", "acme/widgets", "5", "ann", ""], token=TOKEN,
                   status=1, stderr="error: shorter than 1 characters\n")


class PullEdit(PlxTestCase):
    def test_images_without_a_body_and_a_new_base_take_four_credentials(self):
        self.write_file("a.png", PNG)
        rid = {"idempotency-key": "req-9"}
        self.service.expect("GET", PULLS, auth=FakeSsh.credential(1), headers=rid,
                            reply={"pull": dict(PULL, body=None)})
        self.service.expect("POST", "/repos/acme/widgets/images?filename=a.png",
                            auth=FakeSsh.credential(2), headers=rid, body=PNG,
                            content_type="application/octet-stream", status=201,
                            reply={"markdown": "![a](https://img.example/a)", "url": "u"})
        self.service.expect("POST", PULLS + "/transition", auth=FakeSsh.credential(3), headers=rid,
                            body={"action": "retarget", "target_ref": "release"},
                            reply={"target_ref": "release"})
        self.service.expect("PATCH", PULLS, auth=FakeSsh.credential(4), headers=rid,
                            body={"body": "![a](https://img.example/a)", "expected_body": ""},
                            reply=PULL)
        self.check(["--request-id", "req-9", "pr", "edit", "acme/widgets", "5", "--attach", "a.png",
                    "--base", "release"],
                   stdout=pretty(PULL), stderr=NOTICE,
                   ssh_scopes=["repo:read", "repo:write", "repo:write", "repo:write"])

    def test_failed_edit_after_a_retarget_says_the_base_changed(self):
        self.service.expect("POST", PULLS + "/transition", auth=TOKEN,
                            body={"action": "retarget", "target_ref": "release"}, reply={})
        self.service.expect("PATCH", PULLS, auth=TOKEN, body={"title": "New"}, status=409,
                            reply={"error": "Pull request changed"})
        self.check(["pr", "edit", "acme/widgets", "5", "--base", "release", "--title", "New"],
                   token=TOKEN, status=1,
                   stderr="Base branch updated, but title/description editing failed\n"
                          "error: 409 Conflict: Pull request changed\n")

    def test_ssh_gets_no_descriptor_of_ours(self):
        # The second credential is fetched while the connection of the first
        # request is still open: ssh must not get it, nor anything else.
        self.service.expect("POST", PULLS + "/transition", auth=FakeSsh.credential(1),
                            body={"action": "retarget", "target_ref": "release"}, reply={})
        self.service.expect("PATCH", PULLS, auth=FakeSsh.credential(2), body={"title": "New"},
                            reply=PULL)
        self.check(["pr", "edit", "acme/widgets", "5", "--base", "release", "--title", "New"],
                   stdout=pretty(PULL), ssh_scopes=["repo:write", "repo:write"])
        self.assertEqual(self.ssh.descriptors(), [[0, 1, 2], [0, 1, 2]])

    def test_failed_description_read(self):
        self.write_file("a.png", PNG)
        self.service.expect("GET", PULLS, auth=TOKEN, status=403, reply={"error": "Forbidden"})
        self.check(["pr", "edit", "acme/widgets", "5", "--attach", "a.png"], token=TOKEN, status=1,
                   stderr="Could not read the current description. Attachment-only edits require "
                          "repo:read and repo:write token scopes; alternatively pass --body with the "
                          "full description\nerror: 403 Forbidden: Forbidden\n")


if __name__ == "__main__":
    unittest.main()
