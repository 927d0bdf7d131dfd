"""End-to-end runs of the built plx for help, version and usage errors."""

import os
import subprocess
import tempfile
import unittest

BINARY = os.environ.get("PLX_BINARY", "")
HINT = "\n\nFor more information, try '--help'.\n"
OWN_VARIABLES = ("PELLIX_HOST", "PELLIX_SSH_HOST", "PELLIX_SSH_PORT", "PELLIX_REQUEST_ID", "PELLIX_TOKEN")


def setUpModule():
    if not (BINARY and os.access(BINARY, os.X_OK)):
        raise RuntimeError("PLX_BINARY must name the built plx")


def run(args, env=None, program=None):
    """Runs plx with `args` and only the given PELLIX_* variables; returns (status, stdout, stderr) as bytes."""
    environment = {k: v for k, v in os.environ.items() if k not in OWN_VARIABLES}
    environment.update(env or {})
    done = subprocess.run([program or BINARY, *args], env=environment, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


class HelpAndVersion(unittest.TestCase):
    def test_version_on_standard_output(self):
        for flag in ("--version", "-V"):
            self.assertEqual(run([flag]), (0, b"plx 0.1.0\n", b""))

    def test_help_on_request_goes_to_standard_output(self):
        status, out, err = run(["--help"])
        self.assertEqual((status, err), (0, b""))
        self.assertTrue(out.startswith(b"Pellix from the command line\n\nUsage: plx [OPTIONS] <COMMAND>\n\nCommands:\n"))
        self.assertEqual(run(["help"]), (0, out, b""))
        self.assertIn(b"\n  -V, --version", out)

    def test_nothing_given_prints_help_on_standard_error(self):
        status, out, err = run([])
        self.assertEqual((status, out), (2, b""))
        self.assertEqual(err, run(["-h"])[1])

    def test_help_hides_a_url_password_from_the_environment(self):
        env = {"PELLIX_HOST": "https://alice:s3cret@pellix.dev"}
        for args in (["--help"], ["help"]):
            status, out, err = run(args, env)
            self.assertEqual((status, err), (0, b""))
            self.assertIn(b"[env: PELLIX_HOST=https://alice:***@pellix.dev]", out)
            self.assertNotIn(b"s3cret", out)

    def test_help_hides_a_password_whatever_the_value_parses_to(self):
        cases = [  # the value, how help shows it
            # No URL to the parser, or a URL of host bob, port 2024 and a fragment.
            ("https://alice:pa#ss@pellix.dev", "https://alice:***@pellix.dev"),
            ("https://alice:s3cret@pellix.dev:99999", "https://alice:***@pellix.dev:99999"),
            ("https://alice:se/cret@pellix.dev", "https://alice:***@pellix.dev"),
            ("https://bob:2024#Spring@pellix.dev", "https://bob:***@pellix.dev"),
            # Nothing to hide.
            ("https://pellix.dev:8443/base", "https://pellix.dev:8443/base"),
            ("http://127.0.0.1:8080", "http://127.0.0.1:8080"),
        ]
        for value, shown in cases:
            with self.subTest(value=value):
                status, out, err = run(["--help"], {"PELLIX_HOST": value})
                self.assertEqual((status, err), (0, b""))
                self.assertIn(f"[env: PELLIX_HOST={shown}]".encode(), out)

    def test_nested_help(self):
        status, out, err = run(["help", "issue", "list"])
        self.assertEqual((status, err), (0, b""))
        self.assertTrue(out.startswith(b"Usage: plx issue list [OPTIONS] <REPOSITORY>\n"), out)


class UsageErrors(unittest.TestCase):
    def assert_usage_error(self, args, expected, env=None):
        self.assertEqual(run(args, env), (2, b"", expected.encode()))

    def test_environment_value_turns_help_into_missing_subcommand(self):
        self.assert_usage_error(
            [], "error: 'plx' requires a subcommand but one was not provided\n"
                "  [subcommands: membership, auth, repo, issue, pr, run, import, help]\n\n"
                "Usage: plx [OPTIONS] <COMMAND>" + HINT,
            env={"PELLIX_HOST": ""})

    def test_misspelt_command_gets_a_tip(self):
        self.assert_usage_error(
            ["memberhsip"], "error: unrecognized subcommand 'memberhsip'\n\n"
                            "  tip: a similar subcommand exists: 'membership'\n\nUsage: plx [OPTIONS] <COMMAND>" + HINT)

    def test_port_out_of_range(self):
        self.assert_usage_error(
            ["--ssh-port", "65536", "membership"],
            "error: invalid value '65536' for '--ssh-port <SSH_PORT>': 65536 is not in 0..=65535" + HINT)

    def test_invalid_port_in_the_environment_fails_every_command(self):
        self.assert_usage_error(
            ["repo", "list"], "error: invalid value 'abc' for '--ssh-port <SSH_PORT>': invalid digit found in string" + HINT,
            env={"PELLIX_SSH_PORT": "abc", "PELLIX_TOKEN": "t"})

    def test_top_level_option_after_the_command(self):
        self.assert_usage_error(
            ["repo", "list", "--host", "https://x.test"],
            "error: unexpected argument '--host' found\n\nUsage: plx repo list [OPTIONS]" + HINT)

    def test_body_file_before_the_command_does_not_satisfy_its_rule(self):
        self.assert_usage_error(
            ["--body-file", "n.md", "issue", "comment", "o/r", "7"],
            "error: the following required arguments were not provided:\n  --body <BODY>\n\n"
            "Usage: plx issue comment [OPTIONS] <REPOSITORY> <NUMBER>" + HINT)

    def test_enumeration_value_with_tip(self):
        self.assert_usage_error(
            ["repo", "create", "demo", "--visibility", "Public"],
            "error: invalid value 'Public' for '--visibility <VISIBILITY>'\n  [possible values: private, public]\n\n"
            "  tip: a similar value exists: 'public'" + HINT)

    def test_argument_that_is_not_utf8(self):
        self.assertEqual(
            run([b"issue", b"labels", b"o/\xff"]),
            (2, b"", b"error: invalid UTF-8 was detected in one or more arguments\n\n"
                     b"Usage: plx issue labels [OPTIONS] <REPOSITORY>" + HINT.encode()))

    def test_typed_text_is_quoted_with_its_controls_escaped(self):
        # Scripts pass outside text as arguments: a terminal title sequence, a
        # CR or a one-character CSI never reaches the terminal raw.
        cases = [  # the arguments, the environment, the whole standard error
            (["pr", "transition", "o/r", "\x1b]0;x\x07", "--action", "retarget"], None,
             "error: invalid value '\\u{1b}]0;x\\u{7}' for '<NUMBER>': invalid digit found in string" + HINT),
            (["issue", "list", "o/r", "--state", "\u009b2J"], None,
             "error: invalid value '\\u{9b}2J' for '--state <STATE>'\n  [possible values: open, all]" + HINT),
            (["membership"], {"PELLIX_SSH_PORT": "22\r"},
             "error: invalid value '22\\r' for '--ssh-port <SSH_PORT>': invalid digit found in string" + HINT),
            (["\x1b[2Jrepo"], None,
             "error: unrecognized subcommand '\\u{1b}[2Jrepo'\n\nUsage: plx [OPTIONS] <COMMAND>" + HINT),
            (["auth", "status", "--\x1b[31m"], None,
             "error: unexpected argument '--\\u{1b}[31m' found\n\nUsage: plx auth status [OPTIONS]" + HINT),
            (["auth", "status", "caf\u00e9 \"quoted\" \\"], None,
             "error: unexpected argument 'caf\u00e9 \"quoted\" \\' found\n\nUsage: plx auth status [OPTIONS]" + HINT),
        ]
        for args, env, expected in cases:
            with self.subTest(args=args):
                self.assert_usage_error(args, expected, env)

    def test_program_name_comes_from_the_invoked_path(self):
        with tempfile.TemporaryDirectory() as directory:
            link = os.path.join(directory, "pellix")
            os.symlink(os.path.abspath(BINARY), link)
            self.assertEqual(
                run(["repo", "delete"], program=link),
                (2, b"", b"error: unrecognized subcommand 'delete'\n\nUsage: pellix repo [OPTIONS] <COMMAND>" +
                 HINT.encode()))
            # The version always names the program itself.
            self.assertEqual(run(["--version"], program=link), (0, b"plx 0.1.0\n", b""))


class ParsedCommand(unittest.TestCase):
    def test_a_parsed_command_is_not_a_usage_error(self):
        # Nothing listens on the discard port: whatever runs the command, it ends
        # with a reported error, never with usage output.
        status, out, err = run(["issue", "view", "o/r", "42"],
                               env={"PELLIX_HOST": "http://127.0.0.1:9", "PELLIX_TOKEN": "t"})
        self.assertEqual((status, out), (1, b""))
        self.assertTrue(err.startswith(b"error: "), err)
        self.assertNotIn(b"Usage:", err)


if __name__ == "__main__":
    unittest.main()
