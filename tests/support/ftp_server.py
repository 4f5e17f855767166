"""The local FTP server of the tests (pyftpdlib on 127.0.0.1).

Prints "PORT <n>" once it listens on the free port it was given by the system,
then serves until killed. Options:
  --root DIR                    the folder every account logs into
  --account USER:PASSWORD:PERM  pyftpdlib permissions ("elradfmw" is all;
                                without "f" the account may not rename)
  --fault KIND:BYTES            drop-download, drop-upload: the server process
                                dies after that many bytes of a transfer, so
                                both connections drop at once; stall-download:
                                it stops sending and waits for ever;
                                drop-list:N: it dies at its Nth folder listing
  --extra-name NAME             a name every folder listing holds besides the
                                real ones, though no file has it: the names a
                                hostile server could send ("../x", "a/b")
  --refusal-delay SECONDS       how long a wrong password waits for its 530
                                (pyftpdlib's own 3 seconds without it), as
                                servers slow down password guessing
Names go through as bytes: a partner's Windows-1252 name is not UTF-8, and it
has to reach the disk and come back to the client unchanged.
"""
import argparse
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

FAULT = None
FAULT_BYTES = 0
EXTRA_NAMES = []


class FaultyFile:
    """Wraps a file being sent or received and trips the fault on the way."""

    def __init__(self, f, reading):
        self._f = f
        self._reading = reading
        self._count = 0
        self.name = f.name
        self.closed = False

    def _trip(self, size):
        if self._count + size <= FAULT_BYTES:
            return
        if FAULT.startswith("drop"):
            os._exit(3)
        while True:
            time.sleep(60)

    def read(self, size=-1):
        if self._reading and FAULT in ("drop-download", "stall-download"):
            if self._count >= FAULT_BYTES:
                self._trip(1)
            size = min(size if size > 0 else 65536, FAULT_BYTES - self._count)
        data = self._f.read(size)
        self._count += len(data)
        return data

    def write(self, data):
        if not self._reading and FAULT == "drop-upload":
            self._trip(len(data))
        self._count += len(data)
        return self._f.write(data)

    def close(self):
        self.closed = True
        self._f.close()

    def __getattr__(self, name):
        return getattr(self._f, name)


LISTINGS = 0


class FaultyFS(AbstractedFS):
    def listdir(self, path):
        global LISTINGS
        LISTINGS += 1
        if FAULT == "drop-list" and LISTINGS >= FAULT_BYTES:
            os._exit(3)
        return list(super().listdir(path)) + EXTRA_NAMES

    def open(self, filename, mode):
        f = super().open(filename, mode)
        if FAULT is None or FAULT == "drop-list":
            return f
        return FaultyFile(f, "r" in mode)


def main():
    global FAULT, FAULT_BYTES
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--account", action="append", default=[])
    parser.add_argument("--fault")
    parser.add_argument("--extra-name", action="append", default=[])
    parser.add_argument("--refusal-delay", type=float)
    args = parser.parse_args()
    EXTRA_NAMES.extend(args.extra_name)
    if args.fault:
        FAULT, count = args.fault.split(":")
        FAULT_BYTES = int(count)

    authorizer = DummyAuthorizer()
    for account in args.account:
        user, password, perm = account.split(":", 2)
        authorizer.add_user(user, password, args.root, perm=perm)

    handler = FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = FaultyFS
    handler.unicode_errors = "surrogateescape"
    # sendfile() would hand the file to the kernel past the fault wrapper.
    handler.use_sendfile = False
    handler.banner = "Servidor de pruebas"
    if args.refusal_delay is not None:
        handler.auth_failed_timeout = args.refusal_delay
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
