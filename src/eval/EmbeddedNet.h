#pragma once

#include <cstddef>

// The network file built into the program.
namespace EmbeddedNet {
const unsigned char* data();
size_t size();
}  // namespace EmbeddedNet
