using TolvaEngine;

namespace Game.Enemies
{
    public class Patrol : MonoBehaviour
    {
        void Start()
        {
            Debug.Log("Patrol starts");
        }
    }
}
