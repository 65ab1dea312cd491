using TolvaEngine;

// A culling group of three spheres seen by the camera "Eye" at the origin, which looks along +z,
// with band distances 3 and 10 from the camera: 5 ahead (visible, band 1), 5 behind (band 1) and
// 30 ahead (band 2, past the last distance, so never visible). A second camera looking the other
// way culls after Eye and must leave Eye's visibility alone. Turned around, the first two swap.
public class Spheres : MonoBehaviour
{
    CullingGroup m_Group;
    BoundingSphere[] m_Spheres;
    int m_Frame;

    void Start()
    {
        m_Spheres = new BoundingSphere[] {
            new BoundingSphere(new Vector3(0, 0, 5), 1),
            new BoundingSphere(new Vector3(0, 0, -5), 1),
            new BoundingSphere(new Vector3(0, 0, 30), 1)
        };
        m_Group = new CullingGroup();
        m_Group.targetCamera = GetComponent<Camera>();
        m_Group.SetBoundingSpheres(m_Spheres);
        m_Group.SetBoundingDistances(new float[] { 3, 10 });
        m_Group.SetDistanceReferencePoint(transform);
        m_Group.onStateChanged = OnStateChanged;
        Debug.Log("group enabled " + m_Group.enabled + ", target " + m_Group.targetCamera.name);
    }

    void OnStateChanged(CullingGroupEvent e)
    {
        Debug.Log("frame " + m_Frame + ": sphere " + e.index + " visible " + e.isVisible + " was " + e.wasVisible + ", band " + e.currentDistance + " was " + e.previousDistance);
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 3)
        {
            int[] visible = new int[3];
            int count = m_Group.QueryIndices(true, visible, 0);
            Debug.Log("visible spheres " + count + ", first " + visible[0] + "; sphere 0 visible " + m_Group.IsVisible(0) + ", sphere 2 band " + m_Group.GetDistance(2));
            transform.rotation = Quaternion.AngleAxis(180, new Vector3(0, 1, 0));
        }
        else if (m_Frame == 5)
        {
            try { m_Group.IsVisible(3); }
            catch (System.IndexOutOfRangeException ex) { Debug.Log("IsVisible(3): " + ex.Message); }
            m_Group.Dispose();
            Debug.Log("disposed");
        }
        else if (m_Frame == 7)
            Application.Quit();
    }
}
