"""Runs two scenario runners side by side: the server's (this folder) and the client's (Client).

Usage: TwoPlayers.py <scenario runner> <data builder> <player> <scenario folder> <work folder> <time limit>
                     [<master server>]

Both players get a free UDP port of 127.0.0.1 in NETWORK_SCENARIO_PORT; each runner checks its
own player's log against its folder's expected.txt. Fails when either fails, stopping the other.
With a master server program, it runs on another free port, NETWORK_SCENARIO_MASTER_PORT, while
the players do, with its connection tester on a third, NETWORK_SCENARIO_TESTER_PORT, its NAT
facilitator on a fourth, NETWORK_SCENARIO_FACILITATOR_PORT, and its relay proxy on a fifth,
NETWORK_SCENARIO_PROXY_PORT.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Common"))
from PlayersSideBySide import free_udp_ports, run_side_by_side


def main():
    runner, builder, player, folder, work, limit = sys.argv[1:7]
    ports = free_udp_ports(5)
    environment = dict(os.environ, NETWORK_SCENARIO_PORT=str(ports[0]))
    master = None
    if len(sys.argv) > 7:
        environment["NETWORK_SCENARIO_MASTER_PORT"] = str(ports[1])
        environment["NETWORK_SCENARIO_TESTER_PORT"] = str(ports[2])
        environment["NETWORK_SCENARIO_FACILITATOR_PORT"] = str(ports[3])
        environment["NETWORK_SCENARIO_PROXY_PORT"] = str(ports[4])
        master = subprocess.Popen([sys.argv[7], str(ports[1]), str(ports[2]), str(ports[3]), str(ports[4])])
    try:
        return run_side_by_side([
            ("server", [runner, builder, player, folder, os.path.join(work, "Server"), limit]),
            ("client", [runner, builder, player, os.path.join(folder, "Client"), os.path.join(work, "Client"), limit]),
        ], environment)
    finally:
        if master is not None:
            master.terminate()
            master.wait()


if __name__ == "__main__":
    sys.exit(main())
