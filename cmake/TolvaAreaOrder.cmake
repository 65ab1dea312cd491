# The layer order of the areas, lowest first. An area may depend on (link, include) only the
# areas listed before it; tolva_add_area refuses any other DEPENDS, and scripts/check-layers
# checks the includes against the same list. A listed folder without a CMakeLists.txt is
# skipped, so a new area only needs its folder. A nested folder listed here (for instance
# Runtime/Serialize/Persistence) is an area of its own: its files are not part of the folder
# around it.
set(TOLVA_AREA_ORDER
  External/LzmaSdk
  External/libtess2
  External/Crunch
  # The x86 instruction decoder the profiler's instrumentation reads code with.
  External/udis86
  # The bottom link unit (TOLVA_BOTTOM_UNIT below).
  Runtime/Allocator
  Runtime/Threads
  Runtime/Logging
  Runtime/Utilities
  Runtime/Containers
  Runtime/Core
  Runtime/Profiler
  # File systems.
  Runtime/VirtualFileSystem
  Runtime/File
  # Serialization core.
  Runtime/Serialize
  Runtime/Math
  Runtime/Geometry
  Runtime/Jobs
  # The procedural-texture kit.
  External/Substance
  # The audio kit.
  External/FMOD
  # The physics kit.
  External/PhysX
  # The animation core: blob records, pose mathematics and the human body model.
  Runtime/kinetra
  External/Umbra
  # The real-time GI kit.
  External/Enlighten
  Runtime/EventQueue
  External/Win32
  # The software graphics runtime: its infrastructure (adapters, factories) and its Direct3D 11
  # device.
  External/DXGI
  External/D3D11
  # The software Direct3D 9 runtime: adapter profiles, byte surfaces and scripted device loss.
  External/D3D9
  # The real Direct3D 12 runtime over the software Vulkan device: the one seam over its headers.
  External/D3D12
  External/VideoInput
  # The head-mounted display's runtime library, loaded at run time.
  External/OVRPlugin
  # The legacy network transport kit.
  External/RakNet
  # The tracking-device client kit: remote analog, button and tracker devices over UDP.
  External/VRPN
  PlatformDependent/Win
  # Object model, persistence, asset bundles.
  Runtime/BaseClasses
  Runtime/Serialize/Persistence
  Runtime/SceneManager
  Runtime/JSONSerialize
  Runtime/AssetBundles
  Runtime/Director
  # Scripting.
  External/Mono
  Runtime/Scripting
  Runtime/Mono/Serialization
  Runtime/Mono
  # Settings, time and input, and asynchronous loading.
  Runtime/Settings
  Runtime/Input
  Runtime/Preload
  # Rendering, networking, the profiler's statistics part, the platform input layer and the player
  # shell.
  Runtime/GfxDevice
  Runtime/GfxDevice/opengl
  Runtime/GfxDevice/d3d11
  Runtime/GfxDevice/d3d
  Runtime/GfxDevice/d3d12
  Runtime/GfxDevice/threaded
  Runtime/Shaders
  Runtime/Plugins
  Runtime/Graphics
  # Procedural materials and textures, generated on their own worker thread.
  Runtime/Graphics/Substance
  Runtime/Camera
  # Real-time GI data, output textures and input helpers.
  Runtime/GI
  Runtime/Network
  # The transport: connections, channels and reliability over UDP.
  Runtime/Transport
  Runtime/Misc
  # The online services: the cloud web services manager, its session upload, and the advertising,
  # analytics and connect settings.
  Runtime/CloudWebServices
  # Cluster input: named inputs read from tracking-device servers, a player-loop hook.
  Runtime/ClusterInput
  # Cluster rendering: the nodes of a display cluster kept in lock step, a player-loop hook.
  Runtime/ClusterRenderer
  # Head-mounted displays: choosing, creating and driving the VR device.
  Runtime/VR
  # The legacy particles module: emitters, the animator, the world collider and the renderer, run by a player-loop hook.
  Runtime/ParticlesLegacy
  # The transport module: the transport's script bindings and the scripts' transport manager.
  Runtime/Networking
  # The web-request module: requests, their HTTP transport, upload and download handlers.
  Runtime/WebRequest
  # The legacy high-level networking: the network manager, its remote procedure calls and state packing.
  Runtime/NetworkLegacy
  # The canvas user interface: canvases, their renderers and groups, batching and geometry jobs.
  Runtime/UI
  # The text module: fonts over FreeType and the system's font list.
  Runtime/TextRendering
  # The animation module: the Animator and what it plays, above the player's module interfaces.
  Runtime/Animation
  # The particle system module.
  Runtime/ParticleSystem
  # 2D physics over Box2D.
  Runtime/Physics2D
  Runtime/Dynamics
  # The terrain data and manager, and the terrain collider over them.
  Runtime/Terrain
  Runtime/TerrainPhysics
  # Navigation.
  Runtime/AI
  Runtime/Video
  # Audio.
  Runtime/Audio
  Runtime/Profiler/Statistics
  PlatformDependent/Win/Input
  # The immediate-mode GUI: clip stack, per-display state and control IDs, styles, over the input events.
  Runtime/IMGUI
  PlatformDependent/Win/DUriviv
  PlatformDependent/WinPlayer)

# These folders allocate, lock and log through each other, so they link as one library,
# TolvaFoundation. Each keeps its own test executable, and each folder's name stays a DEPENDS
# name (an alias of TolvaFoundation).
set(TOLVA_BOTTOM_UNIT
  Runtime/Allocator
  Runtime/Threads
  Runtime/Logging
  Runtime/Utilities
  Runtime/Containers
  Runtime/Core
  Runtime/Profiler)
set(TOLVA_BOTTOM_UNIT_LIBRARY TolvaFoundation)
