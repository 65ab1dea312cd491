using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A terrain's heights, texture layers, detail objects and trees, an asset shared by the
    // terrains and terrain colliders that use it.
    public sealed class TerrainData : Object
    {
        public TerrainData() { Internal_Create(this); }

        // The heightmap: a square grid of heightmapResolution samples (a power of two plus one),
        // spread over size; heights are fractions 0 to 1 of size.y.
        public extern int heightmapWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int heightmapHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Setting it rounds up to a power of two plus one (33 to 4097) and flattens the ground.
        public extern int heightmapResolution { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The world distance between two samples along x and z, and the full height in y.
        public Vector3 heightmapScale { get { Vector3 value; INTERNAL_get_heightmapScale(out value); return value; } }
        public Vector3 size
        {
            get { Vector3 value; INTERNAL_get_size(out value); return value; }
            set { INTERNAL_set_size(ref value); }
        }
        // How deep below the ground the terrain's collision reaches.
        public extern float thickness { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The world height of one sample (indices kept to the grid).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetHeight(int x, int y);
        // The world height, normal and slope in degrees at a normalised position (0 to 1 across).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetInterpolatedHeight(float x, float y);
        public Vector3 GetInterpolatedNormal(float x, float y) { Vector3 value; INTERNAL_CALL_GetInterpolatedNormal(this, x, y, out value); return value; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetSteepness(float x, float y);

        // The samples of a rectangle as [y, x] fractions of the full height; an ArgumentException
        // when the rectangle leaves the heightmap.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float[,] GetHeights(int xBase, int yBase, int width, int height);
        // Writes heights[y, x] at (xBase + x, yBase + y), kept to 0..1, and puts the trees back on
        // the ground; an ArgumentException when the rectangle leaves the heightmap.
        public void SetHeights(int xBase, int yBase, float[,] heights)
        {
            if (heights == null)
                throw new System.ArgumentNullException("heights");
            Internal_SetHeights(xBase, yBase, heights.GetLength(1), heights.GetLength(0), heights);
        }
        // The same, leaving the level-of-detail work to Terrain.ApplyDelayedHeightmapModification
        // and the trees where they are: for painting heights stroke by stroke.
        public void SetHeightsDelayLOD(int xBase, int yBase, float[,] heights)
        {
            if (heights == null)
                throw new System.ArgumentNullException("heights");
            Internal_SetHeightsDelayLOD(xBase, yBase, heights.GetLength(1), heights.GetLength(0), heights);
        }

        // Grass waving: how far and how fast it sways, and the tint of its waving.
        public extern float wavingGrassStrength { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float wavingGrassAmount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float wavingGrassSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public Color wavingGrassTint
        {
            get { Color value; INTERNAL_get_wavingGrassTint(out value); return value; }
            set { INTERNAL_set_wavingGrassTint(ref value); }
        }

        // The detail grid: detailResolution cells across, in patches of detailResolutionPerPatch.
        public extern int detailWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int detailHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int detailResolution { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal extern int detailResolutionPerPatch { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Clears every detail; resolutionPerPatch is kept to 8..1000 and must be positive.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetDetailResolution(int detailResolution, int resolutionPerPatch);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void ResetDirtyDetails();

        // The kinds of detail object; setting them drops the counts of kinds that no longer exist.
        public extern DetailPrototype[] detailPrototypes { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The detail prototypes with counts in a patch the rectangle touches, ascending.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] GetSupportedLayers(int xBase, int yBase, int totalWidth, int totalHeight);
        // The counts of one detail prototype as [y, x], 0 where it has none; an ArgumentException
        // for a size beyond the detail resolution.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[,] GetDetailLayer(int xBase, int yBase, int width, int height, int layer);
        // Writes details[y, x] (kept to 0..255) as the counts at (xBase + x, yBase + y).
        public void SetDetailLayer(int xBase, int yBase, int layer, int[,] details)
        {
            if (details == null)
                throw new System.ArgumentNullException("details");
            Internal_SetDetailLayer(xBase, yBase, details.GetLength(1), details.GetLength(0), layer, details);
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RemoveDetailPrototype(int index);

        // The texture layers and their weights: alphamapLayers layers over alphamapResolution² points.
        public extern int alphamapLayers { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Setting it (kept to 16..2048) resets every weight.
        public extern int alphamapResolution { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int alphamapWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int alphamapHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int baseMapResolution { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern SplatPrototype[] splatPrototypes { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The weights of a block as [y, x, layer]; an ArgumentException when it leaves the alphamaps.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float[,,] GetAlphamaps(int x, int y, int width, int height);
        public void SetAlphamaps(int x, int y, float[,,] map)
        {
            if (map == null)
                throw new System.ArgumentNullException("map");
            if (map.GetLength(2) != alphamapLayers)
                throw new System.ArgumentException("The map has " + map.GetLength(2) + " layers, the terrain data " + alphamapLayers + ".");
            Internal_SetAlphamaps(x, y, map.GetLength(1), map.GetLength(0), map);
        }
        public extern int alphamapTextureCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The alphamap texture holding layers 4 × index to 4 × index + 3 in its channels.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Texture2D GetAlphamapTexture(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RecalculateBasemapIfDirty();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void SetBasemapDirty(bool dirty);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool HasUser(GameObject user);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void AddUser(GameObject user);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void RemoveUser(GameObject user);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern int GetAdjustedSize(int size);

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
        static extern void Internal_Create(TerrainData self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_heightmapScale(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_size(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_size(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_wavingGrassTint(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_wavingGrassTint(ref Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetInterpolatedNormal(TerrainData self, float x, float y, out Vector3 normal);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetHeights(int xBase, int yBase, int width, int height, float[,] heights);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetHeightsDelayLOD(int xBase, int yBase, int width, int height, float[,] heights);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetDetailLayer(int xBase, int yBase, int totalWidth, int totalHeight, int detailIndex, int[,] data);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetAlphamaps(int x, int y, int width, int height, float[,,] map);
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
