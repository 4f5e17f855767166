"""The loopback HTTPS peer of the update client's tests.

Makes a CA and a server certificate for the run with openssl (the server
named localhost and 127.0.0.1), listens on 127.0.0.1 with TLS, prints
"PORT n" and then answers:
  GET  /datasnap/rest/TNIBO/IsAlive     the probe ("--fail-probes N": the
                                        first N get 503)
  POST /datasnap/rest/TNIBO/<Method>    {"result":[answers.json[Method]]};
                                        a method missing from answers.json: 500
  GET  /files/<name>                    the file files/<name>, or 404
  GET  /slow/<name>                     the same, 4 KiB every 50 ms, the last
                                        4 KiB held back for a minute
Every request goes as one JSON line into requests.log.
"""
import argparse
import http.server
import json
import os
import ssl
import subprocess
import sys
import time

CONFIG = """[req]
distinguished_name = dn
prompt = no
[dn]
CN = {cn}
[ca]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost,IP:127.0.0.1
"""


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_ca(folder, name):
    cnf = os.path.join(folder, name + ".cnf")
    with open(cnf, "w") as f:
        f.write(CONFIG.format(cn="Tarvex test CA " + name))
    openssl("req", "-x509", "-new", "-newkey", "ec", "-pkeyopt",
            "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
            os.path.join(folder, name + ".key"), "-out",
            os.path.join(folder, name + ".pem"), "-days", "2", "-config", cnf,
            "-extensions", "ca")


def make_server(folder, ca):
    cnf = os.path.join(folder, "server.cnf")
    with open(cnf, "w") as f:
        f.write(CONFIG.format(cn="localhost"))
    key = os.path.join(folder, "server.key")
    csr = os.path.join(folder, "server.csr")
    openssl("req", "-new", "-newkey", "ec", "-pkeyopt",
            "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", csr,
            "-config", cnf)
    openssl("x509", "-req", "-in", csr, "-CA", os.path.join(folder, ca + ".pem"),
            "-CAkey", os.path.join(folder, ca + ".key"), "-CAcreateserial",
            "-out", os.path.join(folder, "server.pem"), "-days", "2",
            "-extfile", cnf, "-extensions", "server")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--other-ca", action="store_true")
    parser.add_argument("--fail-probes", type=int, default=0)
    args = parser.parse_args()
    folder = args.folder
    make_ca(folder, "ca")
    if args.other_ca:
        make_ca(folder, "other")
    make_server(folder, "other" if args.other_ca else "ca")
    state = {"probes": 0}

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def record(self, body):
            with open(os.path.join(folder, "requests.log"), "a") as f:
                f.write(json.dumps({"verb": self.command, "path": self.path,
                                    "body": body}) + "\n")

        def send(self, status, body, ctype="application/json"):
            data = body.encode() if isinstance(body, str) else body
            self.send_response(status)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            self.record("")
            if self.path == "/datasnap/rest/TNIBO/IsAlive":
                state["probes"] += 1
                if state["probes"] <= args.fail_probes:
                    self.send(503, "down", "text/plain")
                else:
                    self.send(200, "alive", "text/plain")
                return
            for prefix in ("/files/", "/slow/"):
                if self.path.startswith(prefix):
                    name = self.path[len(prefix):]
                    path = os.path.join(folder, "files", os.path.basename(name))
                    if "/" in name or not os.path.isfile(path):
                        break
                    with open(path, "rb") as f:
                        data = f.read()
                    self.send_response(200)
                    self.send_header("Content-Type", "application/octet-stream")
                    self.send_header("Content-Length", str(len(data)))
                    self.end_headers()
                    if prefix == "/files/":
                        self.wfile.write(data)
                    else:
                        # A client that stops the transfer part way does so
                        # before it is complete, however slowly a loaded
                        # machine runs it: the end waits a minute.
                        head = max(0, len(data) - 4096)
                        for i in range(0, head, 4096):
                            self.wfile.write(data[i:min(i + 4096, head)])
                            self.wfile.flush()
                            time.sleep(0.05)
                        time.sleep(60)
                        self.wfile.write(data[head:])
                    return
            self.send(404, "not found", "text/plain")

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length).decode("utf-8", "replace")
            self.record(body)
            prefix = "/datasnap/rest/TNIBO/"
            answers = {}
            try:
                with open(os.path.join(folder, "answers.json")) as f:
                    answers = json.load(f)
            except OSError:
                pass
            method = self.path[len(prefix):] if self.path.startswith(prefix) else ""
            if method not in answers:
                self.send(500, json.dumps({"error": "no method " + method}))
                return
            self.send(200, json.dumps({"result": [answers[method]]}))

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "server.pem"),
                            os.path.join(folder, "server.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
