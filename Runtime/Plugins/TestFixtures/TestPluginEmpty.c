/* A native plug-in exporting none of the entry points. */
int TestPluginNothing(void) { return 0; }
