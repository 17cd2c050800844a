"""A web server for the updater's tests, on 127.0.0.1 and a free port.

Serves the folder given as the first argument. A few paths misbehave on
purpose: /stall sends a little and then nothing, /trickle sends one byte
every fifth of a second (so a read time-out alone never ends it), /huge
announces 2 GB,
/to-http redirects to plain http, /missing is a 404 like any absent file.
The port is written on the first line of stdout.
"""
import http.server
import os
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/stall"):
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"PK" * 5)
            self.wfile.flush()
            time.sleep(60)
            return
        if self.path.startswith("/trickle"):
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            try:
                for _ in range(300):
                    self.wfile.write(b"[")
                    self.wfile.flush()
                    time.sleep(0.2)
            except OSError:
                pass
            return
        if self.path.startswith("/huge"):
            self.send_response(200)
            self.send_header("Content-Length", str(2 * 1024 * 1024 * 1024))
            self.end_headers()
            try:
                for _ in range(64):
                    self.wfile.write(b"\0" * 65536)
                    self.wfile.flush()
                time.sleep(60)
            except OSError:
                pass
            return
        if self.path.startswith("/to-http"):
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:%d%s" % (self.server.server_port, self.path[len("/to-http"):]))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()


def main():
    os.chdir(sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
