using System.Runtime.CompilerServices;
using TolvaEngine;

namespace TolvaEngine
{
    // An engine call this player does not have.
    public static class Vibration
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Pulse(float seconds);
    }
}

public class ExternCaller : MonoBehaviour
{
    void Start()
    {
        Debug.Log("calling the extern");
        Vibration.Pulse(0.5f);
        Debug.Log("after the extern");
        Application.Quit();
    }
}
