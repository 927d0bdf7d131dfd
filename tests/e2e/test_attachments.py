"""Image attachments: checks, the notice, one credential per upload, the appended markdown."""

import unittest

from plxe2e import FakeSsh, PlxTestCase, compact, pretty

TOKEN = "tok-e2e"
PNG = b"\x89PNG\r\n\x1a\n" + b"\x00\x01png-data"
GIF = b"GIF89a"
NOTICE_TAIL = "Anyone with an image URL can view it, including images in private repositories.\n"
ISSUE = {"body": None, "kind": "issue", "number": 8, "state": "open", "title": "T"}
COMMENT = {"body": "b", "id": 1}


def notice(n):
    return f"Uploading {n} image(s). {NOTICE_TAIL}"


def upload_reply(name):
    return {"markdown": f"![{name}](https://img.example/{name})", "url": f"https://img.example/{name}"}


class SshRoute(PlxTestCase):
    def test_two_attachments_take_three_exchanges(self):
        self.write_file("a.png", PNG)
        self.write_file("b b.gif", GIF)
        rid = {"idempotency-key": "req-7"}
        self.service.expect("POST", "/repos/acme/widgets/images?filename=a.png",
                            auth=FakeSsh.credential(1), body=PNG,
                            content_type="application/octet-stream", headers=rid, status=201,
                            reply=upload_reply("a"))
        self.service.expect("POST", "/repos/acme/widgets/images?filename=b+b.gif",
                            auth=FakeSsh.credential(2), body=GIF,
                            content_type="application/octet-stream", headers=rid, status=201,
                            reply=upload_reply("b"))
        self.service.expect("POST", "/repos/acme/widgets/issues/8/comments",
                            auth=FakeSsh.credential(3), headers=rid,
                            body=compact({"body": "![a](https://img.example/a)\n\n"
                                                  "![b](https://img.example/b)"}),
                            status=201, reply=COMMENT)
        self.check(["--request-id", "req-7", "issue", "comment", "acme/widgets", "8",
                    "--attach", "a.png", "--attach", "b b.gif"],
                   stdout=pretty(COMMENT), stderr=notice(2),
                   ssh_scopes=["repo:write", "repo:write", "repo:write"])


class TokenRoute(PlxTestCase):
    def expect_upload(self, name, data, reply_name):
        self.service.expect("POST", f"/repos/acme/widgets/images?filename={name}", auth=TOKEN,
                            body=data, content_type="application/octet-stream", status=201,
                            reply=upload_reply(reply_name))

    def test_markdown_follows_the_body_after_a_blank_line(self):
        self.write_file("a.png", PNG)
        self.expect_upload("a.png", PNG, "a")
        self.service.expect("POST", "/repos/acme/widgets/issues", auth=TOKEN,
                            body=compact({"body": "Intro\n\n\n![a](https://img.example/a)",
                                          "title": "T"}),
                            status=201, reply=ISSUE)
        self.check(["issue", "create", "acme/widgets", "-t", "T", "-b", "Intro\n",
                    "--attach", "a.png"], token=TOKEN, stdout=pretty(ISSUE), stderr=notice(1))

    def test_same_path_twice_is_uploaded_twice(self):
        self.write_file("a.png", PNG)
        self.expect_upload("a.png", PNG, "1")
        self.expect_upload("a.png", PNG, "2")
        self.service.expect("POST", "/repos/acme/widgets/issues", auth=TOKEN,
                            body=compact({"body": "x\n\n![1](https://img.example/1)\n\n"
                                                  "![2](https://img.example/2)", "title": "T"}),
                            status=201, reply=ISSUE)
        self.check(["issue", "create", "acme/widgets", "-t", "T", "-b", "x", "--attach", "a.png",
                    "--attach", "a.png"], token=TOKEN, stdout=pretty(ISSUE), stderr=notice(2))

    def test_uploads_come_before_the_title_check(self):
        self.write_file("a.png", PNG)
        self.expect_upload("a.png", PNG, "a")
        self.check(["issue", "create", "acme/widgets", "-t", "", "--attach", "a.png"], token=TOKEN,
                   status=1, stderr=notice(1) + (
                       "error: Invalid Request: conversion to `NewIssue` for body failed: "
                       "error converting supplied value for title: shorter than 1 characters\n"))

    def test_failed_second_upload_stops_the_command(self):
        self.write_file("a.png", PNG)
        self.write_file("b.gif", GIF)
        self.expect_upload("a.png", PNG, "a")
        self.service.expect("POST", "/repos/acme/widgets/images?filename=b.gif", auth=TOKEN,
                            body=GIF, content_type="application/octet-stream", status=413,
                            reply={"error": "Image too large"})
        self.check(["issue", "comment", "acme/widgets", "8", "--attach", "a.png", "--attach",
                    "b.gif"], token=TOKEN, status=1,
                   stderr=notice(2) + "error: 413 Payload Too Large: Image too large\n")


class Checks(PlxTestCase):
    """Failures of the attachment step: nothing is uploaded and no credential is asked for."""

    def fails(self, args, message):
        self.check(args, status=1, stderr=f"error: {message}\n", ssh_scopes=[])

    def test_repository_is_split_before_the_count(self):
        self.fails(["issue", "comment", "badrepo", "1"] + ["--attach", "x.png"] * 11,
                   "repository must be OWNER/REPO")

    def test_at_most_ten_images_before_any_file_is_opened(self):
        self.fails(["issue", "comment", "acme/w", "1"] + ["--attach", "missing.png"] * 11,
                   "attach at most 10 images per command")

    def test_first_failing_file_wins_and_later_ones_are_not_read(self):
        self.write_file("a.png", PNG)
        self.write_file("notes.txt", "text")
        self.fails(["issue", "create", "acme/w", "-t", "T", "--attach", "a.png", "--attach",
                    "missing.png", "--attach", "notes.txt"],
                   "could not open missing.png: No such file or directory")
        self.fails(["issue", "create", "acme/w", "-t", "T", "--attach", "notes.txt"],
                   "notes.txt: use a PNG, JPEG, GIF, or WebP image")

    def test_directory_is_refused(self):
        self.fails(["issue", "comment", "acme/w", "1", "--attach", "."],
                   ". is not a regular file")

    def test_without_attach_nothing_is_checked_before_the_credential(self):
        self.check(["issue", "comment", "badrepo", "1", "-b", "hi"], status=1,
                   stderr="error: repository must be OWNER/REPO\n", ssh_scopes=["repo:write"])


if __name__ == "__main__":
    unittest.main()
