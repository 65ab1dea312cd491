namespace TolvaEngine
{
    // A terrain's heights and trees, an asset shared by the terrains and terrain colliders that use it.
    public sealed class TerrainData : Object
    {
    }
}
