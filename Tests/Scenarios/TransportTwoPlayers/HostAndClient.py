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
from PlayersSideBySide import run_roles_on_one_port

if __name__ == "__main__":
    sys.exit(run_roles_on_one_port(sys.argv[1:7], ("Host", "Client")))
