#pragma once

// Castling, en passant, an under-promotion and a mate, from the initial position: the game the
// PGN tests export and read back.
inline const char* const SHOWCASE = "e2e4 g8f6 e4e5 d7d5 e5d6 b8c6 d6c7 e7e5 c7d8n e8d8 g1f3 f8d6 f1c4 d8e7 e1g1 a8b8 "
                                    "c4b5 e7e6 d1e2 e6d5 e2c4";
inline const char* const SHOWCASE_MOVETEXT =
    "1. e4 Nf6 2. e5 d5 3. exd6 Nc6 4. dxc7 e5 5. cxd8=N Kxd8 6. Nf3 Bd6 7. Bc4 Ke7\n"
    "8. O-O Rb8 9. Bb5 Ke6 10. Qe2 Kd5 11. Qc4# 1-0\n";
