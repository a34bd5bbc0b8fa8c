#!/usr/bin/env python3
"""A loopback proxy in front of a CardDAV server, for the sync tests.

It checks Basic authentication against one user (Xandikos has none of its
own; a deployment puts it behind a web server that does), and on request
misbehaves the way servers and networks do: it refuses or ignores the
sync-collection report, answers the Nth PUT with a server error, or drops
every connection from the Nth PUT on without an answer.

    dav-proxy.py --listen PORT --backend PORT [--user NAME:PASSWORD]
                 [--sync-report pass|refuse|ignore] [--fail-put N] [--drop-put N]

It prints "ready" once it listens, and stops when its standard input closes
or it is killed.
"""
import argparse
import base64
import http.client
import http.server
import socket
import sys
import threading

HOP_BY_HOP = {"connection", "keep-alive", "transfer-encoding", "te", "trailer", "upgrade",
              "proxy-authorization", "proxy-authenticate", "content-length"}

LISTING = (b'<?xml version="1.0" encoding="utf-8"?>'
           b'<d:propfind xmlns:d="DAV:"><d:prop><d:getetag/><d:resourcetype/></d:prop></d:propfind>')


class Proxy(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    puts = 0
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self):
        try:
            self.forward()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True  # the client went away

    def forward(self):
        options = self.server.options
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if options.user:
            expected = "Basic " + base64.b64encode(options.user.encode()).decode()
            if self.headers.get("Authorization") != expected:
                self.answer(401, b"", [("WWW-Authenticate", 'Basic realm="test"')])
                return
        method = self.command
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP}
        if method == "PUT":
            with Proxy.lock:
                Proxy.puts += 1
                count = Proxy.puts
            if options.drop_put and count >= options.drop_put:
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            if options.fail_put and count == options.fail_put:
                self.answer(500, b"injected failure")
                return
        if method == "REPORT" and b"sync-collection" in body:
            if options.sync_report == "refuse":
                self.answer(501, b"sync-collection not supported")
                return
            if options.sync_report == "ignore":
                method, body = "PROPFIND", LISTING
                headers["Depth"] = "1"
        backend = http.client.HTTPConnection("127.0.0.1", options.backend, timeout=60)
        try:
            backend.request(method, self.path, body=body, headers=headers)
            reply = backend.getresponse()
            data = reply.read()
            out = [(k, v) for k, v in reply.getheaders() if k.lower() not in HOP_BY_HOP]
            self.answer(reply.status, data, out)
        except OSError as error:
            self.answer(502, str(error).encode())
        finally:
            backend.close()

    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.handle_any
        raise AttributeError(name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listen", type=int, required=True)
    parser.add_argument("--backend", type=int, required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--sync-report", choices=["pass", "refuse", "ignore"], default="pass")
    parser.add_argument("--fail-put", type=int, default=0)
    parser.add_argument("--drop-put", type=int, default=0)
    options = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.listen), Proxy)
    server.daemon_threads = True
    server.options = options
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("ready", flush=True)
    sys.stdin.read()  # until the test closes it
    server.shutdown()


if __name__ == "__main__":
    main()
