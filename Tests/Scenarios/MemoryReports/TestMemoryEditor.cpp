// TestMemoryEditor: the scenario runner starts it as the player; it is the memory profiler's
// editor of a development player (Common/TestEditorSession.h starts and ends it). Once the game
// logs that it is ready, it switches the profiler on (33), waits for a profiler frame, asks for a
// memory snapshot (42) and the memory overview (40), waits for both replies and a frame collected
// after them, and writes "EditorDone" into the data folder, which tells the game to quit. It reads
// the replies with the readers of the memory reports' tests once the player has quit.

#include "Runtime/Profiler/Statistics/TestFixtures/MemoryReportReader.h"
#include "Tests/Scenarios/Common/TestEditorSession.h"

#include <map>
#include <set>

using namespace MemoryReportReader;
using namespace TestEditorSession;

namespace
{
const uint16_t kProfilerFrame = 32, kProfilerMode = 33, kOverviewRequest = 40, kOverview = 41, kSnapshotRequest = 42,
               kSnapshot = 43, kLog = 101;
// The frame's object counts: after seven header words and fifteen memory words, five count/size
// pairs of the tracked classes, the asset, scene object and scene game object counts and the live
// objects.
const size_t kFrameObjectCounts = 7 + 15;
// The order matters: ReportFrame reads the pair of entry t at words 22 + 2t and 23 + 2t of the
// frame, so class 28 is at words 22 and 23 and class 83 at 30 and 31.
const uint32_t kTrackedClassIDs[5] = {28, 43, 21, 74, 83};

// What the session brought: the game's report of its texture, the two replies and the frames.
struct Session
{
    // Stays empty when the game logged no texture; ReportSnapshot's pattern then does not match
    // and its texture check fails.
    std::string textureLine;
    std::vector<uint8_t> snapshot;
    std::vector<uint32_t> overview;
    std::vector<uint32_t> frameAfterReplies;
    // What went wrong while messages were read; main puts these before the other records.
    std::vector<std::string> faults;
};

// Sends a message whose payload is one word, as its four bytes in the host's byte order.
void Send(TestEditorClient& client, uint16_t id, uint32_t word)
{
    client.SendMessage(id, &word, 4);
}

// Drives the requests in order; then reads on until the player closes the connection.
void RunSession(TestEditorClient& client, const std::string& data, Session& session)
{
    // Each step waits for one kind of message and ignores the others, so a reply counts only after
    // its request was sent. kDone is reached only through the frame that follows both replies.
    enum Step { kWaitReady, kWaitFrame, kWaitReplies, kWaitLastFrame, kDone } step = kWaitReady;
    bool gotSnapshot = false, gotOverview = false;
    int framesAfterReplies = 0;
    uint16_t id = 0;
    std::vector<uint8_t> payload;
    while (step != kDone && Receive(client, id, payload))
    {
        const std::string text(payload.begin(), payload.end());
        // This stands outside the chain of steps, so the line is taken whether it comes before or
        // after the ready message; a later one replaces it. The cut at the newline matters because
        // ReportSnapshot matches the whole line; without a newline the whole text is kept.
        if (id == kLog && text.rfind("MemoryReporter: texture ", 0) == 0)
            session.textureLine = text.substr(0, text.find('\n'));
        if (step == kWaitReady && id == kLog && text.rfind("MemoryReporter: ready", 0) == 0)
        {
            Send(client, kProfilerMode, 1u | 2u);
            step = kWaitFrame;
        }
        else if (step == kWaitFrame && id == kProfilerFrame)
        {
            // Both requests go out at once and the replies may come in either order, hence a flag
            // for each instead of a step for each.
            Send(client, kSnapshotRequest, 0);
            Send(client, kOverviewRequest, 0);
            step = kWaitReplies;
        }
        else if (step == kWaitReplies && (id == kSnapshot || id == kOverview))
        {
            if (id == kSnapshot)
            {
                gotSnapshot = true;
                session.snapshot = payload;
            }
            else
            {
                gotOverview = true;
                session.overview = Words(payload);
            }
            // Tested on the payload, since the byte count can no longer be told from the words.
            if (id == kOverview && payload.size() % 4 != 0)
                session.faults.push_back("the overview is not whole words");
            // Two replies of the same kind do not end the step; the later one only replaces the
            // earlier.
            if (gotSnapshot && gotOverview)
                step = kWaitLastFrame;
        }
        // A frame reaches the editor two frames after it was collected: the fourth after the
        // replies was collected after them.
        else if (step == kWaitLastFrame && id == kProfilerFrame && ++framesAfterReplies == 4)
        {
            // The counter is raised last in the condition, so only profiler frames that arrive in
            // this step count: the first three are passed over and the fourth is kept.
            session.frameAfterReplies = Words(payload);
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the loop ends.
            std::ofstream(data + "/EditorDone") << "done";
            step = kDone;
        }
    }
    // Receive failed before the last frame came. The number is the place in the enum: a connection
    // lost while waiting for the replies gives "step 2".
    if (step != kDone)
        session.faults.push_back("the session stopped at step " + std::to_string(int(step)));
}

// Adds exactly one record either way, so a failed check changes a line of the report but not the
// number of lines. Both texts and the condition are evaluated before the call, so callers must
// have checked their indices and pointers by then.
void Check(std::vector<std::string>& records, bool sound, const std::string& what, const std::string& otherwise)
{
    records.push_back(sound ? what : otherwise);
}

void ReportSnapshot(const Session& session, const Snapshot& snapshot, std::vector<std::string>& records)
{
    // The pointers lead into snapshot.types, which must not change while the map is in use. If a
    // class ID came twice, the later type would count.
    std::map<uint32_t, const SnapshotType*> types;
    for (const SnapshotType& type : snapshot.types)
        types[type.classID] = &type;
    // Each count() has to come before its types[...]: for an absent ID the operator would insert a
    // null pointer, which would then be dereferenced. 0xFFFFFFFF as the base class means that
    // there is none.
    const bool textureType = types.count(28) != 0 && types[28]->name == "Texture2D" && types[28]->baseClassID == 27 &&
                             types.count(0) != 0 && types[0]->baseClassID == 0xFFFFFFFFu;
    Check(records, textureType, "snapshot: Texture2D (28) of Texture (27), Object without base", "snapshot: wrong native types");

    std::set<std::string> names;
    size_t managers = 0, managedIndices = 0;
    for (const SnapshotObject& object : snapshot.objects)
    {
        names.insert(object.name);
        managers += (object.flags & 4) != 0 ? 1 : 0;
        managedIndices += object.managedIndex != 0xFFFFFFFFu ? 1 : 0;
    }
    Check(records, names.count("Ground") && names.count("Crate"), "snapshot: the scene's Ground and Crate", "snapshot: the scene is missing");
    Check(records, managers > 0, "snapshot: the manager context's managers are flagged", "snapshot: no manager flagged");
    Check(records, managedIndices == 0, "snapshot: no object has a managed index", "snapshot: a managed index without managed sections");

    // "MemoryReporter: texture <name> <instance ID> of <bytes> bytes"
    std::smatch texture;
    // For "MemoryReporter: texture Crate -1234 of 5000 bytes" the groups are "Crate", "-1234" and
    // "5000". The name group takes no spaces, so a texture name with one would not match.
    const bool reported = std::regex_match(session.textureLine, texture, std::regex("MemoryReporter: texture (\\S+) (-?[0-9]+) of ([0-9]+) bytes"));
    const SnapshotObject* found = nullptr;
    // Without the test of reported, std::stoi would throw on the empty group of a failed match.
    // The ID is compared as signed because the game prints it so: 0xFFFFFB2E is -1234.
    for (const SnapshotObject& object : snapshot.objects)
        if (reported && int32_t(object.instanceID) == std::stoi(texture[2]))
            found = &object;
    // A found object implies that the pattern matched, so the null test, coming first, also guards
    // the groups read after it.
    Check(records,
          found != nullptr && found->classID == 28 && found->name == std::string(texture[1]) && found->size == std::stoul(texture[3]) &&
              found->size > 0 && (found->flags & 2) != 0,
          "snapshot: the crate texture, an asset, with the size Profiler.GetRuntimeMemorySize gave the game",
          "snapshot: the crate texture does not match the game's report '" + session.textureLine + "'");
}

// Relies on the order of the overview's entries: one for each snapshot object, then the roots
// beginning with "Managers", then three process figures.
void ReportOverview(const Snapshot& snapshot, const Overview& overview, std::vector<std::string>& records)
{
    const size_t objects = snapshot.objects.size();
    // The four further entries are the Managers root and the three figures; having them keeps the
    // indices used below within the list.
    bool sameObjects = overview.entries.size() >= objects + 4;
    uint64_t snapshotBytes = 0, overviewBytes = 0;
    // Stops at the first difference, which leaves the sums partial; the check of the sums
    // therefore asks for sameObjects too.
    for (size_t i = 0; sameObjects && i < objects; ++i)
    {
        sameObjects = overview.entries[i].instanceID == snapshot.objects[i].instanceID &&
                      overview.entries[i].references == snapshot.objects[i].references.size();
        snapshotBytes += snapshot.objects[i].size;
        overviewBytes += overview.entries[i].size;
    }
    Check(records, sameObjects, "overview: the snapshot's objects with their reference counts, in its order",
          "overview: the objects differ from the snapshot's");
    Check(records, sameObjects && snapshotBytes == overviewBytes && snapshotBytes > 0, "overview: the objects' sizes sum to the snapshot's",
          "overview: the objects' sizes do not sum to the snapshot's");
    // The positions below mean nothing if the objects do not line up, and with fewer than three
    // entries the subtraction would wrap around.
    if (!sameObjects)
        return;
    // With 100 objects and 106 entries this is 103: entries 100 to 102 are roots and 103 to 105
    // the process figures.
    const size_t figures = overview.entries.size() - 3;
    bool roots = overview.entries[objects].name == "Managers";
    for (size_t i = objects; i < figures; ++i)
        roots = roots && overview.entries[i].reason == 10 && overview.entries[i].instanceID == 0;
    // The second condition asks for at least one root after Managers.
    Check(records, roots && figures > objects + 1, "overview: the Managers root, then the allocation roots, all of reason 10",
          "overview: wrong roots");
    const char* const names[] = {"System.ExecutableAndDlls", "ManagedHeap.UsedSize", "ManagedHeap.ReservedUnusedSize"};
    bool process = true;
    for (int f = 0; f < 3; ++f)
        process = process && overview.entries[figures + size_t(f)].name == names[f] && overview.entries[figures + size_t(f)].reason == 10;
    // The size must be above zero as well, since zero is also a multiple of 1048576. The third
    // figure is checked by name and reason only, so it may be zero.
    Check(records,
          process && overview.entries[figures].size > 0 && overview.entries[figures].size % 1048576 == 0 && overview.entries[figures + 1].size > 0,
          "overview: the executable's whole mebibytes and the managed heap", "overview: wrong process figures");

    // A set gives sorted records whatever the order of the objects, and objects of the same kind,
    // name and reason give one record. The same kind and name with two different reasons gives
    // two.
    std::set<std::string> reasons;
    for (size_t i = 0; i < objects; ++i)
    {
        const OverviewEntry& entry = overview.entries[i];
        if (entry.second == "Mesh" && (entry.name == "Cube" || entry.name == "Plane"))
            reasons.insert("built-in mesh " + entry.name + " " + std::to_string(entry.reason));
        if (entry.name == "Crate" && (entry.second == "Texture2D" || entry.second == "GameObject" || entry.second == "MemoryReporter"))
            reasons.insert(entry.second + " Crate " + std::to_string(entry.reason));
        if (entry.name == "MemoryReporter" && entry.second == "MonoBehaviour")
            reasons.insert("script MemoryReporter " + std::to_string(entry.reason));
    }
    for (const std::string& reason : reasons)
        records.push_back("overview: reason of " + reason);
}

void ReportFrame(const Snapshot& snapshot, const std::vector<uint32_t>& frame, std::vector<std::string>& records)
{
    // The highest index read below is 22 + 13 = 35, so 36 words are needed. A session that ended
    // early leaves the frame empty and ends here.
    if (frame.size() < kFrameObjectCounts + 14)
    {
        records.push_back("frame: too short");
        return;
    }
    bool tracked = true;
    std::string differences;
    for (int t = 0; t < 5; ++t)
    {
        uint32_t count = 0, bytes = 0;
        for (const SnapshotObject& object : snapshot.objects)
        {
            if (object.classID != kTrackedClassIDs[t])
                continue;
            ++count;
            // Summed in 32 bits, the width of the frame's word it is compared with.
            bytes += object.size;
        }
        const uint32_t frameCount = frame[kFrameObjectCounts + 2 * size_t(t)], frameBytes = frame[kFrameObjectCounts + 2 * size_t(t) + 1];
        if (frameCount != count || frameBytes != bytes)
        {
            tracked = false;
            differences += " class " + std::to_string(kTrackedClassIDs[t]) + ": " + std::to_string(frameCount) + " of " +
                           std::to_string(frameBytes) + " bytes, the snapshot " + std::to_string(count) + " of " + std::to_string(bytes);
        }
    }
    // Words 22 and 26 are the counts of classes 28 and 21. Asking for two of each keeps a frame
    // and a snapshot that both hold none from passing as equal.
    Check(records, tracked && frame[kFrameObjectCounts] >= 2 && frame[kFrameObjectCounts + 4] >= 2,
          "frame: the counts and sizes of textures, meshes, materials, clips and audio clips are the snapshot's",
          "frame: the tracked classes differ from the snapshot's:" + differences);
    const uint32_t assets = frame[kFrameObjectCounts + 10], scene = frame[kFrameObjectCounts + 11], live = frame[kFrameObjectCounts + 13];
    Check(records, live == snapshot.objects.size() && assets + scene == live,
          "frame: the live objects are the snapshot's objects, assets and scene objects together", "frame: the live objects differ");
    Check(records, frame[kFrameObjectCounts + 12] >= 2, "frame: the scene's game objects are counted", "frame: no scene game objects");
}
}

int main(int argc, char** argv)
{
    // Both callbacks hold this by reference: the first fills it and the second reads it, so it has
    // to outlive the call of Run.
    Session session;
    return Run(
        argc, argv, "TestMemoryEditor",
        [&](TestEditorClient& client, const std::string& data, std::vector<std::string>&) { RunSession(client, data, session); },
        [&](std::vector<std::string>& records) {
            records.insert(records.end(), session.faults.begin(), session.faults.end());
            Snapshot snapshot;
            Overview overview;
            std::string fault;
            // The later reports all compare with the snapshot, so nothing more can be checked
            // without it.
            if (!ReadSnapshot(session.snapshot.data(), session.snapshot.size(), snapshot, fault))
            {
                records.push_back("snapshot unreadable: " + fault);
                return;
            }
            records.push_back("snapshot: magic, version 2, empty managed sections, native types and objects, end tag");
            ReportSnapshot(session, snapshot, records);
            // An unreadable overview costs only its own report; the frame is still compared with
            // the snapshot.
            if (!ReadOverview(session.overview.data(), session.overview.size(), overview, fault))
                records.push_back("overview unreadable: " + fault);
            else
            {
                records.push_back("overview: words 1 and 2, references, entries of reasons 0 to 10, end mark");
                ReportOverview(snapshot, overview, records);
            }
            ReportFrame(snapshot, session.frameAfterReplies, records);
        });
}
