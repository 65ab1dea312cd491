"""Scenario runners of several players run at once on 127.0.0.1, as the network and cluster
scenario games need: free ports for them, and the runs waited for together. When one run fails
the others are stopped, as a player waiting for a peer that is gone would wait until its time
limit.
"""
import os
import signal
import socket
import subprocess
import time


def free_udp_ports(count):
    """Distinct free ports: each probe holds its port until all are taken."""
    probes = [socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in range(count)]
    try:
        for probe in probes:
            probe.bind(("127.0.0.1", 0))
        return [probe.getsockname()[1] for probe in probes]
    finally:
        for probe in probes:
            probe.close()


def stop(run):
    os.killpg(run.pid, signal.SIGINT)
    try:
        return run.wait(timeout=20)
    except subprocess.TimeoutExpired:
        os.killpg(run.pid, signal.SIGKILL)
        return run.wait()


def run_side_by_side(commands, environment=None):
    """Runs each (name, command line) at once; 0 when every run passed, else 1."""
    runs = {name: subprocess.Popen(command, env=environment, start_new_session=True) for name, command in commands}
    results = {}
    while len(results) < len(runs):
        for name, run in runs.items():
            if name not in results and run.poll() is not None:
                results[name] = run.returncode
                print("%s: %s" % (name, "passed" if run.returncode == 0 else "failed with %d" % run.returncode), flush=True)
        if any(code != 0 for code in results.values()):
            for name, run in runs.items():
                if name not in results:
                    results[name] = stop(run)
                    print("%s: stopped" % name, flush=True)
        time.sleep(0.1)
    return 0 if all(code == 0 for code in results.values()) else 1


def run_roles_on_one_port(arguments, roles):
    """Runs one scenario runner a role at once, the players meeting on one free port. arguments
    are the runner, the data builder, the player, the scenario folder, the work folder and the
    time limit; the first role's expected log is the scenario folder's expected.txt, every other
    role's the one in the subfolder named after it. In each, "{port}" becomes the port and
    "{game}" the game folder relative to the role's generated scenario folder."""
    runner, builder, player, scenario, work, limit = arguments
    port = free_udp_ports(1)[0]
    commands = []
    for index, role in enumerate(roles):
        folder = os.path.join(work, role)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(scenario, role if index > 0 else "", "expected.txt")) as template:
            text = template.read()
        text = text.replace("{port}", str(port)).replace("{game}", os.path.relpath(scenario, folder))
        with open(os.path.join(folder, "expected.txt"), "w") as expected:
            expected.write(text)
        commands.append((role, [runner, builder, player, folder, os.path.join(work, role + "Work"), limit]))
    return run_side_by_side(commands)
