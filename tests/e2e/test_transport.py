"""The wire under plx: verified TLS through a hashed trust directory, hostile
answers (malformed heads, bodies past the size limit) and proxy settings."""

import os
import socket
import ssl
import subprocess
import threading
import unittest

from plxe2e import FakeService, PlxTestCase

TOKEN = "tok-e2e"
ISSUE = {"body": "", "comments": [], "kind": "issue", "labels": [], "number": 42,
         "state": "open", "title": "Crash"}
ISSUE_OUTPUT = ('{\n  "body": "",\n  "kind": "issue",\n  "number": 42,\n  "state": "open",\n'
                '  "title": "Crash"\n}\n')
LIMIT = 64 << 20


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_authority(folder, name):
    """A throwaway certificate authority: (certificate, key) paths."""
    cert, key = os.path.join(folder, f"{name}.pem"), os.path.join(folder, f"{name}.key")
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-days", "1", "-subj", f"/CN={name}", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign", "-keyout", key, "-out", cert)
    return cert, key


def make_server_certificate(folder, authority):
    """A certificate for 127.0.0.1 signed by `authority`: (certificate, key) paths."""
    cert, key = os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")
    request = os.path.join(folder, "server.csr")
    extensions = os.path.join(folder, "server.ext")
    with open(extensions, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\n")
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", request)
    openssl("x509", "-req", "-in", request, "-CA", authority[0], "-CAkey", authority[1],
            "-CAcreateserial", "-days", "1", "-extfile", extensions, "-out", cert)
    return cert, key


def hashed_directory(folder, cert):
    """A trust directory holding `cert` under its subject hash, as `openssl rehash` makes."""
    os.makedirs(folder)
    digest = subprocess.run(["openssl", "x509", "-hash", "-noout", "-in", cert], check=True,
                            capture_output=True, text=True).stdout.strip()
    os.symlink(cert, os.path.join(folder, f"{digest}.0"))
    return folder


class Tls(PlxTestCase):
    def setUp(self):
        super().setUp()
        authority = make_authority(self.tmp, "Test Authority")
        stranger = make_authority(self.tmp, "Other Authority")
        cert, key = make_server_certificate(self.tmp, authority)
        self.trusted = hashed_directory(self.path("trusted"), authority[0])
        self.untrusted = hashed_directory(self.path("untrusted"), stranger[0])
        self.authority, self.stranger = authority[0], stranger[0]
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.tls = FakeService(tls=context)
        self.addCleanup(self.tls.close)

    def test_authority_trusted_through_a_hashed_directory(self):
        self.tls.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, reply=ISSUE)
        outcome = self.run_plx("issue", "view", "acme/widgets", "42", token=TOKEN,
                               env={"PELLIX_HOST": self.tls.url, "SSL_CERT_DIR": self.trusted})
        self.assertEqual((outcome.status, outcome.stdout, outcome.stderr), (0, ISSUE_OUTPUT, ""))
        self.assertEqual(self.tls.verify(), [])

    def test_authority_not_trusted_is_a_communication_error(self):
        url = f"{self.tls.url}/api/v1/repos/acme/widgets/issues/42"
        sending = f"error sending request for url ({url})"
        # The stranger's file names an authority, but not the one of the service.
        for extra in ({}, {"SSL_CERT_FILE": self.stranger}):
            with self.subTest(extra=extra):
                outcome = self.run_plx("issue", "view", "acme/widgets", "42", token=TOKEN,
                                       env={"PELLIX_HOST": self.tls.url,
                                            "SSL_CERT_DIR": self.untrusted, **extra})
                self.assertEqual((outcome.status, outcome.stdout, outcome.stderr), (1, "", (
                    f"error: Communication Error: {sending}: {sending}: "
                    "SSL certificate problem: unable to get local issuer certificate\n")))
        self.assertEqual(self.tls.received, [])

    def test_private_authority_named_by_ssl_cert_file_beside_hashed_directories(self):
        # As behind a TLS-inspecting proxy: the hashed directories stand for the
        # system's, which lack the company authority that the file names.
        self.tls.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, reply=ISSUE)
        outcome = self.run_plx("issue", "view", "acme/widgets", "42", token=TOKEN,
                               env={"PELLIX_HOST": self.tls.url, "SSL_CERT_DIR": self.untrusted,
                                    "SSL_CERT_FILE": self.authority})
        self.assertEqual((outcome.status, outcome.stdout, outcome.stderr), (0, ISSUE_OUTPUT, ""))
        self.assertEqual(self.tls.verify(), [])


    def test_a_bundle_that_is_not_a_regular_file_is_never_opened(self):
        # A FIFO would wait for a writer and a device never ends: beside the
        # hashed directories they add nothing, and neither does a directory;
        # a directory entry that is not a directory is left out.
        fifo = self.path("fifo")
        os.mkfifo(fifo)
        settings = [{"SSL_CERT_DIR": self.trusted, "SSL_CERT_FILE": bundle}
                    for bundle in (fifo, "/dev/zero", self.untrusted)]
        settings.append({"SSL_CERT_DIR": f"{fifo}:{self.trusted}"})
        for env in settings:
            with self.subTest(env=env):
                self.tls.expect("GET", "/repos/acme/widgets/issues/42", auth=TOKEN, reply=ISSUE)
                outcome = self.run_plx("issue", "view", "acme/widgets", "42", token=TOKEN,
                                       env={"PELLIX_HOST": self.tls.url, **env})
                self.assertEqual((outcome.status, outcome.stdout, outcome.stderr),
                                 (0, ISSUE_OUTPUT, ""))
                self.assertEqual(self.tls.verify(), [])

    def test_the_one_bundle_not_a_regular_file_trusts_nothing(self):
        # Without hashed directories the bundle named is the one trust there
        # is: a FIFO is not opened, nothing is trusted, and plx ends at once.
        fifo = self.path("fifo")
        os.mkfifo(fifo)
        empty = self.path("empty")
        os.makedirs(empty)
        url = f"{self.tls.url}/api/v1/repos/acme/widgets/issues/42"
        sending = f"error sending request for url ({url})"
        outcome = self.run_plx("issue", "view", "acme/widgets", "42", token=TOKEN,
                               env={"PELLIX_HOST": self.tls.url, "SSL_CERT_DIR": empty,
                                    "SSL_CERT_FILE": fifo})
        self.assertEqual((outcome.status, outcome.stdout, outcome.stderr), (1, "", (
            f"error: Communication Error: {sending}: {sending}: "
            "SSL certificate problem: unable to get local issuer certificate\n")))
        self.assertEqual(self.tls.received, [])


class RawService:
    """A server on 127.0.0.1 that reads one request head per connection and
    answers with `answer(connection)`, whatever was asked."""

    def __init__(self, answer):
        self._listener = socket.create_server(("127.0.0.1", 0))
        self.url = f"http://127.0.0.1:{self._listener.getsockname()[1]}"
        self.requests = 0
        self._answer = answer
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return
            with connection:
                head = b""
                while b"\r\n\r\n" not in head:
                    data = connection.recv(65536)
                    if not data:
                        break
                    head += data
                self.requests += 1
                try:
                    self._answer(connection)
                except OSError:
                    pass  # the client went away

    def close(self):
        self._listener.close()


class HostileAnswers(PlxTestCase):
    def serve(self, answer):
        service = RawService(answer)
        self.addCleanup(service.close)
        return service

    def view(self, service):
        return self.run_plx("issue", "view", "acme/widgets", "42", token=TOKEN,
                            env={"PELLIX_HOST": service.url})

    def test_malformed_status_line_is_a_communication_error(self):
        service = self.serve(lambda c: c.sendall(b"HTTP/9.9 200 OK\r\ncontent-length: 2\r\n\r\n{}"))
        outcome = self.view(service)
        sending = f"error sending request for url ({service.url}/api/v1/repos/acme/widgets/issues/42)"
        self.assertEqual((outcome.status, outcome.stdout, outcome.stderr), (1, "", (
            f"error: Communication Error: {sending}: {sending}: "
            "Unsupported HTTP version (9.9) in response\n")))

    def test_the_url_of_a_transport_error_is_cut(self):
        # A request's URL is as long as the values it was made of: a transport
        # error gives its first 4 KiB with its whole length, in both places.
        cut = lambda url: f"{url[:4096]}... [{len(url)} bytes in all]"
        bad_head = self.serve(lambda c: c.sendall(b"HTTP/9.9 200 OK\r\ncontent-length: 2\r\n\r\n{}"))
        half_body = self.serve(lambda c: c.sendall(b"HTTP/1.1 200 OK\r\ncontent-length: 10\r\n\r\n[0,"))
        run_id, states = "x" * 100_000, "\u00e9" * 60_000
        sending = ("Communication Error", "error sending request for url")
        reading = ("Invalid Response Body Bytes", "error reading response body from url")
        cases = [  # the service, the arguments, the path asked for, the error, its cause
            (bad_head, ["run", "view", "a/b", run_id], f"/repos/a/b/runs/{run_id}", sending,
             "Unsupported HTTP version (9.9) in response"),
            (bad_head, ["run", "list", "a/b", "--state", states], "/repos/a/b/runs?state=" + "%C3%A9" * 60_000,
             sending, "Unsupported HTTP version (9.9) in response"),
            (half_body, ["run", "view", "a/b", run_id], f"/repos/a/b/runs/{run_id}", reading,
             "transfer closed with 7 bytes remaining to read"),
        ]
        for service, args, path, (kind, message), cause in cases:
            with self.subTest(args=args[:3], kind=kind):
                shown = f"{message} ({cut(f'{service.url}/api/v1{path}')})"
                outcome = self.run_plx(*args, token=TOKEN, env={"PELLIX_HOST": service.url})
                self.assertEqual((outcome.status, outcome.stdout, outcome.stderr),
                                 (1, "", f"error: {kind}: {shown}: {shown}: {cause}\n"))

    def test_announced_body_past_the_limit_is_refused_on_the_head(self):
        def answer(connection):
            connection.sendall(b"HTTP/1.1 200 OK\r\ncontent-length: %d\r\n\r\n[0," % (LIMIT + 1))
            connection.recv(1)  # until plx hangs up
        service = self.serve(answer)
        outcome = self.view(service)
        reading = f"error reading response body from url ({service.url}/api/v1/repos/acme/widgets/issues/42)"
        self.assertEqual((outcome.status, outcome.stdout, outcome.stderr), (1, "", (
            f"error: Invalid Response Body Bytes: {reading}: {reading}: "
            "the response body is larger than the limit of 64 MiB (67108864 bytes)\n")))

    def test_endless_body_is_cut_at_the_limit(self):
        def answer(connection):
            connection.sendall(b"HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n")
            chunk = b"10000\r\n" + b"0," * 0x8000 + b"\r\n"
            for _ in range(2048):  # 128 MiB, unless plx hangs up first
                connection.sendall(chunk)
        service = self.serve(answer)
        outcome = self.view(service)
        self.assertEqual((outcome.status, outcome.stdout), (1, ""))
        self.assertTrue(outcome.stderr.startswith("error: Invalid Response Body Bytes: "),
                        outcome.stderr)
        self.assertTrue(outcome.stderr.endswith(
            ": the response body is larger than the limit of 64 MiB (67108864 bytes)\n"),
            outcome.stderr)


class ProxySettings(PlxTestCase):
    HOST = "https://pellix.invalid"

    def test_unusable_setting_is_an_error_naming_the_variable(self):
        for variable in ("HTTPS_PROXY", "https_proxy", "ALL_PROXY"):
            for byte in ("%0a", "%0d", "%00", "%1b"):
                with self.subTest(variable=variable, byte=byte):
                    proxy = self.service.url.replace("http://", f"http://user:PASS{byte}@")
                    shown = f"the proxy in {variable} cannot be used ({self.service.url})"
                    self.check(["repo", "list"], token=TOKEN, status=1, stderr=(
                        f"error: Communication Error: {shown}: {shown}: "
                        "the proxy user name or password contains a control character\n"),
                        env={"PELLIX_HOST": self.HOST, variable: proxy})
                    self.assertEqual(self.service.received, [])

    def test_proxy_errors_never_show_the_password(self):
        port = self.service.port
        self.service.close()  # nothing listens there any more
        for proxy in (f"http://user:PASS@127.0.0.1:{port}", f"socks5h://user:PASS@127.0.0.1:{port}",
                      "http://user:PASS@pro xy.invalid:3128", "gopher://user:PASS@proxy.invalid"):
            with self.subTest(proxy=proxy):
                outcome = self.run_plx("repo", "list", token=TOKEN,
                                       env={"PELLIX_HOST": self.HOST, "HTTPS_PROXY": proxy})
                self.assertEqual((outcome.status, outcome.stdout), (1, ""))
                self.assertTrue(outcome.stderr.startswith("error: Communication Error: "),
                                outcome.stderr)
                self.assertNotIn("PASS", outcome.stderr)


if __name__ == "__main__":
    unittest.main()
