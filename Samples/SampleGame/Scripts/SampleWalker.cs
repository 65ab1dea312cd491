using System.Globalization;
using TolvaEngine;

// The walker goes round the pond on the courtyard's navigation mesh (a U of five squares, x 4 to 12
// and z 0 to 8, round the pond at x 6 to 10, z 0 to 6): from (5, 1) to (11, 1) the shortest way
// turns at the pond's two far corners, (6, 6) and (10, 6), 2 sqrt(26) + 4 long. It logs the path it
// was given and its arrival within its stopping distance of the destination. Its Animator is fed
// the agent's speed: above 0.5 it plays "Walk", which bobs the body from 0.8 up to 0.95 and back,
// and below it "Idle", which holds the body at 0.8; on arrival the walker logs whether it walked
// in the Walk state.
public class SampleWalker : MonoBehaviour
{
    const string kPart = "SampleWalker";
    static readonly Vector3 kDestination = new Vector3(11, 0, 1);
    static readonly float kShortest = 2f * Mathf.Sqrt(26f) + 4f;
    const float kSlack = 0.05f;
    NavMeshAgent m_Agent;
    Animator m_Animator;
    bool m_WalkedInWalk;

    void Awake()
    {
        SampleProgress.Expect(kPart);
        m_Agent = GetComponent<NavMeshAgent>();
        m_Animator = GetComponent<Animator>();
    }

    void Start()
    {
        NavMeshPath path = new NavMeshPath();
        bool found = NavMesh.CalculatePath(transform.position, kDestination, NavMesh.AllAreas, path);
        Vector3[] corners = path.corners;
        float length = 0;
        for (int i = 1; i < corners.Length; ++i)
            length += Vector3.Distance(corners[i - 1], corners[i]);
        Debug.Log(kPart + ": path found " + found + ", " + corners.Length + " corners, " + length.ToString("F2", CultureInfo.InvariantCulture) +
                  " long, the shortest way round the pond " + (Mathf.Abs(length - kShortest) < 0.01f));
        m_Agent.SetDestination(kDestination);
    }

    void LateUpdate()
    {
        if (!enabled)
            return;
        if (m_Agent.velocity.magnitude > 1f && m_Animator.GetCurrentAnimatorStateInfo(0).IsName("Walk"))
            m_WalkedInWalk = true;
    }

    void Update()
    {
        m_Animator.SetFloat("Speed", m_Agent.velocity.magnitude);
        // Arrival is judged by where the walker stands: a long frame may take it to its stopping
        // distance and end its path within one step.
        Vector3 offset = transform.position - kDestination;
        offset.y = 0;
        if (m_Agent.pathPending || offset.magnitude > m_Agent.stoppingDistance + kSlack)
            return;
        SampleProgress.Report(kPart, "arrived within its stopping distance of (11, 1), having walked in the Walk state " + m_WalkedInWalk);
        enabled = false;
    }
}
