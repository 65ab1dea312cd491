#!/usr/bin/env bash
# Installs every Debian package the player, its tests and its tools need.
# Idempotent: asks apt-get only for packages that dpkg does not report as installed.
set -euo pipefail

packages=(
  # build tools
  cmake ninja-build ccache g++ pkg-config bison
  # the linker of the many test programs (cmake/TolvaFlags.cmake)
  mold
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the allocators, scheduler and DXT codec the benchmarks compare against
  libmimalloc-dev libjemalloc-dev libtbb-dev libsquish-dev
  # the image decoder the image-conversion benchmark compares against
  libturbojpeg0-dev
  # the vertex welder the welding benchmark compares against
  libmeshoptimizer-dev
  # the serializers and JSON readers the load and JSON benchmarks compare against
  libcereal-dev libsimdjson-dev
  # the GL entry points the batching benchmark draws with
  libopengl-dev
  # libraries the engine calls
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev libbox2d-dev libssl-dev
  libcurl4-openssl-dev libwebsockets-dev libtheora-dev libogg-dev libvorbis-dev libstb-dev
  rapidjson-dev libglew-dev liblz4-dev lzma-dev uuid-dev libunwind-dev
  # the certificate maker of the HTTPS servers that web-request tests start
  openssl
  # the glTF reader of the data builder, and the JSON library its header includes
  libtinygltf-dev nlohmann-json3-dev
  # the list of the system's font files, and the fonts the text tests and the built-in font use
  libfontconfig-dev fonts-dejavu-core fonts-liberation2
  # platform layers: windows and input, physics, transport, decoder, audio, GL
  libsdl2-dev libbullet-dev libenet-dev libcapstone-dev libmpg123-dev libopenmpt-dev
  # the MP3 encoder the audio kit's tests make their MPEG fixtures with
  libmp3lame-dev
  libglu1-mesa-dev libgl-dev libegl-dev
  # the GLSL checker of the built-in shaders' programs
  glslang-tools
  # scripting runtime and the managed compiler
  mono-runtime mono-mcs libmonoboehm-2.0-1 libmonoboehm-2.0-dev libmono-2.0-dev
  # the real Direct3D 12 runtime over the software Vulkan device
  libvkd3d-dev vkd3d-compiler libvulkan-dev mesa-vulkan-drivers
  # display-less test runs
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1 || ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-packages: everything is installed"
  exit 0
fi

echo "install-packages: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
