using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine.Experimental.Director
{
    // What a playable learns of the frame of the graph it is played in.
    [StructLayout(LayoutKind.Sequential)]
    public struct FrameData
    {
        public int updateId;        // one more at each advance of the graph's clock; 0 when it starts
        public double time;         // the graph's time after the advance
        public double lastTime;     // and before it
        public float timeScale;     // the game's time scale at the advance
    }

    public enum PlayState
    {
        Paused = 0,
        Playing = 1,
    }

    // A node of a playable graph, made by a script: its inputs (each a playable and a weight) and
    // outputs, its time and its play state. A subclass receives the callbacks it overrides: played
    // by a director player, each frame PrepareFrame over the graph (parents before their inputs,
    // inputs in slot order), then ProcessFrame over the part of it with positive weight; OnSetTime
    // and OnSetPlayState when the time or state is set on it or on a playable it feeds. The engine
    // keeps the playable alive until it is disposed.
    [StructLayout(LayoutKind.Sequential)]
    public class Playable : IDisposable
    {
        internal IntPtr m_Ptr;

        public Playable()
        {
            InstantiateEnginePlayable();
        }

        // For the engine-made kinds, whose constructors make their own native playable.
        protected Playable(bool makeEnginePlayable)
        {
            if (makeEnginePlayable)
                InstantiateEnginePlayable();
        }

        public void Dispose()
        {
            ReleaseEnginePlayable();
        }

        // Releases the playable; the engine destroys it at the start of the director's next phase.
        // Any later call on it raises a NullReferenceException.
        public void Destroy() { Dispose(); }

        // Whether the playable still stands for an engine playable (not yet destroyed).
        public bool IsValid() { return m_Ptr != IntPtr.Zero; }

        public virtual void PrepareFrame(FrameData info) {}
        public virtual void ProcessFrame(FrameData info, object playerData) {}
        public virtual void OnSetTime(float localTime) {}
        public virtual void OnSetPlayState(PlayState newState) {}

        // The playable's identity; two playables never share one.
        public int GetUniqueID() { return GetUniqueIDInternal(); }
        public override int GetHashCode() { return m_Ptr == IntPtr.Zero ? 0 : GetUniqueIDInternal(); }

        // Connects the source's output port to the target's input port (-1 appends an input of
        // weight 1 to the target; -1 as output port is port 0).
        public static bool Connect(Playable source, Playable target) { return Connect(source, target, -1, -1); }
        public static bool Connect(Playable source, Playable target, int sourceOutputPort, int targetInputPort)
        {
            return ConnectInternal(source, target, sourceOutputPort, targetInputPort);
        }
        public static void Disconnect(Playable target, int inputPort) { DisconnectInternal(target, inputPort); }

        // Ignored for a port beyond the inputs or a negative weight.
        public bool SetInputWeight(int inputIndex, float weight) { return SetInputWeightInternal(inputIndex, weight); }
        // -1 for a port beyond the inputs.
        public float GetInputWeight(int index) { return GetInputWeightInternal(index); }

        public extern double time { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int state { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int inputCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int outputCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern Playable GetInput(int inputPort);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Playable[] GetInputs();
        public void GetInputs(List<Playable> inputList) { GetInputsInternal(inputList); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Playable GetOutput(int outputPort);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Playable[] GetOutputs();
        public void GetOutputs(List<Playable> outputList) { GetOutputsInternal(outputList); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ClearInputs();

        // A value of the process-wide counter that also numbers the playables.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GenerateUniqueId();

        [MethodImpl(MethodImplOptions.InternalCall)] extern int GetUniqueIDInternal();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void ReleaseEnginePlayable();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InstantiateEnginePlayable();
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool SetInputWeightInternal(int inputIndex, float weight);
        [MethodImpl(MethodImplOptions.InternalCall)] extern float GetInputWeightInternal(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ConnectInternal(Playable source, Playable target, int sourceOutputPort, int targetInputPort);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DisconnectInternal(Playable target, int inputPort);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetInputsInternal(object list);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetOutputsInternal(object list);
    }
}
