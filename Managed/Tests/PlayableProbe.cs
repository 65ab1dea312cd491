using System;
using TolvaEngine.Experimental.Director;

namespace TolvaTests
{
    // Playables whose callbacks native tests check: each call appends a line to the log.
    public class PlayableProbe : Playable
    {
        static string log = "";

        public override void PrepareFrame(FrameData info)
        {
            log += "prepare " + info.updateId + " " + info.time + " " + info.lastTime + " " + info.timeScale + ";";
        }
        public override void ProcessFrame(FrameData info, object playerData)
        {
            log += "process " + info.updateId + " " + (playerData == null ? "null" : playerData.ToString()) + ";";
        }
        public override void OnSetTime(float localTime) { log += "time " + localTime + ";"; }
        public override void OnSetPlayState(PlayState newState) { log += "state " + newState + ";"; }

        public static string TakeLog()
        {
            string taken = log;
            log = "";
            return taken;
        }
    }

    public class ThrowingPlayable : Playable
    {
        public override void PrepareFrame(FrameData info)
        {
            throw new InvalidOperationException("prepare refused");
        }
    }

    // Only one callback: the others stay the base's and are never called.
    public class PrepareOnlyPlayable : Playable
    {
        public override void PrepareFrame(FrameData info) {}
    }

    public class QuietPlayable : Playable
    {
    }

    public class GenericPlayableBase<T> : Playable
    {
        public override void OnSetTime(float localTime) {}
    }

    public class FirstOnGenericBase : GenericPlayableBase<int> {}
    public class SecondOnGenericBase : GenericPlayableBase<int> {}
}
