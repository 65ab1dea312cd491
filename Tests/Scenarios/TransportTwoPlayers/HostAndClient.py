"""Runs the transport's host and its client, two players of the same game on 127.0.0.1, each
through the scenario runner with its own expected log: the host's is expected.txt beside this
file, the client's Client/expected.txt.

The host listens on a port picked here, which both players get on their command line: "{port}"
in an expected.txt becomes it, "{game}" the game folder relative to the generated scenario
folder. Both runs must pass; when one fails the other is stopped, as a host would wait for its
client for ever.

HostAndClient.py <runner> <data builder> <player> <scenario folder> <work folder> <time limit>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Common"))
from PlayersSideBySide import free_udp_ports, run_side_by_side


def main():
    runner, builder, player, scenario, work, limit = sys.argv[1:7]
    port = free_udp_ports(1)[0]
    commands = []
    for role in ("Host", "Client"):
        folder = os.path.join(work, role)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(scenario, "Client" if role == "Client" else "", "expected.txt")) as template:
            text = template.read()
        text = text.replace("{port}", str(port)).replace("{game}", os.path.relpath(scenario, folder))
        with open(os.path.join(folder, "expected.txt"), "w") as expected:
            expected.write(text)
        commands.append((role, [runner, builder, player, folder, os.path.join(work, role + "Work"), limit]))
    return run_side_by_side(commands)


if __name__ == "__main__":
    sys.exit(main())
