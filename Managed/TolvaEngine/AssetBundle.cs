using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // An asset bundle loading in the background; its bundle once the request is done (null when
    // the load failed).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleCreateRequest : AsyncOperation
    {
        internal AssetBundleCreateRequest() {}

        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Loads a bundle even when it was built for an older runtime.
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void DisableCompatibilityChecks();
    }

    // An asset of a bundle loading in the background, with what it needs.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest : AsyncOperation
    {
        internal AssetBundle m_AssetBundle;
        internal string m_Path;
        internal Type m_Type;

        internal AssetBundleRequest() {}

        // The first asset of the name and type; null when there is none.
        public Object asset { get { return m_AssetBundle.LoadAsset(m_Path, m_Type); } }
        // The asset and its sub-assets of the type.
        public Object[] allAssets { get { return m_AssetBundle.LoadAssetWithSubAssets_Internal(m_Path, m_Type); } }
    }

    // A file of assets or scenes that the game loads while it runs. Asset names are the paths the
    // bundle was built with, compared without regard to ASCII case, "\" read as "/"; a bare file
    // name without extension also finds an asset.
    public sealed class AssetBundle : Object
    {
        AssetBundle() {}

        // The expected CRC checks the uncompressed data; 0 checks nothing.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern AssetBundleCreateRequest LoadFromFileAsync(string path, uint crc);
        public static AssetBundleCreateRequest LoadFromFileAsync(string path) { return LoadFromFileAsync(path, 0); }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern AssetBundle LoadFromFile(string path, uint crc);
        public static AssetBundle LoadFromFile(string path) { return LoadFromFile(path, 0); }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern AssetBundleCreateRequest LoadFromMemoryAsync(byte[] binary, uint crc);
        public static AssetBundleCreateRequest LoadFromMemoryAsync(byte[] binary) { return LoadFromMemoryAsync(binary, 0); }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern AssetBundle LoadFromMemory(byte[] binary, uint crc);
        public static AssetBundle LoadFromMemory(byte[] binary) { return LoadFromMemory(binary, 0); }

        public extern Object mainAsset { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool Contains(string name);

        public Object LoadAsset(string name) { return LoadAsset(name, typeof(Object)); }
        public T LoadAsset<T>(string name) where T : Object { return (T)LoadAsset(name, typeof(T)); }
        public Object LoadAsset(string name, Type type)
        {
            CheckNameAndType(name, type);
            return LoadAsset_Internal(name, type);
        }
        [MethodImpl(MethodImplOptions.InternalCall)] extern Object LoadAsset_Internal(string name, Type type);

        public AssetBundleRequest LoadAssetAsync(string name) { return LoadAssetAsync(name, typeof(Object)); }
        public AssetBundleRequest LoadAssetAsync<T>(string name) { return LoadAssetAsync(name, typeof(T)); }
        public AssetBundleRequest LoadAssetAsync(string name, Type type)
        {
            CheckNameAndType(name, type);
            return LoadAssetAsync_Internal(name, type);
        }
        [MethodImpl(MethodImplOptions.InternalCall)] extern AssetBundleRequest LoadAssetAsync_Internal(string name, Type type);

        public Object[] LoadAssetWithSubAssets(string name) { return LoadAssetWithSubAssets(name, typeof(Object)); }
        public Object[] LoadAssetWithSubAssets(string name, Type type)
        {
            CheckNameAndType(name, type);
            return LoadAssetWithSubAssets_Internal(name, type);
        }
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern Object[] LoadAssetWithSubAssets_Internal(string name, Type type);

        public AssetBundleRequest LoadAssetWithSubAssetsAsync(string name) { return LoadAssetWithSubAssetsAsync(name, typeof(Object)); }
        public AssetBundleRequest LoadAssetWithSubAssetsAsync(string name, Type type)
        {
            CheckNameAndType(name, type);
            return LoadAssetWithSubAssetsAsync_Internal(name, type);
        }
        [MethodImpl(MethodImplOptions.InternalCall)] extern AssetBundleRequest LoadAssetWithSubAssetsAsync_Internal(string name, Type type);

        // Every asset of the bundle of the type.
        public Object[] LoadAllAssets() { return LoadAllAssets(typeof(Object)); }
        public Object[] LoadAllAssets(Type type)
        {
            CheckNameAndType("", type);
            return LoadAssetWithSubAssets_Internal("", type);
        }
        public AssetBundleRequest LoadAllAssetsAsync() { return LoadAllAssetsAsync(typeof(Object)); }
        public AssetBundleRequest LoadAllAssetsAsync(Type type)
        {
            CheckNameAndType("", type);
            return LoadAssetWithSubAssetsAsync_Internal("", type);
        }

        // The bundle's files leave memory; with unloadAllLoadedObjects its loaded assets too.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Unload(bool unloadAllLoadedObjects);

        // The assets' names, each once; none for a bundle of scenes.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string[] GetAllAssetNames();
        // The scenes' paths; none for a bundle of assets.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string[] GetAllScenePaths();

        // The calls of the first bundle layout, which load nothing now.
        [Obsolete("Use LoadAsset")]
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Object Load(string name, Type type);
        [Obsolete("Use LoadAssetAsync")]
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AssetBundleRequest LoadAsync(string name, Type type);
        [Obsolete("Use LoadAllAssets")]
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Object[] LoadAll(Type type);

        static void CheckNameAndType(string name, Type type)
        {
            if (name == null)
                throw new NullReferenceException("The input asset name cannot be null.");
            if (type == null)
                throw new NullReferenceException("The input type cannot be null.");
        }
    }

    // The asset describing a set of bundles: their names, which have variants, their hashes and
    // dependencies. Names are sorted byte by byte.
    public sealed class AssetBundleManifest : Object
    {
        AssetBundleManifest() {}

        [MethodImpl(MethodImplOptions.InternalCall)] public extern string[] GetAllAssetBundles();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string[] GetAllAssetBundlesWithVariant();
        // The zero hash, with a warning, for a bundle the manifest does not hold.
        public Hash128 GetAssetBundleHash(string assetBundleName)
        {
            Hash128 hash;
            INTERNAL_CALL_GetAssetBundleHash(this, assetBundleName, out hash);
            return hash;
        }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetAssetBundleHash(AssetBundleManifest self, string assetBundleName, out Hash128 value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string[] GetDirectDependencies(string assetBundleName);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string[] GetAllDependencies(string assetBundleName);
    }
}
