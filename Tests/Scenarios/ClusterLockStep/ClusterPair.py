"""Runs a cluster's master and one slave, two players of the same game on 127.0.0.1, each
through the scenario runner with its own expected log: the master's is expected.txt beside this
file, the slave's Slave/expected.txt.

The master listens on a port picked here: "{port}" in an expected.txt becomes it, "{game}" the
game folder relative to the generated scenario folder. Both runs must pass; when one fails the
other is stopped, as a master would wait for its slave for ever.

ClusterPair.py <runner> <data builder> <player> <scenario folder> <work folder> <time limit>
"""
import os
import signal
import socket
import subprocess
import sys
import time


def free_port():
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def main():
    runner, builder, player, scenario, work, limit = sys.argv[1:7]
    port = free_port()
    runs = {}
    for role in ("Master", "Slave"):
        folder = os.path.join(work, role)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(scenario, "Slave" if role == "Slave" else "", "expected.txt")) as template:
            text = template.read()
        text = text.replace("{port}", str(port)).replace("{game}", os.path.relpath(scenario, folder))
        with open(os.path.join(folder, "expected.txt"), "w") as expected:
            expected.write(text)
        runs[role] = subprocess.Popen([runner, builder, player, folder, os.path.join(work, role + "Work"), limit],
                                      start_new_session=True)
    results = {}
    while len(results) < len(runs):
        for role, run in runs.items():
            if role not in results and run.poll() is not None:
                results[role] = run.returncode
                print("%s: %s" % (role, "passed" if run.returncode == 0 else "failed with %d" % run.returncode), flush=True)
        if any(code != 0 for code in results.values()):
            for role, run in runs.items():
                if role not in results:
                    os.killpg(run.pid, signal.SIGINT)
                    try:
                        results[role] = run.wait(timeout=20)
                    except subprocess.TimeoutExpired:
                        os.killpg(run.pid, signal.SIGKILL)
                        results[role] = run.wait()
                    print("%s: stopped" % role, flush=True)
        time.sleep(0.1)
    return 0 if all(code == 0 for code in results.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
