/* A module named like one whose crashes the crash reporter ignores ("ntdll.dll"). */
int IgnoredModuleFunction(int value)
{
    return value + 1;
}
