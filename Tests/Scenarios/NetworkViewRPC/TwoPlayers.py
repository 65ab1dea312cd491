"""Runs two scenario runners side by side: the server's (this folder) and the client's (Client).

Usage: TwoPlayers.py <scenario runner> <data builder> <player> <scenario folder> <work folder> <time limit>

Both players get a free UDP port of 127.0.0.1 in NETWORK_SCENARIO_PORT; each runner checks its
own player's log against its folder's expected.txt. Fails when either fails.
"""
import os
import socket
import subprocess
import sys


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    runner, builder, player, folder, work, limit = sys.argv[1:7]
    environment = dict(os.environ, NETWORK_SCENARIO_PORT=str(free_udp_port()))
    runs = [
        subprocess.Popen([runner, builder, player, folder, os.path.join(work, "Server"), limit], env=environment),
        subprocess.Popen([runner, builder, player, os.path.join(folder, "Client"), os.path.join(work, "Client"), limit],
                         env=environment),
    ]
    codes = [run.wait() for run in runs]
    print("server run exit %d, client run exit %d" % tuple(codes))
    return 0 if codes == [0, 0] else 1


if __name__ == "__main__":
    sys.exit(main())
