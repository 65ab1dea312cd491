using TolvaEngine;

// Each logs its callbacks; the scene holds them in the order Third, Last, Second, First.
public class Ordered : MonoBehaviour
{
    void Update() { Debug.Log("Update " + GetType().Name); }
    void LateUpdate() { Debug.Log("LateUpdate " + GetType().Name); }
}

public class First : Ordered {}
public class Second : Ordered {}
public class Third : Ordered {}

namespace Orders
{
    public class Last : Ordered
    {
        void LateUpdate()
        {
            Debug.Log("LateUpdate Last");
            Application.Quit();
        }
    }
}
