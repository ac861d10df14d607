#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Generous: the program answers in milliseconds; this only keeps a hung run from hanging the suite.
constexpr int DEADLINE_MS = 60000;

struct Run {
    std::vector<std::string> lines;
    bool exited = false;
    int status = -1;
};

std::string programPath() {
    if (const char* bin = std::getenv("TOLVIK_BIN")) return bin;
    // Otherwise the program sits next to the test executable.
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + "tolvik";
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Runs the program on the input. With keepInputOpen the input is not closed until the program
// has ended on its own, so only a command can have ended it.
Run runProgram(const std::string& input, bool keepInputOpen = false) {
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[0]);
        ::close(in[1]);
        ::close(out[0]);
        ::close(out[1]);
        std::string path = programPath();
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
    if (!keepInputOpen) ::close(in[1]);

    // Collect the output until the program closes it.
    std::string text;
    Run run;
    for (int waited = 0; waited < DEADLINE_MS;) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) == 0) {
            waited += 100;
            continue;
        }
        char chunk[4096];
        ssize_t n = ::read(out[0], chunk, sizeof chunk);
        if (n <= 0) {
            run.exited = true;
            break;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    if (!run.exited) ::kill(pid, SIGKILL);
    if (keepInputOpen) ::close(in[1]);
    ::close(out[0]);
    ::waitpid(pid, &run.status, 0);
    run.lines = splitLines(text);
    return run;
}

const std::vector<std::string> BANNER = {
    "*****************TOLVIK CHESS***************",
    "*****************version 1.00***************",
    "to play in UCI mode type \"uci\"",
    "to launch GUI type \"launch\"",
};
const std::vector<std::string> IDENTIFICATION = {
    "plus 7 is 4328785920",
    "id name Tolvik",
    "id author the Tolvik developers",
    "option name Hash type spin default 8 min 8 max 512",
    "uciok",
};
constexpr size_t DIAGNOSTICS = 15;
constexpr size_t PREAMBLE = DIAGNOSTICS + 4 + 5;  // diagnostics, banner, identification

// The lines after the start-up block, which is checked line by line on the way.
std::vector<std::string> replies(const Run& run, bool uci = true) {
    EXPECT_TRUE(run.exited);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    size_t preamble = uci ? PREAMBLE : DIAGNOSTICS + 4;
    if (run.lines.size() < preamble) {
        ADD_FAILURE() << "only " << run.lines.size() << " lines";
        return {};
    }
    for (size_t i = 0; i < DIAGNOSTICS; i++)
        EXPECT_EQ(run.lines[i].rfind("diag 2 at " + std::to_string(i) + " is ", 0), 0u) << run.lines[i];
    for (size_t i = 0; i < BANNER.size(); i++) EXPECT_EQ(run.lines[DIAGNOSTICS + i], BANNER[i]);
    if (uci) {
        for (size_t i = 0; i < IDENTIFICATION.size(); i++)
            EXPECT_EQ(run.lines[DIAGNOSTICS + 4 + i], IDENTIFICATION[i]);
    }
    return std::vector<std::string>(run.lines.begin() + static_cast<long>(preamble), run.lines.end());
}

bool isInfo(const std::string& line) { return line.rfind("info string ", 0) == 0; }

TEST(Console, StartUpAndEndOfInput) {
    EXPECT_EQ(replies(runProgram("uci\nisready\n")),
              (std::vector<std::string>{"readyok", "info string end of input"}));
    // Line ends from any platform.
    EXPECT_EQ(replies(runProgram("uci\r\nisready\r\n")),
              (std::vector<std::string>{"readyok", "info string end of input"}));
}

TEST(Console, PromptTakesOnlyTheExactWords) {
    EXPECT_EQ(replies(runProgram("UCI\n uci\nuci now\nisready\nuci\nisready\n")),
              (std::vector<std::string>{"readyok", "info string end of input"}));
    // Input that ends at the prompt ends the program quietly.
    EXPECT_EQ(replies(runProgram("hello\n"), false), std::vector<std::string>{});
}

// With no display to open the window on, "launch" says so and ends instead of aborting in the toolkit.
TEST(Console, LaunchWithoutADisplay) {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : names)
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    for (const char* name : names) ::unsetenv(name);
    auto run = runProgram("launch\nuci\nisready\n");
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);

    ASSERT_TRUE(run.exited);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    ASSERT_EQ(run.lines.size(), DIAGNOSTICS + BANNER.size() + 2);
    EXPECT_EQ(run.lines[DIAGNOSTICS + 4], "plus 7 is 4328785920");
    EXPECT_TRUE(isInfo(run.lines[DIAGNOSTICS + 5])) << run.lines[DIAGNOSTICS + 5];
}

TEST(Console, QuitEndsAtOnce) {
    EXPECT_EQ(replies(runProgram("uci\nisready\nquit\nisready\n", true)), std::vector<std::string>{"readyok"});
}

// A failing command answers with one info line; the engine carries on.
TEST(Console, ErrorsKeepTheEngineRunning) {
    std::vector<std::string> lines = replies(runProgram(
        "uci\nperft x\ndivide\nposition fen 8/8/8 w\nposition startpos moves e2e4 e9e5 g1f3\n"
        "setoption name Hash value\nsetoption name Hash value 4\nisready\n"));
    ASSERT_EQ(lines.size(), 8u);
    for (size_t i = 0; i < 5; i++) EXPECT_TRUE(isInfo(lines[i])) << lines[i];
    EXPECT_NE(lines[3].find("e9e5"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[5], "info string hashsize is 8");
    EXPECT_EQ(lines[6], "readyok");
    EXPECT_EQ(lines[7], "info string end of input");
}

}  // namespace
