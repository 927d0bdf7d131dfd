"""Harness for end-to-end runs of the built plx binary.

Three pieces, standard library only:

- FakeService: a real HTTP server on 127.0.0.1 (ephemeral port). Each test
  scripts the exchanges it expects, in order: method, request target (path and
  raw query exactly as sent), the headers that matter and the body, together
  with the answer. Every request is recorded. A request that does not match the
  next expected exchange is answered with 418 and recorded as a problem;
  verify() fails on such problems and on expected exchanges never received.
- FakeSsh: an `ssh` script put first on PATH. Every run logs its arguments
  (and so its scope, the last one) and the descriptors it was started with,
  and answers like the service's SSH endpoint: by default the one-time
  credential "pxot_cred{n}" for the n-th exchange of the test, so a test can
  tell which credential went with which request.
  Scripted answers (output, error output, exit code) can replace the default.
- Plx: runs the binary named by PLX_BINARY in a scrubbed environment and
  compares standard output, standard error and exit status exactly.
"""

import json
import os
import selectors
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CREDENTIAL_PREFIX = "pxot_"
USER_AGENT = "plx/0.1.0"

# Headers that a request may carry besides the ones an exchange expects.
_TRANSPORT_HEADERS = {"host", "content-length"}


def pretty(value):
    """The document plx prints for an untyped JSON value: two-space indent,
    keys sorted at every depth, non-ASCII written as is, then a newline."""
    return json.dumps(value, indent=2, sort_keys=True, ensure_ascii=False) + "\n"


def compact(value):
    """A request body as plx writes it: compact JSON, no blanks between tokens."""
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode()


class Exchange:
    """One expected request and the answer to give."""

    def __init__(self, method, target, *, auth=None, body=None, content_type=None,
                 headers=None, status=200, reply=None, reply_raw=None,
                 reply_headers=None, cut_short=False):
        self.method = method
        self.target = target
        # Expected header values by lower-case name; None means "must be absent".
        expected = {
            "accept": "application/json",
            "api-version": "1.0.0",
            "user-agent": USER_AGENT,
            "idempotency-key": None,
            "x-pellix-llm-authored": None,
        }
        if auth is not None:
            expected["authorization"] = "Bearer " + auth
        if body is None:
            expected["content-type"] = None
        else:
            expected["content-type"] = content_type or "application/json"
        for name, value in (headers or {}).items():
            expected[name.lower()] = value
        self.headers = expected
        self.body = body if body is None or isinstance(body, bytes) else compact(body)
        self.status = status
        if reply_raw is not None:
            self.reply = reply_raw if isinstance(reply_raw, bytes) else reply_raw.encode()
        elif reply is not None:
            self.reply = json.dumps(reply).encode()
        else:
            self.reply = b""
        self.reply_headers = ({"content-type": "application/json"} if reply_headers is None
                              else reply_headers)
        # Announce one byte more than is sent, then close: the body cannot be read whole.
        self.cut_short = cut_short

    def describe(self):
        return f"{self.method} {self.target}"

    def mismatches(self, method, target, headers, body):
        problems = []
        if method != self.method or target != self.target:
            problems.append(f"request {method} {target}, expected {self.describe()}")
            return problems
        for name, value in self.headers.items():
            got = headers.get(name)
            if value is None and got is not None:
                problems.append(f"header {name} should be absent, got {got!r}")
            elif value is not None and got != value:
                problems.append(f"header {name}: got {got!r}, expected {value!r}")
        extra = set(headers) - set(self.headers) - _TRANSPORT_HEADERS
        for name in sorted(extra):
            problems.append(f"unexpected header {name}: {headers[name]!r}")
        expected_body = self.body or b""
        if body != expected_body:
            problems.append(f"body: got {body!r}, expected {expected_body!r}")
        return problems


class Received:
    def __init__(self, method, target, headers, body):
        self.method = method
        self.target = target
        self.headers = headers
        self.body = body

    def __repr__(self):
        return f"<{self.method} {self.target} {self.body[:80]!r}>"


class FakeService:
    """A scripted Pellix service on 127.0.0.1 with an ephemeral port; over TLS
    when given an ssl.SSLContext for the server side."""

    def __init__(self, tls=None):
        self._lock = threading.Lock()
        self._expected = []
        self.received = []
        self.problems = []
        service = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):  # keep the test output quiet
                pass

            def handle_expect_100(self):
                service._problem(f"{self.command} {self.path}: unexpected Expect header")
                return super().handle_expect_100()

            def _serve(self):
                length = int(self.headers.get("content-length") or 0)
                body = self.rfile.read(length) if length else b""
                headers = {}
                for name, value in self.headers.items():
                    key = name.lower()
                    if key in headers:
                        service._problem(f"{self.command} {self.path}: header {key} sent twice")
                    headers[key] = value
                exchange = service._take(self.command, self.path, headers, body)
                cut_short = False
                if exchange is None:
                    status, reply, reply_headers = 418, b'{"error":"unexpected request"}', {}
                else:
                    status, reply, reply_headers = (exchange.status, exchange.reply,
                                                    exchange.reply_headers)
                    cut_short = exchange.cut_short
                # No Server or Date header: answers stay byte-for-byte predictable.
                self.send_response_only(status)
                for name, value in reply_headers.items():
                    self.send_header(name, value)
                self.send_header("content-length", str(len(reply) + (1 if cut_short else 0)))
                self.end_headers()
                self.wfile.write(reply)
                if cut_short:
                    self.wfile.flush()
                    self.close_connection = True

            do_GET = do_POST = do_PATCH = do_PUT = do_DELETE = _serve

        self._server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.daemon_threads = True
        if tls is not None:
            # The handshake happens on the handler's thread, on first read.
            self._server.socket = tls.wrap_socket(self._server.socket, server_side=True,
                                                  do_handshake_on_connect=False)
            # A client that refuses the certificate is a case under test, not a fault.
            self._server.handle_error = lambda request, address: None
        self.port = self._server.server_address[1]
        self.url = f"{'https' if tls is not None else 'http'}://127.0.0.1:{self.port}"
        # close() wakes the accept loop through this pipe, so that stopping
        # takes no polling interval.
        self._wake_read, self._wake_write = os.pipe()
        self._thread = threading.Thread(target=self._accept_loop, daemon=True)
        self._thread.start()

    def _accept_loop(self):
        with selectors.DefaultSelector() as selector:
            selector.register(self._server, selectors.EVENT_READ)
            selector.register(self._wake_read, selectors.EVENT_READ)
            while True:
                ready = [key.fileobj for key, _ in selector.select()]
                if self._wake_read in ready:
                    return
                self._server.handle_request()

    def close(self):
        """Stops the service; later calls do nothing."""
        if self._thread is None:
            return
        os.write(self._wake_write, b"x")
        self._thread.join()
        self._thread = None
        self._server.server_close()
        os.close(self._wake_read)
        os.close(self._wake_write)

    def expect(self, method, path, **kwargs):
        """Adds an expected exchange; `path` is under /api/v1 and may carry a raw query."""
        exchange = Exchange(method, "/api/v1" + path, **kwargs)
        with self._lock:
            self._expected.append(exchange)
        return exchange

    def _problem(self, text):
        with self._lock:
            self.problems.append(text)

    def _take(self, method, target, headers, body):
        with self._lock:
            self.received.append(Received(method, target, headers, body))
            if not self._expected:
                self.problems.append(f"unexpected request {method} {target}")
                return None
            exchange = self._expected[0]
            problems = exchange.mismatches(method, target, headers, body)
            if problems:
                self.problems.extend(problems)
                return None
            self._expected.pop(0)
            return exchange

    def verify(self):
        """Problems found so far: mismatched or unexpected requests, unused exchanges."""
        with self._lock:
            problems = list(self.problems)
            problems += [f"expected request never made: {e.describe()}" for e in self._expected]
        return problems


_FAKE_SSH = r'''#!{python}
import json, os, sys, time
# The descriptors it was started with: listed before anything else is opened.
# The listing's own descriptor is closed again once it is read.
fds = []
for name in os.listdir("/proc/self/fd"):
    try:
        os.fstat(int(name))
        fds.append(int(name))
    except OSError:
        pass
state = os.environ["FAKE_SSH_STATE"]
log = os.path.join(state, "log.jsonl")
n = 1
if os.path.exists(log):
    with open(log) as f:
        n = sum(1 for _ in f) + 1
with open(log, "a") as f:
    f.write(json.dumps({{"argv": sys.argv[1:], "stdin": sys.stdin.read(), "fds": sorted(fds)}}) + "\n")
answer = {{"stdout": "{prefix}cred%d\n" % n}}
answers = os.path.join(state, "answers.json")
if os.path.exists(answers):
    with open(answers) as f:
        scripted = json.load(f)
    if n <= len(scripted):
        answer = scripted[n - 1]
time.sleep(answer.get("sleep", 0))
sys.stdout.write(answer.get("stdout", ""))
sys.stderr.write(answer.get("stderr", ""))
sys.exit(answer.get("exit", 0))
'''


class FakeSsh:
    """An `ssh` program first on PATH that logs each exchange and answers it."""

    def __init__(self, root):
        self.bin_dir = os.path.join(root, "bin")
        self.state_dir = os.path.join(root, "ssh-state")
        os.makedirs(self.bin_dir)
        os.makedirs(self.state_dir)
        script = os.path.join(self.bin_dir, "ssh")
        with open(script, "w") as f:
            f.write(_FAKE_SSH.format(python=sys.executable, prefix=CREDENTIAL_PREFIX))
        os.chmod(script, 0o755)

    def script(self, answers):
        """Answers for the exchanges in order: dicts with stdout, stderr, exit, sleep."""
        with open(os.path.join(self.state_dir, "answers.json"), "w") as f:
            json.dump(answers, f)

    def _exchanges(self):
        """What each exchange so far logged, in order."""
        path = os.path.join(self.state_dir, "log.jsonl")
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return [json.loads(line) for line in f]

    def calls(self):
        """The argument lists of the exchanges so far, in order."""
        return [exchange["argv"] for exchange in self._exchanges()]

    def scopes(self):
        return [argv[-1] for argv in self.calls()]

    def descriptors(self):
        """The descriptors each exchange was started with, in order."""
        return [exchange["fds"] for exchange in self._exchanges()]

    @staticmethod
    def credential(n):
        return f"{CREDENTIAL_PREFIX}cred{n}"


class Outcome:
    def __init__(self, status, stdout, stderr):
        self.status = status
        self.stdout = stdout
        self.stderr = stderr

    def __repr__(self):
        return f"<status {self.status}; stdout {self.stdout!r}; stderr {self.stderr!r}>"


def binary():
    path = os.environ.get("PLX_BINARY")
    if not path:
        raise unittest.SkipTest("PLX_BINARY is not set")
    return path


# Variables that would change what plx sends or how it connects.
_SCRUBBED_PREFIXES = ("PELLIX_",)
_SCRUBBED = {"CODEX_THREAD_ID", "CLAUDECODE", "CURSOR_AGENT", "http_proxy", "HTTP_PROXY",
             "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY",
             "SSL_CERT_DIR", "SSL_CERT_FILE"}


class PlxTestCase(unittest.TestCase):
    """A test with a fresh fake service, fake ssh and scratch directory."""

    maxDiff = None

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="plx-e2e-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.service = FakeService()
        self.addCleanup(self.service.close)
        self.ssh = FakeSsh(self.tmp)

    def path(self, name):
        return os.path.join(self.tmp, name)

    def write_file(self, name, data):
        path = self.path(name)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())
        return path

    def env(self, token=None, extra=None):
        env = {k: v for k, v in os.environ.items()
               if k not in _SCRUBBED and not k.startswith(_SCRUBBED_PREFIXES)}
        env["PATH"] = self.ssh.bin_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")
        env["HOME"] = self.tmp
        env["PELLIX_HOST"] = self.service.url
        env["FAKE_SSH_STATE"] = self.ssh.state_dir
        if token is not None:
            env["PELLIX_TOKEN"] = token
        for name, value in (extra or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def run_plx(self, *args, token=None, env=None, stdin=b"", stdout=subprocess.PIPE,
                stderr=subprocess.PIPE):
        proc = subprocess.run([binary(), *args], input=stdin, stdout=stdout, stderr=stderr,
                              env=self.env(token, env), cwd=self.tmp, timeout=120)
        decode = lambda b: b.decode("utf-8", "replace") if isinstance(b, bytes) else b
        return Outcome(proc.returncode, decode(proc.stdout), decode(proc.stderr))

    def check(self, args, *, stdout="", stderr="", status=0, ssh_scopes=None, **kwargs):
        """Runs plx and checks everything at once: the three outputs exactly, the
        service's exchanges (all used, none unexpected) and, when given, the scopes
        of the ssh exchanges in order."""
        outcome = self.run_plx(*args, **kwargs)
        problems = self.service.verify()
        if (outcome.status, outcome.stdout, outcome.stderr) != (status, stdout, stderr):
            problems.insert(0, "output differs")
        if ssh_scopes is not None and self.ssh.scopes() != ssh_scopes:
            problems.append(f"ssh scopes {self.ssh.scopes()}, expected {ssh_scopes}")
        if problems:
            self.fail("\n".join(problems) + "\n"
                      + f"got:      status {outcome.status}\n  stdout {outcome.stdout!r}\n"
                        f"  stderr {outcome.stderr!r}\n"
                      + f"expected: status {status}\n  stdout {stdout!r}\n  stderr {stderr!r}")
        return outcome
