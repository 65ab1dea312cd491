#!/usr/bin/env python3
"""Runs a command (the scenario runner) beside an analytics collector on 127.0.0.1.

The command gets the collector's address in ANALYTICS_COLLECTOR_URL. The collector answers:
  POST /refuse   500, the post counted as refused
  POST /events   the post is checked: the seven headers of an upload (Accept "*/*",
                 Content-Type "application/json", event_count, data_block_id of 32 lower-case
                 hexadecimal digits, expired_session_dropped, data_retry_count,
                 continuous_request), a JSON body {"header": {...}, "events": [...]} holding
                 event_count events; 200 when all holds, else 400 with the reason; the game's own
                 header X-Game is noted
  GET /seen      one line per post so far, in order: "<path> <status> <what was found>"
  GET /config    the configuration {"level":3} with the entity tag "v1"; 304 to a request whose
                 If-None-Match names that tag
"""
import http.server
import json
import os
import re
import subprocess
import sys
import threading

posts = []
posts_lock = threading.Lock()


def check_upload(headers, body):
    """The block's summary, or raises ValueError with what is wrong."""
    if headers.get("Accept") != "*/*":
        raise ValueError("Accept is %r" % headers.get("Accept"))
    if headers.get("Content-Type") != "application/json":
        raise ValueError("Content-Type is %r" % headers.get("Content-Type"))
    numbers = {}
    for name in ("event_count", "expired_session_dropped", "data_retry_count", "continuous_request"):
        value = headers.get(name)
        if value is None or not re.fullmatch(r"-?\d+", value):
            raise ValueError("%s is %r" % (name, value))
        numbers[name] = int(value)
    block_id = headers.get("data_block_id")
    if block_id is None or not re.fullmatch(r"[0-9a-f]{32}", block_id):
        raise ValueError("data_block_id is %r" % block_id)
    block = json.loads(body.decode("utf-8"))
    if list(block.keys()) != ["header", "events"]:
        raise ValueError("members %r" % list(block.keys()))
    events = block["events"]
    if not isinstance(events, list) or len(events) != numbers["event_count"]:
        raise ValueError("%d events for event_count %d" % (len(events), numbers["event_count"]))
    return "session %s events %s count %d retry %d continuous %d expired %d game %s" % (
        json.dumps(block["header"], sort_keys=True), json.dumps(events, sort_keys=True), numbers["event_count"],
        numbers["data_retry_count"], numbers["continuous_request"], numbers["expired_session_dropped"], headers.get("X-Game"))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/refuse":
            status, found = 500, "refused"
        elif self.path == "/events":
            try:
                status, found = 200, check_upload(self.headers, body)
            except (ValueError, KeyError, UnicodeDecodeError) as error:
                status, found = 400, "bad upload: %s" % error
        else:
            status, found = 404, "unknown path"
        with posts_lock:
            posts.append("%s %d %s" % (self.path, status, found))
        self.answer(status, found.encode("utf-8"))

    def do_GET(self):
        if self.path == "/config":
            tag = '"v1"'
            status, body = (304, b"") if self.headers.get("If-None-Match") == tag else (200, b'{"level":3}')
            self.send_response(status)
            self.send_header("ETag", tag)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True
            return
        if self.path != "/seen":
            self.answer(404, b"unknown path")
            return
        with posts_lock:
            text = "\n".join(posts)
        self.answer(200, text.encode("utf-8"))


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    environment = dict(os.environ)
    environment["ANALYTICS_COLLECTOR_URL"] = "http://127.0.0.1:%d" % server.server_address[1]
    result = subprocess.run(sys.argv[1:], env=environment)
    server.shutdown()
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
