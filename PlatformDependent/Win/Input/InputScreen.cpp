/*
 * Holds one unowned screen pointer that the setter replaces and the getter returns.
 */
#include "PlatformDependent/Win/Input/InputScreen.h"

namespace
{
InputScreen* gScreen = nullptr;
} // namespace

void SetInputScreen(InputScreen* screen)
{
    gScreen = screen;
}

InputScreen* GetInputScreen()
{
    return gScreen;
}
