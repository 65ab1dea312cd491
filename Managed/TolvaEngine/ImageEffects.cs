using System;

namespace TolvaEngine
{
    // An OnRenderImage filter marked with this runs right after the opaque geometry, before the
    // transparent objects.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectOpaque : Attribute {}

    // An OnRenderImage filter marked with this turns an HDR image into an LDR one: the filters
    // after it read and write LDR textures.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectTransformsToLDR : Attribute {}
}
