// Mesa's software rasteriser is built without ThreadSanitizer, which cannot see how its worker
// threads lock what they share: their races, made and torn down with every GL context, are left
// out. ThreadSanitizer asks every process for its suppressions through this hook; every program
// that makes GL contexts through this layer takes it (the area's link option), the player too.

#if defined(__SANITIZE_THREAD__)
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_suppressions()
{
    return "race:*swrast_dri.so*\n";
}
#endif
