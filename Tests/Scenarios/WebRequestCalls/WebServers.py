#!/usr/bin/env python3
"""Runs a command (the scenario runner) beside an HTTP and an HTTPS server on 127.0.0.1.

The HTTPS server's certificate is made with openssl when the test starts; the command gets the
servers' addresses in WEBREQUEST_HTTP_URL and WEBREQUEST_HTTPS_URL and the certificate, as the
one to trust, in SSL_CERT_FILE. The servers answer by path:
  /hello          200 "hello over <scheme>", with "X-Served-By: TestServer"
  /echo           200 "<method> <content type> [<body>] game <X-Game> version <X-Tolva-Version>"
  /store/<name>   stores the body (PUT), 201 "stored <n> bytes"
  /stored/<name>  200 the stored bytes, "Content-Type: image/png"
  /hops/<n>       302 to "<n - 1>" (relative) down to 0, which answers "arrived after hops"
  /see-other      303 to /echo
  /no-location    302 without Location
  /to-file        302 to file:///etc/hostname
  /digits         200 "0123456789"
  /slow           200 "late", five seconds later
  otherwise       404 "nothing here"
"""
import http.server
import os
import ssl
import subprocess
import sys
import tempfile
import threading
import time

stored = {}
stored_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().strip().split(b";")[0], 16)
                if size == 0:
                    self.rfile.readline()
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.close_connection = True

    def serve(self):
        body = self.body()
        path = self.path
        scheme = "https" if isinstance(self.connection, ssl.SSLSocket) else "http"
        if path == "/hello":
            self.answer(200, ("hello over " + scheme).encode(), [("X-Served-By", "TestServer")])
        elif path == "/echo":
            text = "%s %s [%s] game %s version %s" % (self.command, self.headers.get("Content-Type", "none"),
                                                     body.decode("utf-8", "replace"), self.headers.get("X-Game", "none"),
                                                     "sent" if self.headers.get("X-Tolva-Version") else "none")
            self.answer(200, text.encode())
        elif path.startswith("/store/"):
            with stored_lock:
                stored[path[7:]] = body
            self.answer(201, ("stored %d bytes" % len(body)).encode())
        elif path.startswith("/stored/"):
            with stored_lock:
                data = stored.get(path[8:])
            if data is None:
                self.answer(404, b"nothing here")
            else:
                self.answer(200, data, [("Content-Type", "image/png")])
        elif path.startswith("/hops/"):
            left = int(path[6:])
            if left == 0:
                self.answer(200, b"arrived after hops")
            else:
                self.answer(302, b"the redirect's own body", [("Location", str(left - 1))])
        elif path == "/see-other":
            self.answer(303, b"", [("Location", "/echo")])
        elif path == "/no-location":
            self.answer(302, b"no way on")
        elif path == "/to-file":
            self.answer(302, b"", [("Location", "file:///etc/hostname")])
        elif path == "/digits":
            self.answer(200, b"0123456789")
        elif path == "/slow":
            time.sleep(5)
            self.answer(200, b"late")
        else:
            self.answer(404, b"nothing here")

    do_GET = do_POST = do_PUT = do_HEAD = do_DELETE = do_PATCH = serve


def start(server):
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    return thread


def main():
    command = sys.argv[1:]
    with tempfile.TemporaryDirectory() as folder:
        certificate = os.path.join(folder, "certificate.pem")
        key = os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate,
                        "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        secure.socket = context.wrap_socket(secure.socket, server_side=True)
        start(plain)
        start(secure)
        environment = dict(os.environ)
        environment["WEBREQUEST_HTTP_URL"] = "http://127.0.0.1:%d" % plain.server_address[1]
        environment["WEBREQUEST_HTTPS_URL"] = "https://127.0.0.1:%d" % secure.server_address[1]
        environment["SSL_CERT_FILE"] = certificate
        result = subprocess.run(command, env=environment)
        plain.shutdown()
        secure.shutdown()
        return result.returncode


if __name__ == "__main__":
    sys.exit(main())
