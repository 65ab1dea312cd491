using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A terrain's heights and trees, an asset shared by the terrains and terrain colliders that use it.
    public sealed class TerrainData : Object
    {
        // The planted trees. Setting them keeps every position inside the terrain and drops the
        // trees whose prototype index names no prototype, logging each such index once.
        public extern TreeInstance[] treeInstances { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int treeInstanceCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The kinds of tree; setting them drops the trees of prototypes that no longer exist and
        // rebuilds what the terrain draws them from.
        public extern TreePrototype[] treePrototypes { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public TreeInstance GetTreeInstance(int index)
        {
            TreeInstance tree;
            INTERNAL_CALL_GetTreeInstance(this, index, out tree);
            return tree;
        }

        // Changes a tree's look (scale, rotation, colours); its prototype and position stay.
        public void SetTreeInstance(int index, TreeInstance instance) { INTERNAL_CALL_SetTreeInstance(this, index, ref instance); }

        // Rebuilds the prototypes' records after their prefabs changed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RefreshPrototypes();

        // Plants a tree on the ground at its x and z; false, with an error, for an invalid
        // prototype index.
        public bool AddTreeInstance(TreeInstance instance) { return AddTree(ref instance); }

        // Removes the trees of the prototype (-1 any) within radius of the normalised (x, z)
        // position; the number removed.
        public int RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            return INTERNAL_CALL_RemoveTrees(this, ref position, radius, prototypeIndex);
        }

        // Puts every tree back on the ground after the heights changed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateTreePositions();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RemoveTreePrototype(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool NeedUpgradeScaledTreePrototypes();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void UpgradeScaledTreePrototype();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool AddTree(ref TreeInstance tree);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetTreeInstance(TerrainData self, int index, out TreeInstance tree);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTreeInstance(TerrainData self, int index, ref TreeInstance tree);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_RemoveTrees(TerrainData self, ref Vector2 position, float radius, int prototypeIndex);
    }
}
