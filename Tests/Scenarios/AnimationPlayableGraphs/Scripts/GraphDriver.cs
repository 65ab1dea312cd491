using System;
using System.Threading;
using TolvaEngine;
using TolvaEngine.Experimental.Director;

// Builds a graph of animation playables for the animator beside it and logs the cube it moves
// after the animator has written it (LateUpdate): "mix" a mixer of two paused clip playables whose
// weights and times the script moves, then one clip playing at speed 2; "layers" a layer mixer of
// the two clips, overriding and then additive; "controller" a controller playable driven by its
// parameters, a trigger and a play in seconds, and then destroyed; "walk" a layer mixer of two clips
// of root motion moving the animator itself.
public class GraphDriver : MonoBehaviour
{
    public string mode;
    public Transform cube;
    public AnimationClip slide;
    public AnimationClip lift;
    public RuntimeAnimatorController controller;

    Animator animator;
    AnimationMixerPlayable mixer;
    AnimationLayerMixerPlayable layers;
    AnimatorControllerPlayable acp;
    AnimationClipPlayable a, b;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
        animator = GetComponent<Animator>();
    }

    AnimationClipPlayable Paused(AnimationClip clip, double time)
    {
        AnimationClipPlayable playable = new AnimationClipPlayable(clip);
        playable.state = (int)PlayState.Paused;
        playable.time = time;
        return playable;
    }

    void Update()
    {
        frame++;
        if (mode == "mix")
            UpdateMix();
        else if (mode == "layers")
            UpdateLayers();
        else if (mode == "walk")
            UpdateWalk();
        else
            UpdateController();
    }

    void UpdateMix()
    {
        if (frame == 1)
        {
            mixer = new AnimationMixerPlayable();
            a = Paused(slide, 0.6);
            b = Paused(lift, 0.6);
            Debug.Log("mix inputs " + mixer.AddInput(a) + " " + mixer.AddInput(b) + " clip " + a.clip.name + " first is a " + (mixer.GetInput(0) == a));
            mixer.SetInputWeight(0, 0.25f);
            mixer.SetInputWeight(1, 0.75f);
            animator.Play(mixer);
        }
        else if (frame == 3)
        {
            mixer.SetInputWeight(0, 1f);
            mixer.SetInputWeight(1, 0f);
        }
        else if (frame == 4)
        {
            mixer.SetInputWeight(0, 0.5f);
            mixer.SetInputWeight(1, 0.5f);
            a.time = 0.75;
            b.time = 0.25;
        }
        else if (frame == 5)
        {
            a.speed = 2f;
            a.state = (int)PlayState.Playing;
        }
    }

    void UpdateLayers()
    {
        if (frame == 1)
        {
            layers = new AnimationLayerMixerPlayable();
            layers.AddInput(Paused(slide, 0.6));
            layers.AddInput(Paused(lift, 0.6));
            layers.SetInputWeight(1, 0.5f);
            animator.Play(layers);
        }
        else if (frame == 3)
            layers.SetInputWeight(1, 0.3f);
        else if (frame == 4)
        {
            layers.SetInputWeight(1, 0.5f);
            layers.SetLayerAdditive(1, true);
            Debug.Log("layers additive " + layers.IsLayerAdditive(0) + " " + layers.IsLayerAdditive(1) + " " + layers.IsLayerAdditive(5));
        }
    }

    // Two clips of root motion, the second overriding the first at 0.5: the root moves halfway
    // between the two motions.
    void UpdateWalk()
    {
        if (frame != 1)
            return;
        layers = new AnimationLayerMixerPlayable();
        a = new AnimationClipPlayable(slide);
        layers.AddInput(a);
        layers.AddInput(new AnimationClipPlayable(lift));
        layers.SetInputWeight(1, 0.5f);
        animator.Play(layers);
    }

    void UpdateController()
    {
        if (frame == 1)
        {
            acp = new AnimatorControllerPlayable(controller);
            animator.Play(acp);
            string names = "";
            foreach (AnimatorControllerParameter p in acp.parameters)
                names += " " + p.name + " " + p.type;
            Debug.Log("controller " + (acp.animatorController == controller) + " parameters " + acp.parameterCount + names + " layers " + acp.layerCount +
                      " " + acp.GetLayerName(0) + " index " + acp.GetLayerIndex("Base") + " has Lift " + acp.HasState(0, AnimatorControllerPlayable.StringToHash("Lift")));
            Debug.Log("speed " + acp.GetFloat("Speed"));
            acp.SetFloat("Speed", 0.8f);
            Debug.Log("speed set " + acp.GetFloat(AnimatorControllerPlayable.StringToHash("Speed")) + " missing " + acp.GetFloat("Missing"));
            acp.SetFloat(AnimatorControllerPlayable.StringToHash("Missing"), 1f);
            Debug.Log("mismatch " + acp.GetInteger("Speed"));
            Debug.Log("own inputs " + acp.AddInput(new AnimationClipPlayable(slide)) + " " + acp.inputCount);
            // Off the main thread a call is refused with the argument exception; the hash is not.
            string refused = "nothing";
            int hash = 0;
            Thread worker = new Thread(() =>
            {
                hash = AnimatorControllerPlayable.StringToHash("Speed");
                try { acp.GetFloat("Speed"); }
                catch (ArgumentException e) { refused = e.GetType().Name + ": " + e.Message; }
            });
            worker.Start();
            worker.Join();
            Debug.Log("worker hash " + hash + " " + refused.Replace("\n", " | "));
        }
        else if (frame == 2)
            acp.SetTrigger("Go");
        else if (frame == 4)
            acp.PlayInFixedTime("Slide", 0, 0.6f);
        else if (frame == 6)
        {
            acp.Destroy();
            try
            {
                Debug.Log("layers after destroy " + acp.layerCount);
            }
            catch (NullReferenceException e)
            {
                Debug.Log("destroyed " + e.Message + " valid " + acp.IsValid());
            }
        }
        else if (frame == 7)
            Application.Quit();
    }

    void LateUpdate()
    {
        Vector3 p = cube.localPosition;
        string position = p.x.ToString("F4") + " " + p.y.ToString("F4") + " " + p.z.ToString("F4");
        if (mode == "mix" && frame >= 2 && frame <= 6)
            Debug.Log("mix frame " + frame + " cube " + position + " a time " + a.time.ToString("F4"));
        else if (mode == "walk" && (frame == 2 || frame == 6))
            Debug.Log("walk frame " + frame + " at " + a.time.ToString("F4") + " root " + p.x.ToString("F4") + " " + p.y.ToString("F4") + " " + p.z.ToString("F4"));
        else if (mode == "layers" && frame >= 2 && frame <= 4)
            Debug.Log("layers frame " + frame + " cube " + position);
        else if (mode == "controller" && frame >= 1 && frame <= 5)
        {
            AnimatorStateInfo state = acp.GetCurrentAnimatorStateInfo(0);
            AnimatorClipInfo[] clips = acp.GetCurrentAnimatorClipInfo(0);
            Debug.Log("controller frame " + frame + " Slide " + state.IsName("Base.Slide") + " Lift " + state.IsName("Lift") + " time " +
                      state.normalizedTime.ToString("F4") + " clips " + clips.Length + (clips.Length > 0 ? " " + clips[0].clip.name + " " + clips[0].weight : "") +
                      " go " + acp.GetBool("Go") + " cube " + position);
        }
    }
}
