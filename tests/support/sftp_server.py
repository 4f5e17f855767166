"""The local SFTP server of the tests (asyncssh on 127.0.0.1).

Makes a host key for the run, listens on a free port, writes the client's
known_hosts line for it and prints "PORT <n>"; serves until killed. Options:
  --root DIR              the folder the account sees as "/" (and as home)
  --account USER:PASSWORD password login
  --known-hosts FILE      written for [127.0.0.1]:port
  --known-hosts-key KIND  "real" (the server's key, default), "other" (a
                          key of another server: the key has changed), "none"
                          (the file is left as it is: the key is unknown)
  --fault KIND:BYTES      as in ftp_server.py: drop-download, drop-upload,
                          stall-download
  --refusal-delay SECONDS how long a wrong password waits for its refusal
                          (none without it)
"""
import argparse
import asyncio
import os
import sys
import time

import asyncssh

FAULT = None
FAULT_BYTES = 0


def trip(offset, size):
    if FAULT is None or offset + size <= FAULT_BYTES:
        return
    if FAULT.startswith("drop"):
        os._exit(3)
    while True:
        time.sleep(60)


class FaultySFTPServer(asyncssh.SFTPServer):
    def __init__(self, chan, root):
        super().__init__(chan, chroot=root.encode())

    def read(self, file_obj, offset, size):
        if FAULT in ("drop-download", "stall-download"):
            if offset >= FAULT_BYTES:
                trip(offset, size)
            size = min(size, FAULT_BYTES - offset)
        return super().read(file_obj, offset, size)

    def write(self, file_obj, offset, data):
        if FAULT == "drop-upload":
            trip(offset, len(data))
        return super().write(file_obj, offset, data)


class Server(asyncssh.SSHServer):
    def __init__(self, accounts, refusal_delay):
        self._accounts = accounts
        self._refusal_delay = refusal_delay

    def begin_auth(self, username):
        return True

    def password_auth_supported(self):
        return True

    async def validate_password(self, username, password):
        if self._accounts.get(username) == password:
            return True
        await asyncio.sleep(self._refusal_delay)
        return False


async def serve(args, accounts):
    host_key = asyncssh.generate_private_key("ssh-ed25519")
    server = await asyncssh.listen(
        "127.0.0.1", 0,
        server_host_keys=[host_key],
        server_factory=lambda: Server(accounts, args.refusal_delay),
        sftp_factory=lambda chan: FaultySFTPServer(chan, args.root),
        allow_scp=False)
    port = server.sockets[0].getsockname()[1]
    if args.known_hosts and args.known_hosts_key != "none":
        key = host_key
        if args.known_hosts_key == "other":
            key = asyncssh.generate_private_key("ssh-ed25519")
        line = key.export_public_key("openssh").decode().split()
        with open(args.known_hosts, "w") as f:
            f.write("[127.0.0.1]:%d %s %s\n" % (port, line[0], line[1]))
    print("PORT %d" % port, flush=True)
    await asyncio.Event().wait()


def main():
    global FAULT, FAULT_BYTES
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--account", action="append", default=[])
    parser.add_argument("--known-hosts")
    parser.add_argument("--known-hosts-key", default="real")
    parser.add_argument("--fault")
    parser.add_argument("--refusal-delay", type=float, default=0)
    args = parser.parse_args()
    if args.fault:
        FAULT, count = args.fault.split(":")
        FAULT_BYTES = int(count)
    accounts = dict(a.split(":", 1) for a in args.account)
    asyncio.run(serve(args, accounts))


if __name__ == "__main__":
    sys.exit(main())
