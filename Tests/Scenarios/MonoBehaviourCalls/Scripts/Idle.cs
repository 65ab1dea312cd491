using System.Collections;
using TolvaEngine;

// A script component that only stands by for calls made on it.
public class Idle : MonoBehaviour
{
    public IEnumerator Wait()
    {
        yield return null;
    }
}
