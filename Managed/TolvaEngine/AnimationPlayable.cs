using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace TolvaEngine.Experimental.Director
{
    // A node of a playable graph that produces animation: an animator plays the graph whose root
    // it is given and evaluates it each frame. As a plain node it passes its inputs through,
    // each evaluated into the same pose. Inputs are added, replaced and removed here; their
    // weights are the Playable's.
    public class AnimationPlayable : Playable
    {
        public AnimationPlayable() : base(false)
        {
            InstantiateEnginePlayable();
        }

        protected AnimationPlayable(bool makeEnginePlayable) : base(false)
        {
            if (makeEnginePlayable)
                InstantiateEnginePlayable();
        }

        // Clip playables have no inputs and controller playables make their own: neither lets a
        // script change them (an error is logged).
        internal virtual bool HasOwnInputs { get { return false; } }

        bool RefusesInputs()
        {
            if (HasOwnInputs)
                Debug.LogError("The inputs of an " + GetType().Name + " cannot be changed");
            return HasOwnInputs;
        }

        // Appends the input with weight 1; its slot index, or -1 when it could not be connected.
        public virtual int AddInput(Playable source)
        {
            if (RefusesInputs() || !Connect(source, this, -1, -1))
                return -1;
            return inputCount - 1;
        }

        // Puts the source into the slot, after disconnecting what was there.
        public virtual bool SetInput(Playable source, int index)
        {
            if (RefusesInputs() || index < 0 || index >= inputCount)
                return false;
            Disconnect(this, index);
            return Connect(source, this, -1, index);
        }

        // Replaces every input by the sources, in order.
        public virtual bool SetInputs(IEnumerable<Playable> sources)
        {
            if (!RemoveAllInputs())
                return false;
            bool all = true;
            foreach (Playable source in sources)
                all &= AddInput(source) >= 0;
            return all;
        }

        // Empties the slot (the input count stays).
        public virtual bool RemoveInput(int index)
        {
            if (RefusesInputs() || index < 0 || index >= inputCount)
                return false;
            Disconnect(this, index);
            return true;
        }

        // Empties the first slot the playable is connected to; false when it is no input.
        public virtual bool RemoveInput(Playable playable)
        {
            for (int i = 0; i < inputCount; ++i)
                if (GetInput(i) == playable)
                    return RemoveInput(i);
            return false;
        }

        // Disconnects every input and drops the slots.
        public virtual bool RemoveAllInputs()
        {
            if (RefusesInputs())
                return false;
            ClearInputs();
            return true;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InstantiateEnginePlayable();
    }

    // Blends its inputs by their weights: each input's pose counts in proportion to its weight
    // (weights need not sum to 1); an input of weight 1 alone gives that input's pose exactly.
    public class AnimationMixerPlayable : AnimationPlayable
    {
        public AnimationMixerPlayable() : base(false)
        {
            InstantiateEnginePlayable();
        }

        // One clip playable per clip, each an input of weight 1 (a null clip gives an empty slot).
        public bool SetInputs(AnimationClip[] clips)
        {
            if (clips == null)
                return false;
            List<Playable> inputs = new List<Playable>();
            foreach (AnimationClip clip in clips)
                inputs.Add(new AnimationClipPlayable(clip));
            return SetInputs(inputs);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InstantiateEnginePlayable();
    }

    // Lays each input (a layer) over the ones before it by its weight: overriding what the layers
    // below animate, or adding to it. The first layer is the base and always counts in full; the
    // root moves as the layers that override move it.
    public class AnimationLayerMixerPlayable : AnimationPlayable
    {
        public AnimationLayerMixerPlayable() : base(false)
        {
            InstantiateEnginePlayable();
        }

        // Whether the layer adds its pose to the layers below instead of replacing theirs; false
        // (and a set is ignored) for a layer beyond the inputs.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsLayerAdditive(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetLayerAdditive(int layerIndex, bool value);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InstantiateEnginePlayable();
    }

    // Plays one clip: its time (seconds, the Playable's time) advances with the graph's clock
    // times its speed while it plays, and the clip is sampled at that time through its loop
    // settings. Clip playables have no inputs.
    public class AnimationClipPlayable : AnimationPlayable
    {
        public AnimationClipPlayable(AnimationClip clip) : base(false)
        {
            InstantiateEnginePlayable(clip);
        }

        public AnimationClip clip { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // How many clip seconds pass per second of the graph's clock (negative plays backwards).
        public float speed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        internal override bool HasOwnInputs { get { return true; } }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InstantiateEnginePlayable(AnimationClip clip);
    }
}
