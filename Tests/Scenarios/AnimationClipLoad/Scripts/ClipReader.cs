using TolvaEngine;

// Reads three loaded clips: a legacy one whose range runs from its first curve key to its last
// event, one with a muscle clip whose length is the muscle clip's own, and one described by its
// curves alone, whose muscle clip the data builder made; then refuses a frame rate of 0.
public class ClipReader : MonoBehaviour
{
    public AnimationClip wave;
    public AnimationClip run;
    public AnimationClip bob;

    static void Show(AnimationClip clip)
    {
        Debug.Log(clip.name + ": length " + clip.length + ", range " + clip.startTime + " to " + clip.stopTime +
                  ", frame rate " + clip.frameRate + ", wrap mode " + clip.wrapMode + ", legacy " + clip.legacy +
                  ", human " + clip.humanMotion);
    }

    void Start()
    {
        Show(wave);
        Show(run);
        Show(bob);
        wave.frameRate = 0;
        Debug.Log("after a frame rate of 0: " + wave.frameRate);
        wave.wrapMode = WrapMode.PingPong;
        Debug.Log("wrap mode now " + wave.wrapMode);
        Application.Quit();
    }
}
