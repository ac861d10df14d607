#include "search/SearchThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "board/Board.h"
#include "eval/EvalThreadState.h"
#include "search/Engine.h"
#include "search/SearchThreadState.h"

namespace {

// Helpers keep pawn and evaluation caches of a quarter of the main thread's size: each helper
// pays for its own, and they refill within a move.
constexpr int HELPER_CACHE_DIVISOR = 4;

enum class Job { NONE, SEARCH, CLEAR, QUIT };

struct alignas(64) Helper {
    std::thread thread;
    std::atomic<int64_t> nodes{0}, prune{0};
    uint64_t taken = 0;  // the job generation it took up last
    bool positioned = false;  // its board holds a position: blank until its first search
};

// What the helpers share with the searching thread: the job, and the root it searches.
struct Pool {
    std::mutex lock;
    std::condition_variable wake, parked;
    std::vector<std::unique_ptr<Helper>> helpers;
    uint64_t generation = 0;
    Job job = Job::NONE;
    size_t busy = 0;  // helpers still on the current job
    Board::Game root;
    std::optional<Engine> searcher;  // the searching thread's engine, copied for its fields
    int depth = 0;

    ~Pool() { stopAll(); }
    void stopAll();
};

Pool& pool() {
    static Pool p;
    return p;
}

constinit thread_local Helper* self = nullptr;  // the helper this thread is, if any

// Hands the helpers a job and, unless told not to, waits until they have all done it.
void post(Pool& p, Job job, bool wait) {
    std::unique_lock<std::mutex> l(p.lock);
    p.job = job;
    p.busy = p.helpers.size();
    p.generation++;
    p.wake.notify_all();
    if (wait) p.parked.wait(l, [&] { return p.busy == 0; });
}

void Pool::stopAll() {
    if (helpers.empty()) return;
    Engine::stop = true;
    post(*this, Job::QUIT, false);
    for (auto& h : helpers) h->thread.join();
    helpers.clear();
}

// One helper's search: the root position and its repetitions copied in, then iterative
// deepening like the searching thread's, without a word to the GUI.
void helperSearch(Pool& p, int id) {
    Board::Snapshot root;
    int depth;
    std::optional<Engine> engine;
    {
        std::lock_guard<std::mutex> l(p.lock);
        Board::enterGame(p.root);
        root = p.root.position;
        engine.emplace(*p.searcher);
        depth = p.depth;
    }
    try {
        engine->helperSearch(depth, id);
        if constexpr (Board::CONSISTENCY_CHECKS) {
            Board::verifyConsistency("a helper's search", 0);
            if (!(Board::snapshot() == root)) {
                std::fputs("board consistency fault: a helper's search did not return to its root\n", stderr);
                std::abort();
            }
        }
    } catch (const BoardError&) {
        // A line deeper than the history stacks hold: this helper's search simply ends.
    }
    SearchThreads::publish(Engine::nodes, Engine::prune);
}

void helperLoop(Helper* h, int id) {
    self = h;
    SearchThreads::enterThread(id);
    Pool& p = pool();
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> l(p.lock);
            p.wake.wait(l, [&] { return p.generation != h->taken; });
            h->taken = p.generation;
            job = p.job;
        }
        if (job == Job::QUIT) return;
        if (job == Job::SEARCH) helperSearch(p, id);
        if (job == Job::CLEAR) Engine::clearThreadTables();
        h->positioned |= job == Job::SEARCH;
        if constexpr (Board::CONSISTENCY_CHECKS)
            if (h->positioned) Board::verifyConsistency("a helper's job, as it parks", 0);
        std::lock_guard<std::mutex> l(p.lock);
        if (--p.busy == 0) p.parked.notify_all();
    }
}

}  // namespace

void SearchThreads::resize(int threads) {
    Pool& p = pool();
    threads = std::clamp(threads, 1, MAX_THREADS);
    p.stopAll();
    Engine::stop = false;
    try {
        p.helpers.reserve(threads - 1);
        for (int id = 1; id < threads; id++) {
            auto h = std::make_unique<Helper>();
            std::lock_guard<std::mutex> l(p.lock);
            h->taken = p.generation;
            h->thread = std::thread(helperLoop, h.get(), id);
            p.helpers.push_back(std::move(h));
        }
    } catch (...) {
        // Out of threads or memory: back to one thread, and the caller says why.
        p.stopAll();
        Engine::stop = false;
        throw;
    }
}

void SearchThreads::enterThread(int id) {
    SearchThreadState::enterThread(id);
    EvalThreadState::enterThread(Global::PawnHASHSIZE / HELPER_CACHE_DIVISOR, Global::EvalHASHSIZE / HELPER_CACHE_DIVISOR);
    Board::enterThread();
}

int SearchThreads::count() { return static_cast<int>(pool().helpers.size()) + 1; }

void SearchThreads::start(const Engine& searcher, int depth) {
    Pool& p = pool();
    if (p.helpers.empty()) return;
    {
        std::lock_guard<std::mutex> l(p.lock);
        Board::copyGame(p.root);
        p.searcher.emplace(searcher);
        p.depth = depth;
        for (auto& h : p.helpers) h->nodes = h->prune = 0;
    }
    post(p, Job::SEARCH, false);
}

void SearchThreads::finish() {
    Pool& p = pool();
    if (p.helpers.empty()) return;
    Engine::stop = true;
    std::unique_lock<std::mutex> l(p.lock);
    p.parked.wait(l, [&] { return p.busy == 0; });
}

int64_t SearchThreads::helperNodes() {
    int64_t sum = 0;
    for (auto& h : pool().helpers) sum += h->nodes.load(std::memory_order_relaxed);
    return sum;
}

int64_t SearchThreads::helperPrune() {
    int64_t sum = 0;
    for (auto& h : pool().helpers) sum += h->prune.load(std::memory_order_relaxed);
    return sum;
}

void SearchThreads::publish(int64_t nodes, int64_t prune) {
    if (self == nullptr) return;
    self->nodes.store(nodes, std::memory_order_relaxed);
    self->prune.store(prune, std::memory_order_relaxed);
}

void SearchThreads::clearHelperTables() {
    Pool& p = pool();
    if (!p.helpers.empty()) post(p, Job::CLEAR, true);
}
