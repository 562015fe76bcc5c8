#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A small HTTP server for the download tests, on 127.0.0.1 and a free port.

    http_server.py ROOT LOG [CERT KEY]

It prints the port it listens on as its first line, logs every request to LOG (one line: the
method, the path and the conditional headers), and serves the files of ROOT at /file/NAME with
Last-Modified and ETag, answering 304 to a request whose copy is current. With CERT and KEY it
speaks TLS instead.

How /file/NAME answers is what ROOT/NAME.behave says, when that file exists:
    half             the full Content-Length, half the body, then the connection closes
    half-chunked     chunked, half the body, then the connection closes without the last chunk
    slow             one byte every quarter second
    silent           nothing at all, until the client gives up
    close            the connection closes before any answer
    status CODE      that status, with a short page
    nodata           200 with "No GP data found", what the largest public source says so
    big BYTES        200 with that many bytes, Content-Length given
    big-chunked BYTES  the same, chunked
    redirect TARGET  302 to TARGET
    loop             302 to itself
/redirect/N/NAME redirects N times, then to /file/NAME.

The server ends itself after ten minutes, whatever happens to the test that started it.
"""
import email.utils
import hashlib
import http.server
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse

root, log_path = sys.argv[1], sys.argv[2]
log_lock = threading.Lock()
LIFETIME = 600  # seconds
LONGEST_WAIT = 60  # seconds: slow and silent answers end by then


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def log_request_line(self):
        line = "%s %s inm=%s ims=%s\n" % (self.command, self.path, self.headers.get("If-None-Match", ""),
                                          self.headers.get("If-Modified-Since", ""))
        with log_lock, open(log_path, "a") as log:
            log.write(line)

    def send_simple(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, target):
        self.send_simple(302, b"moved\n", [("Location", target)])

    def do_GET(self):
        self.log_request_line()
        parts = urllib.parse.urlsplit(self.path).path.split("/")
        if len(parts) == 4 and parts[1] == "redirect":
            hops = int(parts[2])
            self.redirect("/redirect/%d/%s" % (hops - 1, parts[3]) if hops > 1 else "/file/" + parts[3])
        elif len(parts) == 3 and parts[1] == "file":
            self.serve(parts[2])
        else:
            self.send_simple(404, b"no such thing\n")

    def serve(self, name):
        if "/" in name or name.startswith("."):
            return self.send_simple(404, b"no such thing\n")
        path = os.path.join(root, name)
        behave = []
        if os.path.exists(path + ".behave"):
            with open(path + ".behave") as f:
                behave = f.read().split()
        mode = behave[0] if behave else ""
        if mode == "status":
            return self.send_simple(int(behave[1]), b"<html>a page about it</html>\n")
        if mode == "nodata":
            return self.send_simple(200, b"No GP data found\n")
        if mode == "redirect":
            return self.redirect(behave[1])
        if mode == "loop":
            return self.redirect(self.path)
        if mode == "close":
            self.close_connection = True
            return
        if mode == "silent":
            time.sleep(LONGEST_WAIT)
            self.close_connection = True
            return
        if mode in ("big", "big-chunked"):
            body = b"1 " + b"x" * (int(behave[1]) - 2)
        else:
            try:
                with open(path, "rb") as f:
                    body = f.read()
            except OSError:
                return self.send_simple(404, b"no such file\n")
        modified = os.path.getmtime(path) if os.path.exists(path) else time.time()
        etag = '"%s"' % hashlib.sha1(body).hexdigest()[:16]
        last_modified = email.utils.formatdate(modified, usegmt=True)
        if not mode:
            if self.headers.get("If-None-Match") == etag:
                return self.send_simple(304, headers=[("ETag", etag)])
            since = self.headers.get("If-Modified-Since")
            if since and not self.headers.get("If-None-Match"):
                asked = email.utils.parsedate_to_datetime(since).timestamp()
                if int(modified) <= asked:
                    return self.send_simple(304)
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", last_modified)
        if mode in ("half-chunked", "big-chunked"):
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            sent = body[: len(body) // 2] if mode == "half-chunked" else body
            self.wfile.write(b"%x\r\n%s\r\n" % (len(sent), sent))
            if mode == "big-chunked":
                self.wfile.write(b"0\r\n\r\n")
            else:
                self.close_connection = True
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if mode == "half":
            self.wfile.write(body[: len(body) // 2])
            self.close_connection = True
        elif mode == "slow":
            end = time.monotonic() + LONGEST_WAIT
            for i in range(len(body)):
                if time.monotonic() > end:
                    break
                self.wfile.write(body[i : i + 1])
                self.wfile.flush()
                time.sleep(0.25)
            self.close_connection = True
        else:
            self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that hangs up, or refuses the certificate, is what some tests do


server = Server(("127.0.0.1", 0), Handler)
if len(sys.argv) == 5:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[3], sys.argv[4])
    server.socket = context.wrap_socket(server.socket, server_side=True)
threading.Timer(LIFETIME, lambda: os._exit(0)).start()
print(server.server_address[1], flush=True)
server.serve_forever()
