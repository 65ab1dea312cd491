#pragma once

// The audio kit: system, sounds, channels, channel groups, units and 3D reverbs.

#include "External/FMOD/FMODChannel.h"
#include "External/FMOD/FMODChannelGroup.h"
#include "External/FMOD/FMODDSP.h"
#include "External/FMOD/FMODReverb3D.h"
#include "External/FMOD/FMODSound.h"
#include "External/FMOD/FMODSystem.h"
