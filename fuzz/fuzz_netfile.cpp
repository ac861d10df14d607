// The network loader on arbitrary bytes. The first byte picks how the file is made: even, the
// rest of the input is the file; odd, the rest is laid over the start of the embedded network
// (the header and the first weights) and, with bit 1 set, the checksum is made to match, so
// that damaged sizes and weights reach the end of the loader. A refused file must leave the
// network as it was; an accepted one must write back to the same bytes and evaluate without
// a fault.

#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "eval/Accumulator.h"
#include "eval/EmbeddedNet.h"
#include "eval/Network.h"
#include "eval/NetworkFile.h"

namespace {

std::unique_ptr<Network> net, before;
std::unique_ptr<Accumulator> acc;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    net = std::make_unique<Network>();
    before = std::make_unique<Network>();
    acc = std::make_unique<Accumulator>();
    if (!NetworkFile::read(EmbeddedNet::data(), EmbeddedNet::size(), *net).empty()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<unsigned char> file;
    if (data[0] % 2 == 0) {
        file.assign(data + 1, data + size);
    } else {
        file.assign(EmbeddedNet::data(), EmbeddedNet::data() + EmbeddedNet::size());
        size_t n = std::min(size - 1, file.size());
        std::memcpy(file.data(), data + 1, n);
        if (data[0] & 2 && file.size() >= NetworkFile::HEADER_BYTES) {
            uint32_t sum = NetworkFile::checksum(file.data() + NetworkFile::HEADER_BYTES, file.size() - NetworkFile::HEADER_BYTES);
            for (int i = 0; i < 4; i++) file[20 + i] = static_cast<unsigned char>(sum >> (8 * i));
        }
    }
    std::string input(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(file.size(), 64)));
    std::memcpy(before.get(), net.get(), sizeof(Network));
    std::string why = NetworkFile::read(file.data(), file.size(), *net);
    if (!why.empty()) {
        if (std::memcmp(before.get(), net.get(), sizeof(Network)) != 0) fuzz::fail("a refused file changed the network: " + why, input);
        return 0;
    }
    if (NetworkFile::bytes(*net) != file) fuzz::fail("an accepted file does not write back to its own bytes", input);
    fuzz::freshGame();
    AccumulatorStack::refresh(*net, *acc);
    (void)net->output(acc->values[0], acc->values[1]);
    (void)net->outputPlain(acc->values[1], acc->values[0]);
    return 0;
}
