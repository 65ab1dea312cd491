using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // This player's node of a display cluster, as the "-server" or "-client" command line made it.
    // In a player not built for cluster rendering isMasterOfCluster is false, isDisconnected true
    // and nodeIndex -1; built for it but started without either switch, the player is its own
    // master.
    public sealed class ClusterNetwork
    {
        public static extern bool isMasterOfCluster { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // A slave that stopped hearing from its master runs on its own from then on.
        public static extern bool isDisconnected { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // -1 for the master, the "-client" index for a slave.
        public static extern int nodeIndex { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
