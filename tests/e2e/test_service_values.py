"""Values a service may send that plx has to take in its stride: floating-point
numbers of untyped answers, unknown keys holding half of a surrogate pair, and
huge texts in an error answer."""

import json
import unittest

from plxe2e import PlxTestCase

TOKEN = "tok-e2e"

ISSUE = b'"kind":"issue","number":42,"state":"open","title":"Crash on start"'


class FloatingPointNumbers(PlxTestCase):
    def test_untyped_numbers_print_in_their_shortest_form(self):
        self.service.expect("GET", "/membership", auth=TOKEN, reply_raw=(
            b'{"a":18446744073709551616,"b":123000.0,"c":100000.0,"d":1e15,"e":1E16,'
            b'"f":123456.789,"g":0.00001,"h":1e-6,"i":-2.5E-10,"j":[1.5e300,5e-324],"k":7,"l":-0.0}'))
        self.check(["membership"], token=TOKEN, stdout=(
            '{\n'
            '  "a": 1.8446744073709552e19,\n'
            '  "b": 123000.0,\n'
            '  "c": 100000.0,\n'
            '  "d": 1000000000000000.0,\n'
            '  "e": 1e16,\n'
            '  "f": 123456.789,\n'
            '  "g": 0.00001,\n'
            '  "h": 1e-6,\n'
            '  "i": -2.5e-10,\n'
            '  "j": [\n'
            '    1.5e300,\n'
            '    5e-324\n'
            '  ],\n'
            '  "k": 7,\n'
            '  "l": -0.0\n'
            '}\n'))


class UnknownKeys(PlxTestCase):
    def test_half_a_surrogate_pair_in_an_unknown_member_is_skipped(self):
        reply = (b'{"x":"\\ud800","comments":[{"id":7,"body":"me too","y":["\\udc00 \\ud83d\\u0041"]}],'
                 b'"z":{"\\ud800":"\\ud800\\n"},"\\udc00 name":1,' + ISSUE + b'}')
        self.service.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, reply_raw=reply)
        self.check(["issue", "view", "acme/widgets", "42"], token=TOKEN, stdout=(
            '{\n'
            '  "body": null,\n'
            '  "comments": [\n'
            '    {\n'
            '      "body": "me too",\n'
            '      "id": 7\n'
            '    }\n'
            '  ],\n'
            '  "kind": "issue",\n'
            '  "number": 42,\n'
            '  "state": "open",\n'
            '  "title": "Crash on start"\n'
            '}\n'))

    def test_a_text_plx_reads_still_needs_whole_pairs(self):
        reply = b'{"body":"\\ud800",' + ISSUE + b'}'
        self.service.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, reply_raw=reply)
        message = "unexpected end of hex escape at line 1 column 16"
        body = reply.decode().replace("\\", "\\\\").replace('"', '\\"')
        self.check(["issue", "view", "acme/widgets", "42"], token=TOKEN, status=1, stderr=(
            f'error: Invalid Response Payload (b"{body}"): {message}: {message}\n'))


class HugeErrorTexts(PlxTestCase):
    def test_each_service_text_is_cut_at_4_kib_with_its_whole_length(self):
        error = "\x1b" + "e" * (100 * 1024 - 1)
        billing = "https://pellix.dev/" + "u" * (8 * 1024)
        errors = {"title": ["m" * 5000]}
        self.service.expect("POST", "/repos/acme/widgets/issues", auth=TOKEN,
                            body=b'{"body":"","title":"T"}', status=422,
                            reply={"error": error, "billing_url": billing, "errors": errors})
        line = json.dumps(errors, separators=(",", ":"))
        self.check(["issue", "create", "acme/widgets", "-t", "T"], token=TOKEN, status=1, stderr=(
            "error: 422 Unprocessable Entity: \\u{1b}" + error[1:4096] + "... [102400 bytes in all]\n"
            "Membership: " + billing[:4096] + f"... [{len(billing)} bytes in all]\n"
            + line[:4096] + f"... [{len(line)} bytes in all]\n"))

    def test_texts_up_to_4_kib_are_shown_whole(self):
        error = "e" * 4096
        self.service.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, status=404,
                            reply={"error": error, "billing_url": "b" * 4096})
        self.check(["issue", "view", "acme/widgets", "42"], token=TOKEN, status=1, stderr=(
            f"error: 404 Not Found: {error}\nMembership: {'b' * 4096}\n"))


if __name__ == "__main__":
    unittest.main()
