using TolvaEngine;

// Takes its rig's animator move messages: how many, the frame of the last, and the order of the
// frame's messages among the rigs.
public class Mover : MonoBehaviour
{
    public int index;
    public static int[] moves = new int[Thinning.rigCount];
    public static int[] lastMoveFrame = new int[Thinning.rigCount];
    public static string order = "";

    void OnAnimatorMove()
    {
        moves[index]++;
        lastMoveFrame[index] = Thinning.frame;
        order += " " + index;
    }
}
