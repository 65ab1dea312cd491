using TolvaEngine;

// Walks a character controller as a game does, logging what its moves meet. The capsule: radius
// 0.3, height 2 (a cylinder of 1.4), skin width 0.08, step offset 0.3, centre 1 above the feet, so
// standing on a top at height h its centre is at h + 0.08 + 0.3 + 0.7 and its feet (the transform)
// at h + 0.08.
//
// Climber starts at x = -1 (feet at 0.081) and moves (0.1, -0.05, 0) thirty times towards a step
// of 0.3 from x = 0 to 3 (at z = 10): the step is climbed, the whole 3 m along x is walked (x = 2)
// and the feet end at 0.3 + 0.08 = 0.38, with the step below. It meets the floor first, then the
// step.
//
// Blocked starts at x = -0.5 (at z = 0) before a wall of 0.5 whose face is at x = 0 and moves
// (0.3, -0.05, 0) once: the side pass meets the wall at x = 0 (normal -x, moving along +x) and
// stops the capsule 0.3 + 0.08 before it (x = -0.38, 0.12 walked); the down pass then meets the
// floor's top (y = 0, normal +y, moving down). The move ends touching the sides and standing:
// Sides | Below.
public class Walker : MonoBehaviour
{
    CharacterController m_Controller;
    int m_Frame;
    bool m_Logging;
    string m_Met = "";
    float m_StandingSince = -1.0f;

    void Start()
    {
        m_Controller = GetComponent<CharacterController>();
    }

    void Update()
    {
        ++m_Frame;
        if (name == "Climber")
            Climb();
        else if (name == "Blocked" && m_Frame == 3)
            Block();
        else if (name == "Quitter" && m_Frame == 3)
            Quit();
    }

    void Climb()
    {
        if (m_Frame > 30)
        {
            StandStill();
            return;
        }
        CollisionFlags flags = m_Controller.Move(new Vector3(0.1f, -0.05f, 0.0f));
        if (m_Frame < 30)
            return;
        Vector3 feet = transform.position;
        Debug.Log("Climber met " + m_Met);
        Debug.Log(string.Format("Climber on the step at x {0:F2} y {1:F2}", feet.x, feet.y));
        Debug.Log("Climber below only " + (flags == CollisionFlags.Below) + " grounded " + m_Controller.isGrounded +
                  " flags kept " + (m_Controller.collisionFlags == flags));
    }

    // SimpleMove at no speed only falls under gravity: standing on the step, the fall is stopped
    // at once and the controller is grounded as soon as a frame's fall is long enough to be moved
    // at all (the minimum move distance, 0.001). Then the game ends.
    void StandStill()
    {
        if (m_StandingSince < 0.0f)
            m_StandingSince = Time.time;
        bool grounded = m_Controller.SimpleMove(Vector3.zero);
        if (!grounded && Time.time - m_StandingSince < 5.0f)
            return;
        Debug.Log(string.Format("Climber simply moved grounded {0} at y {1:F2}", grounded, transform.position.y));
        Application.Quit();
    }

    void Block()
    {
        float startX = transform.position.x;
        m_Logging = true;
        CollisionFlags flags = m_Controller.Move(new Vector3(0.3f, -0.05f, 0.0f));
        m_Logging = false;
        Vector3 feet = transform.position;
        Debug.Log(string.Format("Blocked stopped at x {0:F2} y {1:F2} after {2:F2}", feet.x, feet.y, feet.x - startX));
        Debug.Log("Blocked sides and below " + (flags == (CollisionFlags.Sides | CollisionFlags.Below)) + " grounded " +
                  m_Controller.isGrounded);
        Vector3 walked = m_Controller.velocity * Time.deltaTime;
        Debug.Log(string.Format("Blocked velocity over the frame x {0:F2} z {1:F2}", walked.x, walked.z));
    }

    // Quitter makes Blocked's move beside it (z = 1.2, still before the wall) and switches its
    // controller off at the first hit: the wall's is the only one heard, the move's flags still
    // come back, and the transform stays where it was.
    void Quit()
    {
        CollisionFlags flags = m_Controller.Move(new Vector3(0.3f, -0.05f, 0.0f));
        Debug.Log(string.Format("Quitter heard {0} at x {1:F2}, sides and below {2}", m_Met, transform.position.x,
                                flags == (CollisionFlags.Sides | CollisionFlags.Below)));
    }

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        if (name == "Quitter")
        {
            m_Met += (m_Met.Length > 0 ? ", " : "") + hit.collider.name;
            m_Controller.enabled = false;
            return;
        }
        if (m_Met.IndexOf(hit.collider.name) < 0)
            m_Met += (m_Met.Length > 0 ? ", " : "") + hit.collider.name;
        if (!m_Logging)
            return;
        // where along the capsule's side the wall is touched is the sweep's choice: its height is not logged
        string height = hit.collider.name == "Floor" ? hit.point.y.ToString("F2") : "-";
        Debug.Log(string.Format("Blocked hit {0} at x {1:F2} y {2} z {3:F2} normal ({4:F2}, {5:F2}, {6:F2}) moving ({7:F2}, {8:F2}, {9:F2}) by itself {10} on {11}",
                                hit.gameObject.name, hit.point.x, height, hit.point.z, hit.normal.x, hit.normal.y, hit.normal.z,
                                hit.moveDirection.x, hit.moveDirection.y, hit.moveDirection.z, hit.controller == m_Controller,
                                hit.transform.name));
    }
}
