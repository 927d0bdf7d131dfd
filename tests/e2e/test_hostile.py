"""Hostile answers and names: no raw control character on the terminal, a huge
undecodable body shown cut, huge texts and header sets quoted cut, no cookie or
credential from a response header."""

import unittest

from plxe2e import PlxTestCase

TOKEN = "tok-e2e"


def shown_bytes(data):
    """A body as the error text shows it: b"..." with every byte outside
    printable ASCII as \\xNN."""
    short = {0x0A: "\\n", 0x0D: "\\r", 0x09: "\\t", 0x5C: "\\\\", 0x22: '\\"', 0x00: "\\0"}
    return 'b"' + "".join(short.get(b) or (chr(b) if 0x20 <= b <= 0x7E else f"\\x{b:02x}")
                          for b in data) + '"'


class NoRawControls(PlxTestCase):
    def assert_no_raw_controls(self, text):
        raw = [c for c in text if c != "\n" and c != "\t" and (ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F)]
        self.assertEqual(raw, [], text)

    def test_unknown_enumeration_value_cannot_set_the_title(self):
        reply = b'{"state":"\\u001b]0;pwned\\u0007\\u009b31m"}'
        self.service.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, reply_raw=reply)
        message = ("unknown variant `\\u{1b}]0;pwned\\u{7}\\u{9b}31m`, expected `open` or `closed` "
                   "at line 1 column 40")
        outcome = self.check(["issue", "view", "acme/widgets", "42"], token=TOKEN, status=1, stderr=(
            f"error: Invalid Response Payload ({shown_bytes(reply)}): {message}: {message}\n"))
        self.assert_no_raw_controls(outcome.stderr)

    def test_error_text_and_field_errors_of_an_error_response(self):
        self.service.expect("POST", "/repos/acme/widgets/issues", auth=TOKEN,
                            body=b'{"body":"","title":"T"}', status=422, reply={
                                "error": "\x1b[31mred\x7f\u009b2J caf\u00e9\tok",
                                "billing_url": "\u0085https://pellix.dev/billing",
                                "errors": {"title": ["\u009b2J\x7f", "\x1b]8;;x\x07"]}})
        outcome = self.check(["issue", "create", "acme/widgets", "-t", "T"], token=TOKEN, status=1,
                             stderr=(
            "error: 422 Unprocessable Entity: \\u{1b}[31mred\\u{7f}\\u{9b}2J caf\u00e9\tok\n"
            "Membership: \\u{85}https://pellix.dev/billing\n"
            '{"title":["\\u009b2J\\u007f","\\u001b]8;;x\\u0007"]}\n'))
        self.assert_no_raw_controls(outcome.stderr)

    def test_paths_the_user_typed(self):
        name = "in\x1b]0;x\x07put\u009b.json"
        self.check(["issue", "edit-comment", "acme/widgets", "1", "2", "--input", name],
                   token=TOKEN, status=1,
                   stderr="error: read in\\u{1b}]0;x\\u{7}put\\u{9b}.json: No such file or directory\n")
        self.write_file("shot\x1b[2J.png", b"not an image")
        self.check(["issue", "create", "acme/widgets", "-t", "T", "--attach", "shot\x1b[2J.png"],
                   token=TOKEN, status=1,
                   stderr="error: shot\\u{1b}[2J.png: use a PNG, JPEG, GIF, or WebP image\n")


class HugeUndecodableBody(PlxTestCase):
    def test_only_the_first_4_kib_are_echoed_with_the_whole_length(self):
        body = b"\x1b" + b"x" * (100 * 1024 - 1)
        self.service.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, status=404,
                            reply_raw=body, reply_headers={})
        message = "expected value at line 1 column 1"
        self.check(["issue", "view", "acme/widgets", "42"], token=TOKEN, status=1, stderr=(
            f"error: Invalid Response Payload ({shown_bytes(body[:4096])}... [102400 bytes in all]): "
            f"{message}: {message}\n"))

    def test_a_small_body_is_shown_whole(self):
        body = b"x" * 4096
        self.service.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, status=404,
                            reply_raw=body, reply_headers={})
        message = "expected value at line 1 column 1"
        self.check(["issue", "view", "acme/widgets", "42"], token=TOKEN, status=1, stderr=(
            f"error: Invalid Response Payload ({shown_bytes(body)}): {message}: {message}\n"))


def quoted_dels(count):
    """`count` DEL characters as a message quotes them."""
    return '"' + "\\u{7f}" * count + '"'


class HugeServiceTexts(PlxTestCase):
    """Whatever the service puts in a text, a message quotes at most 4 KiB of
    it, with its whole length, and never half a character."""

    MIB = 1 << 20

    def payload_error(self, reply, message):
        return (f"error: Invalid Response Payload ({shown_bytes(reply[:4096])}... "
                f"[{len(reply)} bytes in all]): {message}: {message}\n")

    def test_a_huge_text_in_a_typed_field(self):
        mib = self.MIB
        cases = [  # the document before the text and after it, and what the reader says
            (b'{"kind":"issue","number":"', b"\x7f" * mib, b'","state":"open","title":"T"}',
             f"invalid type: string {quoted_dels(4096)}... [{mib} bytes in all], "
             f"expected a nonzero u64 at line 1 column {26 + mib + 1}"),
            (b'{"kind":"issue","number":1,"state":"', b"x" * mib, b'","title":"T"}',
             f"unknown variant `{'x' * 4096}`... [{mib} bytes in all], expected `open` or "
             f"`closed` at line 1 column {36 + mib + 1}"),
        ]
        for before, text, after, message in cases:
            with self.subTest(message=message[:20]):
                reply = before + text + after
                self.service.expect("GET", "/repos/acme/widgets/issues/1", auth=TOKEN,
                                    reply_raw=reply)
                self.check(["issue", "view", "acme/widgets", "1"], token=TOKEN, status=1,
                           stderr=self.payload_error(reply, message))

    def test_a_huge_value_in_the_field_errors_of_a_422(self):
        reply = b'{"error":"bad","errors":{"title":"' + b"\x7f" * self.MIB + b'"}}'
        self.service.expect("POST", "/repos/acme/widgets/issues", auth=TOKEN,
                            body=b'{"body":"","title":"T"}', status=422, reply_raw=reply)
        message = (f"invalid type: string {quoted_dels(4096)}... [{self.MIB} bytes in all], "
                   f"expected a sequence at line 1 column {34 + self.MIB + 1}")
        self.check(["issue", "create", "acme/widgets", "-t", "T"], token=TOKEN, status=1,
                   stderr=self.payload_error(reply, message))

    def test_cuts_keep_whole_characters(self):
        error = "e" * 4095 + "\u20ac"
        self.service.expect("POST", "/repos/acme/widgets/issues", auth=TOKEN,
                            body=b'{"body":"","title":"T"}', status=422,
                            reply={"error": error, "errors": {"t": ["m" * 4088 + "\u00e9"]}})
        self.check(["issue", "create", "acme/widgets", "-t", "T"], token=TOKEN, status=1, stderr=(
            f"error: 422 Unprocessable Entity: {'e' * 4095}... [4098 bytes in all]\n"
            f'{{"t":["{"m" * 4088}... [4100 bytes in all]\n'))

    def test_a_huge_header_set_of_an_unexpected_status(self):
        headers = {f"x-h-{1000 + i}": "v" * 1000 for i in range(250)}
        self.service.expect("GET", "/repos/acme/widgets/labels", auth=TOKEN, status=418,
                            reply_raw=b"{}", reply_headers=headers)
        url = f"{self.service.url}/api/v1/repos/acme/widgets/labels"
        # 32 KiB hold 32 entries of 1015 bytes; the rest, and content-length, are counted.
        shown = ", ".join(f'"x-h-{1000 + i}": "{"v" * 1000}"' for i in range(32))
        outcome = self.check(["issue", "labels", "acme/widgets"], token=TOKEN, status=1, stderr=(
            f'error: Unexpected Response: Response {{ url: "{url}", status: 418, headers: '
            f"{{{shown}, ... [219 more headers]}} }}\n"))
        self.assertLess(len(outcome.stderr.encode()), 64 * 1024)


class SecretHeaders(PlxTestCase):
    def unexpected(self, headers, **kwargs):
        self.service.expect("GET", "/repos/acme/widgets/labels", status=404, reply_raw=b"{}",
                            reply_headers=headers, **kwargs)
        url = f"{self.service.url}/api/v1/repos/acme/widgets/labels"
        return f'error: Unexpected Response: Response {{ url: "{url}", status: 404, headers: {{'

    def test_cookies_and_the_token_are_hidden(self):
        start = self.unexpected({"Set-Cookie": "sid=s3cr3t; HttpOnly", "X-Echo": f"Bearer {TOKEN}",
                                 "Proxy-Authorization": "Basic dTpw", "x-trace": "abc"}, auth=TOKEN)
        self.check(["issue", "labels", "acme/widgets"], token=TOKEN, status=1, stderr=(
            start + '"Set-Cookie": "<redacted>", "X-Echo": "<redacted>", '
            '"Proxy-Authorization": "<redacted>", "x-trace": "abc", "content-length": "2"} }\n'))

    def test_a_one_time_credential_is_hidden_too(self):
        start = self.unexpected({"x-who": f"key {self.ssh.credential(1)}", "cookie": "a=b"},
                                auth=self.ssh.credential(1))
        self.check(["issue", "labels", "acme/widgets"], status=1, ssh_scopes=["repo:read"], stderr=(
            start + '"x-who": "<redacted>", "cookie": "<redacted>", "content-length": "2"} }\n'))


if __name__ == "__main__":
    unittest.main()
