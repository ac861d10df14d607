#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Network;

// The network file: a 24-byte header, then the weights as Network holds them, little-endian.
//   magic "TNET", version, inputs, hidden, outputs (uint32 each),
//   checksum (FNV-1a of every byte after the header),
//   input weights int16[inputs x hidden], input bias int16[hidden],
//   output weights int16[2 x hidden], output bias int32.
namespace NetworkFile {
constexpr uint32_t VERSION = 1;
constexpr size_t HEADER_BYTES = 24;

// Empty when the bytes hold a network this engine can use, which is then copied into net;
// otherwise why not, and net is left as it was.
std::string read(const unsigned char* data, size_t size, Network& net);
// The same for a file.
std::string load(const std::string& path, Network& net);
// The bytes of a file holding net.
std::vector<unsigned char> bytes(const Network& net);
uint32_t checksum(const unsigned char* data, size_t size);
}  // namespace NetworkFile
