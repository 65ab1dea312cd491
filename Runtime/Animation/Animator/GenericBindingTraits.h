#pragma once

// What a frame's checks ask of an animator's generic bindings, which the animator keeps beside
// its pointer to them: the checks then need not fetch the bindings themselves.
struct GenericBindingTraits
{
    bool    m_TransformsOnly = false;       // no float and no object reference is bound
    bool    m_RootScaleBound = false;       // a value of the animator's own transform's scale
    bool    m_RootPlacementBound = false;   // one of its position or rotation
};
