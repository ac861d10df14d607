// Training data from the engine's own games: self-play in the selective mode at a fixed node
// budget per move, one game at a time in each of several worker processes. The search keeps its
// state process-wide (the stop flag, the node limit, the transposition table), so workers are
// processes, not threads. Each worker appends whole games to its own open chunk and closes it
// into a numbered file listed in the manifest; a stopped run loses at most the game in play.

#include "DataGen.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/MoveFunctions.h"
#include "eval/Evaluation2.h"
#include "eval/NeuralEval.h"
#include "search/Engine.h"
#include "search/Score.h"
#include "search/SearchLimits.h"
#include "search/SearchListener.h"
#include "BenchEngine.h"

namespace {

constexpr int RANDOM_PLIES = 8;
// The size is tested only after a whole game has been written, so a closed chunk may hold more
// than this, by less than one game's positions.
constexpr int CHUNK_RECORDS = 100000;
constexpr int MAX_GAME_PLIES = 400;
constexpr int SCORE_LIMIT = 2000;          // positions scored beyond this are left out
constexpr int WIN_SCORE = 1000;            // a game is adjudicated won after ...
constexpr int WIN_PLIES = 4;               // ... this many plies at or beyond it for one side
constexpr int DRAW_SCORE = 10;             // and drawn after ...
constexpr int DRAW_PLIES = 12;             // ... this many plies this close to even ...
constexpr int DRAW_FROM_PLY = 80;          // ... once the game is this long

struct Settings {
    std::string dir;
    int workers = 6;
    long long positions = 1000000;
    long long nodes = 5000;
    unsigned long long seed = 1;
    bool neural = false;
    std::string net;  // with neural: another network than the embedded one
};

// Keeps the last iteration's score (side to move's view) and best move; prints nothing.
class LastIteration : public SearchListener {
public:
    // Each finished iteration overwrites both values, so after a search they belong to the deepest
    // one completed. Both stay 0 if no iteration finishes.
    int score = 0;
    int move = 0;
    void info(const SearchInfo&) override {}
    void message(const std::string&) override {}
    void iterationDone(int, int s, int64_t, int m, int64_t) override {
        score = s;
        move = m;
    }
};

// Worker 3 and chunk 12 give "w03-00012.bin". The padding makes a plain name sort follow worker,
// then chunk.
std::string chunkName(int worker, int chunk) {
    char name[64];
    std::snprintf(name, sizeof name, "w%02d-%05d.bin", worker, chunk);
    return name;
}

// The name depends on the worker number alone, so a later run with the same number finds the part
// a stopped run left behind and goes on with it.
std::string partName(int worker) {
    char name[32];
    std::snprintf(name, sizeof name, "w%02d.part", worker);
    return name;
}

// The integer division ignores a trailing partial record: 100 bytes count as 3 records of 32. A
// file that can't be read by stat counts as 0.
long long fileRecords(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
    return static_cast<long long>(st.st_size) / static_cast<long long>(sizeof(DataRecord));
}

// Records in the directory's closed chunks and open parts.
long long recordsInDirectory(const std::string& dir) {
    long long total = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // The suffixes keep manifest.txt and the dot entries out of the sum.
            bool data = name.size() > 4 && (name.ends_with(".bin") || name.ends_with(".part"));
            if (data) total += fileRecords(dir + "/" + name);
        }
        closedir(d);
    }
    return total;
}

// The next free chunk number of a worker.
int nextChunk(const std::string& dir, int worker) {
    // Takes the first gap in the numbering, so a chunk removed from the middle has its number used
    // again.
    int next = 0;
    while (access((dir + "/" + chunkName(worker, next)).c_str(), F_OK) == 0) next++;
    return next;
}

// Packs the board as it stands now. The score and result stay 0 here, and playGame fills them in
// once they are known.
DataRecord pack(int ply) {
    DataRecord r{};
    r.occupancy = Board::bitboard;
    int i = 0;
    for (Bitboard b = Board::bitboard; b != 0; b &= b - 1, i++) {
        int piece = Board::piece_in_square[__builtin_ctzll(b)];
        // Piece i goes to byte i / 2, even ones in the low nibble: piece 4 lands in the low half
        // of byte 2, piece 5 in its high half. The OR relies on the record having been zeroed.
        r.pieces[i / 2] |= static_cast<uint8_t>(piece << (4 * (i % 2)));
    }
    r.sideToMove = Board::turn == WHITE ? 0 : 1;
    // Only the opponent's last double step can be taken, so White to move reads the Black square.
    // Anything outside 0..63 becomes 64.
    int ep = Board::turn == WHITE ? Board::passantB : Board::passantW;
    r.enPassant = static_cast<uint8_t>(ep >= 0 && ep < 64 ? ep : 64);
    // Gives 1 for the king side and 2 for the queen side. Black's pair is shifted up by two, so
    // full rights for both are 3 | 12 = 15.
    auto rights = [](int state) {
        return (state == BOTH_SIDES || state == KING_SIDE_ONLY ? 1 : 0) | (state == BOTH_SIDES || state == QUEEN_SIDE_ONLY ? 2 : 0);
    };
    r.castling = static_cast<uint8_t>(rights(Board::wCastle) | rights(Board::bCastle) << 2);
    r.ply = static_cast<uint16_t>(ply);
    return r;
}

// Filters the generated moves by making each one and dropping those that leave the mover's own
// king in check. Every move is taken back, so the board ends as it began. The caller's array needs
// room for MOVE_LIST_SIZE moves.
int legalMoves(int* legal) {
    int side = Board::turn;
    int moves[Engine::MOVE_LIST_SIZE];
    int n = Engine::getNodeMoves(side, Engine::inCheck(side), moves);
    int count = 0;
    for (int i = 0; i < n; i++) {
        Engine::Tolvik->makeMove(moves[i], false, false);
        if (!Engine::inCheck(side)) legal[count++] = moves[i];
        Engine::Tolvik->unMake(moves[i], false, false);
    }
    return count;
}

// Besides the board, this zeroes the history and killer arrays, so move ordering learnt in one
// game doesn't carry over into the next.
void freshGame() {
    Engine::Tolvik->newGame();
    std::fill(&Engine::Hist[0][0], &Engine::Hist[0][0] + 64 * 64, 0);
    std::fill(&Engine::Hist2[0][0], &Engine::Hist2[0][0] + 64 * 64, 0);
    std::fill(&Engine::killerMoves[0][0], &Engine::killerMoves[0][0] + Engine::MAX_PLY * 2, 0);
}

// The start position and RANDOM_PLIES random legal plies that leave the side to move a move.
void randomOpening(std::mt19937_64& rng) {
    int legal[Engine::MOVE_LIST_SIZE];
    while (true) {
        freshGame();
        bool ok = true;
        for (int ply = 0; ply < RANDOM_PLIES && ok; ply++) {
            int n = legalMoves(legal);
            // A random line that runs out of moves early is thrown away, and the outer loop begins
            // again from the start position.
            if (n == 0) ok = false;
            else Engine::Tolvik->makeMove(legal[rng() % static_cast<unsigned>(n)], true, true);
        }
        if (ok && legalMoves(legal) > 0) return;
    }
}

// One game; its positions that pass the filters, with the result filled in.
void playGame(Engine& engine, const SearchLimits& limits, std::mt19937_64& rng, std::vector<DataRecord>& out) {
    // The caller passes the same vector for every game, so the last game's records have to go
    // first.
    out.clear();
    randomOpening(rng);
    std::vector<std::pair<int, int>> keys;
    // The result is coded as in DataRecord, from White's side: 0 lost, 1 drawn, 2 won.
    int result = 1, winRun = 0, winSign = 0, drawRun = 0;
    int legal[Engine::MOVE_LIST_SIZE];
    for (int ply = RANDOM_PLIES;; ply++) {
        int side = Board::turn;
        bool check = Engine::inCheck(side);
        if (legalMoves(legal) == 0) {
            // With no legal move, check means the side to move is mated, so White to move gives 0
            // and Black to move gives 2. Without check it is stalemate.
            result = check ? (side == WHITE ? 0 : 2) : 1;
            break;
        }
        // The list starts after the random opening, so positions passed through there don't count
        // as repetitions. The current key is added before the count below, which makes 3 mean the
        // third occurrence.
        std::pair<int, int> key{Board::hashValue, Board::hashValue2};
        keys.push_back(key);
        if (Board::drawCount >= 100 || Evaluation2::isDrawnMaterial() || std::count(keys.begin(), keys.end(), key) >= 3 ||
            ply >= MAX_GAME_PLIES) {
            result = 1;
            break;
        }
        // Packed before the search, so the record describes the position the score is for,
        // whatever the search does with the board.
        DataRecord record = pack(ply);
        LastIteration last;
        engine.search(limits, last);
        int lastScore = last.score, lastMove = last.move;
        // The search scores for the side to move: +150 with Black to move is stored as -150.
        int white = side == WHITE ? lastScore : -lastScore;
        // A mate score settles the game at once, and this position isn't recorded.
        if (Score::isMate(lastScore)) {
            result = white > 0 ? 2 : 0;
            break;
        }
        // Positions in check, or whose best move is a capture, promotion or en passant, are left
        // out, as their score hangs on the tactics that follow. They still count in the
        // adjudication runs below.
        bool tactical = MoveFunctions::getCapture(lastMove) != NO_PIECE || MoveFunctions::isPromotion(lastMove) ||
                        MoveFunctions::isEnPassant(lastMove);
        if (!check && !tactical && std::abs(white) <= SCORE_LIMIT) {
            record.score = static_cast<int16_t>(white);
            out.push_back(record);
        }
        int sign = white >= WIN_SCORE ? 1 : white <= -WIN_SCORE ? -1 : 0;
        // The run grows only while the same side stays ahead: 1200, 1100, -1050 gives 1, 2, 1, and
        // a score inside the limit resets it to 0.
        winRun = sign != 0 && sign == winSign ? winRun + 1 : sign != 0 ? 1 : 0;
        winSign = sign;
        if (winRun >= WIN_PLIES) {
            result = sign > 0 ? 2 : 0;
            break;
        }
        // Counted from the start of the game, not from DRAW_FROM_PLY, so a game level through
        // plies 69 to 80 is drawn at ply 80 itself.
        drawRun = std::abs(white) <= DRAW_SCORE ? drawRun + 1 : 0;
        if (ply >= DRAW_FROM_PLY && drawRun >= DRAW_PLIES) {
            result = 1;
            break;
        }
    }
    // The outcome is known only now, so every kept position of the game gets it in one go.
    for (DataRecord& r : out) r.result = static_cast<int8_t>(result);
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. An empty
// buffer succeeds without a call.
bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The seed noted is the one the worker process started with, so all chunks closed by one process
// share it.
void appendManifest(const Settings& s, const std::string& chunk, long long records, unsigned long long seed) {
    char line[256];
    int n = std::snprintf(line, sizeof line, "%s records %lld nodes %lld seed %llu neural %d\n", chunk.c_str(), records,
                          s.nodes, seed, s.neural ? 1 : 0);
    int fd = open((s.dir + "/manifest.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
        writeAll(fd, line, static_cast<size_t>(n));  // one short append: whole lines from every worker
        close(fd);
    }
}

// Runs in the forked child, and its return value becomes the exit status: 0 once the quota is
// written, 1 on any failure.
int runWorker(const Settings& s, int worker, long long quota) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);  // the search's info lines
    // The parent never builds the engine, so this first call after the fork gives each worker its
    // own.
    Engine& engine = benchEngine();
    Engine::selective = true;
    SearchLimits limits;
    limits.nodes = s.nodes;
    if (s.neural) {
        // useFile answers with an empty string on success and the reason otherwise. Without a file
        // name the embedded network stays in use.
        std::string why = s.net.empty() ? "" : NeuralEval::useFile(s.net);
        if (!why.empty()) {
            std::fprintf(stderr, "%s: %s\n", s.net.c_str(), why.c_str());
            return 1;
        }
        NeuralEval::setEnabled(true);
    }

    std::string part = s.dir + "/" + partName(worker);
    // Opened without O_TRUNC, so the games of a stopped run are kept.
    int fd = open(part.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0) {
        std::perror(part.c_str());
        return 1;
    }
    // A game cut off in its write leaves a partial record: drop it.
    long long inPart = fileRecords(part);
    // A part of 100 bytes is cut to 96, and the seek to the end makes new games follow the old
    // ones.
    if (ftruncate(fd, static_cast<off_t>(inPart * static_cast<long long>(sizeof(DataRecord)))) != 0 || lseek(fd, 0, SEEK_END) < 0) {
        std::perror(part.c_str());
        return 1;
    }
    int chunk = nextChunk(s.dir, worker);
    // Distinct games for every worker, chunk and resumption.
    unsigned long long seed = s.seed * 0x9E3779B97F4A7C15ULL + static_cast<unsigned long long>(worker) * 1000003ULL +
                              static_cast<unsigned long long>(chunk) * 7919ULL + static_cast<unsigned long long>(inPart);
    std::mt19937_64 rng(seed);
    std::vector<DataRecord> game;
    // Counts this run's records only, for the quota. inPart also includes those found in the part,
    // for the chunk size.
    long long written = 0;
    while (written < quota) {
        playGame(engine, limits, rng, game);
        if (!writeAll(fd, game.data(), game.size() * sizeof(DataRecord))) {
            std::perror(part.c_str());
            return 1;
        }
        written += static_cast<long long>(game.size());
        inPart += static_cast<long long>(game.size());
        // Reaching the quota closes the chunk as well, so a worker's last one may be short.
        if (inPart >= CHUNK_RECORDS || written >= quota) {
            close(fd);
            std::string name = chunkName(worker, chunk);
            // The rename within one directory means a .bin name appears only for a finished chunk.
            // The manifest line comes after it, so a listed chunk already exists.
            if (std::rename(part.c_str(), (s.dir + "/" + name).c_str()) != 0) {
                std::perror(name.c_str());
                return 1;
            }
            appendManifest(s, name, inPart, seed);
            chunk++;
            inPart = 0;
            fd = open(part.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) return 1;
        }
    }
    close(fd);
    // The loop can end only through the branch that closes a chunk and opens a new part, so the
    // file removed here is empty.
    unlink(part.c_str());
    return 0;
}

std::vector<pid_t> children;
volatile sig_atomic_t stopped = 0;

// Only passes the signal on and sets the flag. The parent stays in its wait loop until the workers
// are gone, then prints the closing line.
void forwardSignal(int signal) {
    stopped = 1;
    for (pid_t child : children) kill(child, signal);
}

// A flag that lacks its value falls through to the last branch and fails, like an unknown one.
// Text that isn't a number reads as 0, which the range check refuses for workers, positions and
// nodes.
bool parse(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; i++) {
        std::string flag = argv[i];
        bool hasValue = i + 1 < argc;
        if (flag == "--neural") s.neural = true;
        else if (flag == "--out" && hasValue) s.dir = argv[++i];
        else if (flag == "--net" && hasValue) s.net = argv[++i], s.neural = true;
        else if (flag == "--workers" && hasValue) s.workers = std::atoi(argv[++i]);
        else if (flag == "--positions" && hasValue) s.positions = std::atoll(argv[++i]);
        else if (flag == "--nodes" && hasValue) s.nodes = std::atoll(argv[++i]);
        else if (flag == "--seed" && hasValue) s.seed = std::strtoull(argv[++i], nullptr, 10);
        else return false;
    }
    return !s.dir.empty() && s.workers >= 1 && s.workers <= 64 && s.nodes > 0 && s.positions > 0;
}

}  // namespace

int runDataGen(int argc, char** argv) {
    Settings s;
    if (!parse(argc, argv, s)) {
        std::fprintf(stderr, "usage: tolvik-bench datagen --out DIR [--workers N] [--positions TOTAL] [--nodes N] [--seed S] [--neural] [--net FILE]\n");
        return 2;
    }
    // Fails when the directory exists, which is the normal case when a run is resumed, so the
    // result isn't looked at.
    mkdir(s.dir.c_str(), 0755);
    long long start = recordsInDirectory(s.dir);
    if (start >= s.positions) {
        std::printf("%s already holds %lld positions\n", s.dir.c_str(), start);
        return 0;
    }
    // Rounded up so the shares cover the rest: 1000000 positions for 6 workers make 166667 each,
    // 1000002 together.
    long long quota = (s.positions - start + s.workers - 1) / s.workers;
    std::printf("datagen: %d workers, %lld nodes a move, %lld positions wanted, %lld already in %s\n", s.workers, s.nodes,
                s.positions, start, s.dir.c_str());
    // Flushed before the forks, or each child would inherit a copy of the pending text.
    std::fflush(stdout);
    for (int w = 0; w < s.workers; w++) {
        pid_t pid = fork();
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        if (pid == 0) _exit(runWorker(s, w, quota));
        if (pid < 0) {
            std::perror("fork");
            forwardSignal(SIGTERM);
            return 1;
        }
        children.push_back(pid);
    }
    // Installed after the forks, so the workers keep the default action and die on the forwarded
    // signal, and the list of children no longer changes.
    signal(SIGINT, forwardSignal);
    signal(SIGTERM, forwardSignal);
    auto begin = std::chrono::steady_clock::now();
    int running = s.workers, failed = 0;
    while (running > 0) {
        // Up to 100 polls with a pause of 0.1 s make about ten seconds between progress lines. A
        // reaped child is followed by another poll without a pause.
        for (int i = 0; i < 100 && running > 0; i++) {
            int status;
            pid_t done = waitpid(-1, &status, WNOHANG);
            if (done > 0) {
                running--;
                // A worker ended by a signal counts as failed too, which is why the final note and
                // exit status look at the stop flag first.
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed++;
            } else {
                usleep(100000);
            }
        }
        long long now = recordsInDirectory(s.dir);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        double rate = (now - start) / std::max(seconds, 1e-3);
        // Workers finish whole games and can pass the target, so the remaining time is held at 0
        // or above.
        double left = rate > 0 ? std::max(0.0, (s.positions - now) / rate) : 0;
        std::printf("positions %lld  %.0f positions/s  left %.0f min\n", now, rate, left / 60);
        std::fflush(stdout);
    }
    const char* note = stopped ? " (stopped: the same command goes on)" : failed > 0 ? " (a worker failed)" : "";
    std::printf("datagen: %lld positions in %s%s\n", recordsInDirectory(s.dir), s.dir.c_str(), note);
    return failed > 0 && !stopped ? 1 : 0;
}
