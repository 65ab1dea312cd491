/*
 * Creates and destroys peers; a maker set through SetRakPeerMaker replaces RakPeer for peers
 * created afterwards, and null restores it.
 */
#include "External/RakNet/RakPeer.h"

#include <atomic>

namespace RakNet
{
namespace
{
std::atomic<RakPeerMaker> gMaker{nullptr};
}

RakPeerInterface* GetRakPeerInterface()
{
    if (RakPeerMaker maker = gMaker.load())
        return maker();
    return new RakPeer;
}

void DestroyRakPeerInterface(RakPeerInterface* peer)
{
    delete peer;
}

void SetRakPeerMaker(RakPeerMaker maker)
{
    gMaker.store(maker);
}
}
