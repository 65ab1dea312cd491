"""Runs a command (the scenario runner) beside a web-socket client written in raw frames.

The command gets a free port in TRANSPORT_WS_PORT for the game's web-socket host. The client
connects to it (retrying while the player starts), opens the socket with the sub-protocol
"tolvagame", sends one masked binary frame 02 41 42 (channel 2, payload "AB"), and answers the
first frame it gets back with a frame on channel 3 holding that frame's payload; then it closes.
"""
import os
import socket
import struct
import subprocess
import sys
import threading
import time


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def masked_binary(payload):
    mask = b"\x11\x22\x33\x44"
    return bytes([0x82, 0x80 | len(payload)]) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def read_exactly(connection, count):
    data = b""
    while len(data) < count:
        piece = connection.recv(count - len(data))
        if not piece:
            raise ConnectionError("closed")
        data += piece
    return data


def read_frame(connection):
    """The next data frame's payload (pings are answered, pongs skipped)."""
    while True:
        first, second = read_exactly(connection, 2)
        length = second & 0x7F
        if length == 126:
            length = struct.unpack(">H", read_exactly(connection, 2))[0]
        payload = read_exactly(connection, length)
        opcode = first & 0x0F
        if opcode == 0x9:
            mask = b"\x01\x02\x03\x04"
            connection.sendall(bytes([0x8A, 0x80 | len(payload)]) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
        elif opcode == 0x2:
            return payload


def client(port):
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        try:
            connection = socket.create_connection(("127.0.0.1", port), timeout=2)
        except OSError:
            time.sleep(0.1)
            continue
        try:
            connection.settimeout(60)
            connection.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                               b"Sec-WebSocket-Protocol: tolvagame\r\n\r\n")
            answer = b""
            while b"\r\n\r\n" not in answer:
                piece = connection.recv(1)
                if not piece:
                    raise ConnectionError("closed")
                answer += piece
            if not answer.startswith(b"HTTP/1.1 101"):
                return
            connection.sendall(masked_binary(b"\x02\x41\x42"))
            echoed = read_frame(connection)
            connection.sendall(masked_binary(b"\x03" + echoed))
            time.sleep(0.5)
        except OSError:
            pass
        finally:
            connection.close()
        return


def main():
    command = sys.argv[1:]
    port = free_port()
    environment = dict(os.environ)
    environment["TRANSPORT_WS_PORT"] = str(port)
    thread = threading.Thread(target=client, args=(port,), daemon=True)
    thread.start()
    result = subprocess.run(command, env=environment)
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
