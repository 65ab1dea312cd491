/*
 * Saves and restores matrices by writing into the current top entry and moving the depth past it.
 * The depth therefore counts one entry that is still to be filled, and sixteen entries hold
 * fifteen saved matrices. The device functions keep three such stacks in step, so their pushes and
 * pops have to be paired.
 */
#include "Runtime/Graphics/Drawing/MatrixStack.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
MatrixStack gWorldMatrixStack;
MatrixStack gViewMatrixStack;
MatrixStack gProjectionMatrixStack;
}

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0] = Matrix4x4f::identity;
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kMaxDepth)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    // GetMatrix returns this matrix only after the matching Pop; until then it reads the next
    // entry, which Push leaves untouched.
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    // The entry is not reset, so after one Push and Pop the bottom holds the pushed matrix instead
    // of the identity.
    --m_Depth;
}

MatrixStack& GetWorldMatrixStack()      { return gWorldMatrixStack; }
MatrixStack& GetViewMatrixStack()       { return gViewMatrixStack; }
MatrixStack& GetProjectionMatrixStack() { return gProjectionMatrixStack; }

void PushDeviceMatrices()
{
    GfxDevice& device = GetGfxDevice();
    gViewMatrixStack.Push(device.GetViewMatrix());
    gWorldMatrixStack.Push(device.GetWorldMatrix());
    gProjectionMatrixStack.Push(device.GetProjectionMatrix());
}

void PopDeviceMatrices()
{
    // The pops come first because GetMatrix yields the saved matrix only once the depth has gone
    // back.
    gViewMatrixStack.Pop();
    gWorldMatrixStack.Pop();
    gProjectionMatrixStack.Pop();
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(gViewMatrixStack.GetMatrix());
    device.SetWorldMatrix(gWorldMatrixStack.GetMatrix());
    device.SetProjectionMatrix(gProjectionMatrixStack.GetMatrix());
}
