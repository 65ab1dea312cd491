#pragma once

// The cluster renderer module: in a player built for cluster rendering, once the graphics are
// up, the node the command line asks for and the frame hook (slot 17) that keeps the cluster's
// nodes in lock step; the ClusterNetwork script calls.

extern "C" void RegisterModule_ClusterRenderer();
