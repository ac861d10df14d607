/*
 * Converts between a Network and the bytes of its file. Loading pulls the whole file into memory
 * and hands it to the same parser that takes bytes already in memory; writing lays out the same
 * fields in the same order, so its result can be read back. Failures are reported as text, and an
 * empty string means success.
 */
#include "eval/NetworkFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "eval/Network.h"

namespace {

constexpr unsigned char MAGIC[4] = {'T', 'N', 'E', 'T'};
// Summed field by field because sizeof(Network) also counts the padding its alignment adds. Here
// it is 2 * (196608 + 256 + 512) + 4 = 394756 bytes, making a whole file 394780.
constexpr size_t PAYLOAD_BYTES = sizeof(int16_t) * (Network::INPUTS * Network::HIDDEN + Network::HIDDEN + 2 * Network::HIDDEN) +
                                 sizeof(int32_t);

uint32_t word(const unsigned char* at) {
    // Each byte is widened to uint32_t first, since a top byte of 128 or more shifted by 24 would
    // not fit a signed int.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void putWord(unsigned char* at, uint32_t w) {
    for (int i = 0; i < 4; i++) at[i] = static_cast<unsigned char>(w >> (8 * i));
}

std::string layers(uint64_t inputs, uint64_t hidden, uint64_t outputs) {
    return std::to_string(inputs) + "-" + std::to_string(hidden) + "-" + std::to_string(outputs);
}

}  // namespace

uint32_t NetworkFile::checksum(const unsigned char* data, size_t size) {
    uint32_t h = 2166136261u;
    // Relies on unsigned wrap-around modulo 2^32; with size 0 the starting value comes back
    // unchanged.
    for (size_t i = 0; i < size; i++) h = (h ^ data[i]) * 16777619u;
    return h;
}

std::string NetworkFile::read(const unsigned char* data, size_t size, Network& net) {
    // The checks build on each other: the header must be complete before its fields are read, and
    // the total size must be exact before the checksum runs over the payload.
    if (size < HEADER_BYTES) return "truncated: " + std::to_string(size) + " bytes, shorter than the header";
    if (std::memcmp(data, MAGIC, 4) != 0) return "not a network file";
    uint32_t version = word(data + 4);
    if (version != VERSION)
        return "version " + std::to_string(version) + ", this engine reads version " + std::to_string(VERSION);
    uint32_t inputs = word(data + 8), hidden = word(data + 12), outputs = word(data + 16);
    if (inputs != Network::INPUTS || hidden != Network::HIDDEN || outputs != 1)
        return "layers " + layers(inputs, hidden, outputs) + ", this engine uses " + layers(Network::INPUTS, Network::HIDDEN, 1);
    if (size != HEADER_BYTES + PAYLOAD_BYTES) {
        std::string shape = size < HEADER_BYTES + PAYLOAD_BYTES ? "truncated: " : "wrong size: ";
        return shape + std::to_string(size) + " bytes, the layers need " + std::to_string(HEADER_BYTES + PAYLOAD_BYTES);
    }
    const unsigned char* payload = data + HEADER_BYTES;
    if (checksum(payload, PAYLOAD_BYTES) != word(data + 20)) return "damaged: the checksum does not match";
    // Nothing is written to net before this point, which is what leaves it untouched on every
    // refusal. The file has no padding between fields, so each is copied separately, and memcpy
    // does not need payload to be aligned.
    std::memcpy(net.inputWeights, payload, sizeof net.inputWeights);
    payload += sizeof net.inputWeights;
    std::memcpy(net.inputBias, payload, sizeof net.inputBias);
    payload += sizeof net.inputBias;
    std::memcpy(net.outputWeights, payload, sizeof net.outputWeights);
    payload += sizeof net.outputWeights;
    std::memcpy(&net.outputBias, payload, sizeof net.outputBias);
    return "";
}

std::string NetworkFile::load(const std::string& path, Network& net) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be read";
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return "cannot be read";
    // An empty file arrives here with size 0 and is refused as truncated before any byte is looked
    // at.
    return read(data.data(), data.size(), net);
}

std::vector<unsigned char> NetworkFile::bytes(const Network& net) {
    std::vector<unsigned char> out(HEADER_BYTES + PAYLOAD_BYTES);
    unsigned char* at = out.data();
    std::memcpy(at, MAGIC, 4);
    const uint32_t header[4] = {VERSION, Network::INPUTS, Network::HIDDEN, 1};
    // Fills offsets 4, 8, 12 and 16; the checksum's place at offset 20 stays open until the
    // payload is written.
    for (int i = 0; i < 4; i++) putWord(at + 4 + 4 * i, header[i]);
    at += HEADER_BYTES;
    std::memcpy(at, net.inputWeights, sizeof net.inputWeights);
    at += sizeof net.inputWeights;
    std::memcpy(at, net.inputBias, sizeof net.inputBias);
    at += sizeof net.inputBias;
    std::memcpy(at, net.outputWeights, sizeof net.outputWeights);
    at += sizeof net.outputWeights;
    std::memcpy(at, &net.outputBias, sizeof net.outputBias);
    putWord(out.data() + 20, checksum(out.data() + HEADER_BYTES, PAYLOAD_BYTES));
    return out;
}
