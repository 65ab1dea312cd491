using TolvaEngine;

// A score its network view streams: the server writes it, the client reads what changed.
public class ScoreKeeper : MonoBehaviour
{
    public int score;
    int logged;
    BitStream kept;

    // A stream kept past its call no longer reaches a packer.
    public string UseKeptStream()
    {
        try
        {
            int value = 0;
            kept.Serialize(ref value);
            return "no exception";
        }
        catch (System.NullReferenceException e)
        {
            return e.GetType().Name + " " + e.Message;
        }
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        kept = stream;
        int value = score;
        stream.Serialize(ref value);
        if (!stream.isReading)
            return;
        score = value;
        if (score != logged)
        {
            logged = score;
            Debug.Log("streamed score " + score + " from player " + info.sender);
        }
    }
}
