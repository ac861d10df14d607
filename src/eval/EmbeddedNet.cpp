#include "eval/EmbeddedNet.h"

// The build names the file (TOLVIK_NET_FILE, an absolute path); the assembler copies it in,
// so the program needs no file at run time.
#ifndef TOLVIK_NET_FILE
#error "TOLVIK_NET_FILE must name the network file to embed"
#endif

__asm__(".section .rodata\n"
        ".balign 32\n"
        "tolvik_embedded_net:\n"
        ".incbin \"" TOLVIK_NET_FILE "\"\n"
        "tolvik_embedded_net_end:\n"
        ".previous\n");

extern "C" const unsigned char tolvik_embedded_net[];
extern "C" const unsigned char tolvik_embedded_net_end[];

const unsigned char* EmbeddedNet::data() { return tolvik_embedded_net; }
size_t EmbeddedNet::size() { return static_cast<size_t>(tolvik_embedded_net_end - tolvik_embedded_net); }
