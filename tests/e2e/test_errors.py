"""The error report, the exit statuses, the fixed order of a run and the program's entry."""

import os
import subprocess
import unittest

from plxe2e import PlxTestCase, binary

TOKEN = "tok-e2e"
BODY_FILE_MESSAGE = ("error: --body-file is supported for creating issues/PRs, comments, replies, "
                     "and PR descriptions\n")


class ErrorReport(PlxTestCase):
    def test_documented_error_status_with_billing_url_and_errors(self):
        self.service.expect("POST", "/repos/acme/widgets/issues", auth=TOKEN,
                            body=b'{"body":"","title":"T"}', status=422, reply={
                                "error": "Validation failed", "code": "invalid",
                                "billing_url": "https://pellix.dev/billing",
                                "errors": {"title": ["is taken", "is \"odd\""]}})
        self.check(["issue", "create", "acme/widgets", "-t", "T"], token=TOKEN, status=1, stderr=(
            "error: 422 Unprocessable Entity: Validation failed\n"
            "Membership: https://pellix.dev/billing\n"
            '{"title":["is taken","is \\"odd\\""]}\n'))

    def test_not_found_is_one_line(self):
        self.service.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, status=404,
                            reply={"error": "Issue not found", "errors": {}})
        self.check(["issue", "view", "acme/widgets", "42"], token=TOKEN, status=1,
                   stderr="error: 404 Not Found: Issue not found\n")

    def test_empty_billing_url_still_prints_its_line(self):
        self.service.expect("GET", "/membership", auth=TOKEN, status=403,
                            reply={"error": "Upgrade", "billing_url": ""})
        self.check(["membership"], token=TOKEN, status=1,
                   stderr="error: 403 Forbidden: Upgrade\nMembership: \n")

    def test_undocumented_status_is_an_unexpected_response(self):
        # A 404 is not documented for the label list: no status line, no body.
        self.service.expect("GET", "/repos/acme/widgets/labels", auth=TOKEN, status=404,
                            reply_raw=b'{"error":"gone"}', reply_headers={"x-trace": "abc"})
        url = f"{self.service.url}/api/v1/repos/acme/widgets/labels"
        self.check(["issue", "labels", "acme/widgets"], token=TOKEN, status=1, stderr=(
            f'error: Unexpected Response: Response {{ url: "{url}", status: 404, '
            f'headers: {{"x-trace": "abc", "content-length": "16"}} }}\n'))

    def test_server_error_is_an_unexpected_response(self):
        self.service.expect("GET", "/repos", auth=TOKEN, status=500, reply_raw=b"oops",
                            reply_headers={})
        url = f"{self.service.url}/api/v1/repos"
        self.check(["repo", "list"], token=TOKEN, status=1, stderr=(
            f'error: Unexpected Response: Response {{ url: "{url}", status: 500, '
            f'headers: {{"content-length": "4"}} }}\n'))

    def test_success_body_that_is_not_the_record(self):
        self.service.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN,
                            reply_raw=b"<html>\n")
        outcome = self.run_plx("issue", "view", "acme/widgets", "42", token=TOKEN)
        self.assertEqual((outcome.status, outcome.stdout), (1, ""))
        self.assertTrue(outcome.stderr.startswith('error: Invalid Response Payload (b"<html>\\n"): '),
                        outcome.stderr)
        self.assertEqual(outcome.stderr.count("\n"), 1, outcome.stderr)

    def test_error_status_whose_body_is_not_an_error_record(self):
        self.service.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, status=404,
                            reply={"message": "no error field"})
        outcome = self.run_plx("issue", "view", "acme/widgets", "42", token=TOKEN)
        self.assertEqual((outcome.status, outcome.stdout), (1, ""))
        self.assertTrue(outcome.stderr.startswith(
            'error: Invalid Response Payload (b"{\\"message\\": \\"no error field\\"}"): '
            "missing field `error` at line 1 column "), outcome.stderr)

    def test_body_that_breaks_off(self):
        self.service.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN,
                            reply={"kind": "issue"}, cut_short=True)
        outcome = self.run_plx("issue", "view", "acme/widgets", "42", token=TOKEN)
        self.assertEqual((outcome.status, outcome.stdout), (1, ""))
        self.assertTrue(outcome.stderr.startswith("error: Invalid Response Body Bytes: "),
                        outcome.stderr)

    def test_communication_error(self):
        port = self.service.port
        self.service.close()
        outcome = self.run_plx("repo", "list", token=TOKEN,
                               env={"PELLIX_HOST": f"http://127.0.0.1:{port}"})
        self.assertEqual((outcome.status, outcome.stdout), (1, ""))
        self.assertTrue(outcome.stderr.startswith("error: Communication Error: "), outcome.stderr)

    def test_headers_for_request_id_and_agent_marker(self):
        self.service.expect("GET", "/repos", auth=TOKEN, reply={"repositories": []},
                            headers={"idempotency-key": "run-1:a.b_c",
                                     "x-pellix-llm-authored": "true"})
        self.check(["--request-id", "run-1:a.b_c", "repo", "list"], token=TOKEN,
                   env={"CLAUDECODE": "1"}, stdout='{\n  "repositories": []\n}\n')


class FixedOrder(PlxTestCase):
    def test_body_file_is_refused_before_the_host_is_looked_at(self):
        self.check(["--host", "not a url", "--body-file", "notes.md", "repo", "list"], status=1,
                   stderr=BODY_FILE_MESSAGE, ssh_scopes=[])

    def test_bad_host_fails_before_any_credential(self):
        self.check(["--host", "http://example.com", "issue", "view", "acme/widgets", "1"], status=1,
                   stderr="error: PELLIX_HOST must use HTTPS (HTTP is allowed only for localhost)\n",
                   ssh_scopes=[])

    def test_blank_token_fails_before_any_request(self):
        self.check(["repo", "list"], token="   ", status=1,
                   stderr="error: PELLIX_TOKEN must not be empty\n", ssh_scopes=[])

    def test_credential_comes_before_the_repository_split(self):
        self.check(["issue", "view", "bad-repo", "1"], status=1,
                   stderr="error: repository must be OWNER/REPO\n", ssh_scopes=["repo:read"])

    def test_credential_comes_before_the_input_file(self):
        self.check(["issue", "edit-comment", "acme/widgets", "1", "2", "--input", "missing.json"],
                   status=1, stderr="error: read missing.json: No such file or directory\n",
                   ssh_scopes=["repo:write"])

    def test_failed_ssh_exchange_ends_the_run(self):
        self.ssh.script([{"exit": 255, "stderr": "Permission denied (publickey).\n"}])
        self.check(["membership"], status=1, ssh_scopes=["repo:read"], stderr=(
            "error: SSH authentication failed; verify that this key is registered with Pellix "
            "or set PELLIX_TOKEN\n"))


class Entry(PlxTestCase):
    def test_self_update_word_ends_silently(self):
        for args in (["__self-update"], ["__self-update", "--help"], ["__self-update", "issue"]):
            self.check(args, ssh_scopes=[])

    def test_self_update_word_elsewhere_goes_to_the_parser(self):
        for args in (["__SELF-UPDATE"], ["__self-update-now"],
                     ["--host", "https://x.example", "__self-update"]):
            outcome = self.run_plx(*args)
            self.assertEqual((outcome.status, outcome.stdout), (2, ""), args)
            self.assertNotEqual(outcome.stderr, "", args)

    def test_closed_stdout_is_an_internal_failure(self):
        self.service.expect("GET", "/membership", auth=TOKEN, reply={"a": 1})
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            outcome = self.run_plx("membership", token=TOKEN, stdout=write_end)
        finally:
            os.close(write_end)
        self.assertEqual(outcome.status, 101, outcome)
        self.assertTrue(outcome.stderr.startswith("failed printing to stdout"), outcome.stderr)
        self.assertEqual(self.service.verify(), [])

    def test_closed_stderr_is_an_internal_failure(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            outcome = self.run_plx("issue", "view", "bad", "1", token=TOKEN, stderr=write_end)
        finally:
            os.close(write_end)
        self.assertEqual((outcome.status, outcome.stdout), (101, ""))

    def run_with_closed(self, fd, *args):
        """Runs plx with standard stream `fd` closed (not a pipe: no descriptor at all)."""
        proc = subprocess.run([binary(), *args], stdin=subprocess.DEVNULL, capture_output=True,
                              env=self.env(TOKEN), cwd=self.tmp, timeout=60,
                              preexec_fn=lambda: os.close(fd))
        return proc.returncode, proc.stdout.decode(), proc.stderr.decode()

    def test_closed_stdout_descriptor_is_not_reused(self):
        # The program's own files and sockets must never take the number of a
        # closed standard stream: the document would go into them and the run
        # would look successful.
        self.service.expect("GET", "/repos", auth=TOKEN, reply={"repositories": []})
        status, _, stderr = self.run_with_closed(1, "repo", "list")
        self.assertEqual(status, 101, stderr)
        self.assertTrue(stderr.startswith("failed printing to stdout"), stderr)
        self.assertEqual(self.service.verify(), [])

    def test_closed_stdin_is_not_read_as_empty_input(self):
        status, stdout, stderr = self.run_with_closed(
            0, "issue", "create", "acme/widgets", "-t", "T", "--body", "-")
        self.assertEqual((status, stdout), (1, ""), stderr)
        self.assertTrue(stderr.startswith("error: "), stderr)
        self.assertEqual(self.service.verify(), [])

    def test_output_piped_into_a_reader_that_stops(self):
        # Whether head has gone when plx writes is a race; either way plx is never
        # killed by SIGPIPE (status 141): it succeeds or reports status 101.
        self.service.expect("GET", "/repos", auth=TOKEN, reply={"repositories": []})
        proc = subprocess.run(
            f'"{binary()}" repo list | head -c0; echo "status ${{PIPESTATUS[0]}}" >&2',
            shell=True, env=self.env(TOKEN), capture_output=True, timeout=60,
            executable="/bin/bash")
        last = proc.stderr.decode().splitlines()[-1]
        self.assertIn(last, {"status 0", "status 101"}, proc.stderr)


if __name__ == "__main__":
    unittest.main()
