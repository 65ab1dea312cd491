/* A native plug-in for the tests: managed code declares it as "TolvaTestNative.dll". */

__attribute__((visibility("default"))) int TolvaTestNativeMultiply(int left, int right)
{
    return left * right;
}
