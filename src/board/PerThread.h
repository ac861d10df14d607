#pragma once

// Marks the state that each search thread keeps a copy of: the position, the search counters,
// killers and history, the evaluation's scratch terms. Constant initialisation and trivial types
// keep every access free of a guard or a call; and since every program links the engine into
// its own executable, the local-exec model makes it one %fs-relative load, as fast as a plain
// static.
#define TOLVIK_PER_THREAD constinit thread_local __attribute__((tls_model("local-exec")))
