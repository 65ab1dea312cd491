"""Runs a command (the scenario runner) beside a tracking-device server on 127.0.0.1.

The command gets the server's address in CLUSTER_INPUT_SERVER. The server welcomes every
subscription (datagram: kind 1, name length, name) with kind 2 and the same name, and every
50 ms sends each subscriber of a device its reports, native byte order:
  "Joy"  analog (kind 3): 40 channels, channel i = i * 0.25;
  "Pad"  button (kind 4): button 3 in state 2, button 40 in state 1;
  "Rig"  tracker (kind 5): sensor 40 at (9, 9, 9), sensor 1 at (1.5, -2, 0.25) turned by
         (0, 0.6, 0, 0.8).
"""
import os
import socket
import struct
import subprocess
import sys
import threading
import time


def datagram(kind, name, payload=b""):
    encoded = name.encode()
    return bytes([kind, len(encoded)]) + encoded + payload


def reports():
    analog = struct.pack("=i", 40) + struct.pack("=40d", *[i * 0.25 for i in range(40)])
    return {
        "Joy": [datagram(3, "Joy", analog)],
        "Pad": [datagram(4, "Pad", struct.pack("=ii", 3, 2)), datagram(4, "Pad", struct.pack("=ii", 40, 1))],
        "Rig": [datagram(5, "Rig", struct.pack("=i7d", 40, 9, 9, 9, 1, 0, 0, 0)),
                datagram(5, "Rig", struct.pack("=i7d", 1, 1.5, -2, 0.25, 0, 0.6, 0, 0.8))],
    }


def serve(server, stop):
    subscribers = {}
    sent = reports()
    next_report = time.monotonic()
    server.settimeout(0.01)
    while not stop.is_set():
        try:
            data, sender = server.recvfrom(2048)
            if len(data) >= 2 and data[0] == 1 and len(data) == 2 + data[1]:
                name = data[2:].decode(errors="replace")
                subscribers.setdefault(name, set()).add(sender)
                server.sendto(datagram(2, name), sender)
        except socket.timeout:
            pass
        if time.monotonic() >= next_report:
            next_report = time.monotonic() + 0.05
            for name, addresses in subscribers.items():
                for address in addresses:
                    for report in sent.get(name, []):
                        server.sendto(report, address)


def main():
    server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    server.bind(("127.0.0.1", 0))
    environment = dict(os.environ)
    environment["CLUSTER_INPUT_SERVER"] = "127.0.0.1:%d" % server.getsockname()[1]
    stop = threading.Event()
    thread = threading.Thread(target=serve, args=(server, stop), daemon=True)
    thread.start()
    result = subprocess.run(sys.argv[1:], env=environment)
    stop.set()
    thread.join()
    server.close()
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
