#pragma once

// Takes the graphics device for the calling thread for the life of the scope when another
// thread owns it (a render thread), so that GL contexts can be switched or destroyed here; does
// nothing on the device's own thread or without a device.

class GfxThreadOwnershipScope
{
public:
    GfxThreadOwnershipScope();
    ~GfxThreadOwnershipScope();
    GfxThreadOwnershipScope(const GfxThreadOwnershipScope&) = delete;
    GfxThreadOwnershipScope& operator=(const GfxThreadOwnershipScope&) = delete;

    bool Took() const { return m_Took; }

private:
    bool m_Took;
};
