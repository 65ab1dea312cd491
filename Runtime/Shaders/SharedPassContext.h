#pragma once

// The process's shared pass context: the global keywords and global shader values that scripts
// and render loops set and that passes are applied with. Main-thread state; made at start-up
// (or on first use) and freed at shutdown.

struct ShaderPassContext;

ShaderPassContext& GetDefaultPassContext();
