#!/usr/bin/env python3
# Writes Scenes/Main.json from the humanoid of ../AnimatorHumanoid (its TestData/rig.py made that
# scene): the same 19-bone figure and avatar, driven here by the script "HumanSampler", without
# root motion, its field "reach" the clip Assets/Reach.anim. Run from the scenario folder.
import json

with open("../AnimatorHumanoid/Scenes/Main.json") as source:
    objects = json.load(source)["objects"]
for o in objects:
    if o["class"] == "Animator":
        o["m_ApplyRootMotion"] = False
    if o["class"] == "MonoBehaviour":
        o["script"] = "HumanSampler"
        o["reach"] = {"asset": "Reach.anim"}

with open("Scenes/Main.json", "w") as out:
    out.write("{\n    \"objects\": [\n")
    out.write(",\n".join("        " + json.dumps(o) for o in objects))
    out.write("\n    ]\n}\n")
