"""A local FTP server for the SDK download tests.

usage: ftp_server.py ROOT USER PASSWORD [--size N] [--cut N] [--crash N] [--reset N]
                     [--hold N --release FILE] [--retrievals FILE] [--masquerade ADDRESS]
                     [--trickle N] [--silent] [--refuse-quit]
Listens on a free port of 127.0.0.1 and prints that port on its first line of output.
  --size N        answer SIZE with N whatever the file holds
  --cut N         send only the first N bytes of a retrieved file, then end the transfer normally
  --crash N       send the first N bytes of a retrieved file, then end the server at once, as if
                  it were killed: its connections close without a final reply
  --reset N       the same, but the connections are reset instead of closed
  --hold N        after the first N bytes of a retrieved file, send nothing more until the file
                  named by --release exists (the whole server waits meanwhile)
  --retrievals F  append one line to the file F for every retrieval (RETR) asked for
  --masquerade A  name address A in passive-mode replies instead of 127.0.0.1
  --trickle N     send a retrieved file N bytes a second, one at a time (the whole server waits
                  between them)
  --silent        accept connections and never say anything
  --refuse-quit   answer QUIT with 500 and close the connection
"""
import argparse
import logging
import os
import socket
import struct
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--size", type=int)
    parser.add_argument("--cut", type=int)
    parser.add_argument("--crash", type=int)
    parser.add_argument("--reset", type=int)
    parser.add_argument("--hold", type=int)
    parser.add_argument("--release")
    parser.add_argument("--retrievals")
    parser.add_argument("--masquerade")
    parser.add_argument("--trickle", type=int)
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--refuse-quit", action="store_true")
    options = parser.parse_args()
    logging.basicConfig(level=logging.WARNING)

    if options.silent:
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(5)
        print(listener.getsockname()[1], flush=True)
        held = []
        while True:
            connection, _ = listener.accept()
            held.append(connection)

    class CutFile:
        """A retrieved file that ends, or does something else, after `limit` bytes were read."""

        def __init__(self, file, limit, at_limit=None):
            self.file, self.left, self.at_limit = file, limit, at_limit
            self.name, self.closed = file.name, False

        def read(self, size):
            # The producer asks for more only once what it read before has gone to the socket.
            if self.left == 0 and self.at_limit is not None:
                self.at_limit()
                self.at_limit, self.left = None, -1
            if self.left < 0:
                return self.file.read(size)
            data = self.file.read(min(size, self.left))
            self.left -= len(data)
            return data

        def close(self):
            self.closed = True
            self.file.close()

    class TrickledFile:
        """A retrieved file that comes out one byte at a time, `rate` bytes a second."""

        def __init__(self, file, rate):
            self.file, self.pause = file, 1.0 / rate
            self.name, self.closed = file.name, False

        def read(self, size):
            time.sleep(self.pause)
            return self.file.read(1)

        def close(self):
            self.closed = True
            self.file.close()

    def end_server(channels, reset):
        if reset:
            linger = struct.pack("ii", 1, 0)
            for channel in channels:
                if channel is not None and channel.socket is not None:
                    channel.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, linger)
        os._exit(1)

    def wait_for_release():
        while not os.path.exists(options.release):
            time.sleep(0.02)

    class TestFS(AbstractedFS):
        def getsize(self, path):
            return options.size if options.size is not None else super().getsize(path)

        def open(self, filename, mode):
            file = super().open(filename, mode)
            channel = self.cmd_channel
            if options.cut is not None:
                return CutFile(file, options.cut)
            for limit, reset in ((options.crash, False), (options.reset, True)):
                if limit is not None:
                    return CutFile(file, limit, lambda reset=reset: end_server(
                        (channel, channel.data_channel), reset))
            if options.hold is not None:
                return CutFile(file, options.hold, wait_for_release)
            if options.trickle is not None:
                return TrickledFile(file, options.trickle)
            return file

    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, options.root, perm="elr")

    class Handler(FTPHandler):
        def ftp_RETR(self, file):
            if options.retrievals:
                with open(options.retrievals, "a") as log:
                    log.write(file + "\n")
            return super().ftp_RETR(file)

        def ftp_QUIT(self, line):
            if not options.refuse_quit:
                return super().ftp_QUIT(line)
            self.respond("500 QUIT refused.")
            self.close_when_done()

    Handler.authorizer = authorizer
    Handler.abstracted_fs = TestFS
    Handler.masquerade_address = options.masquerade
    Handler.use_sendfile = False
    Handler.auth_failed_timeout = 0.1
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    sys.stdout.close()
    server.serve_forever()


if __name__ == "__main__":
    main()
