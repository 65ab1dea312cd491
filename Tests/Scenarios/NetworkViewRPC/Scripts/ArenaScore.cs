using TolvaEngine;

// A second script on the arena declaring a call of the first: each call of it runs in both.
public class ArenaScore : MonoBehaviour
{
    [RPC]
    void Scores(int[] points, NetworkMessageInfo info)
    {
        Debug.Log("score board got " + points.Length + " scores");
    }
}
