#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "support/UciProcess.h"

namespace {

struct Run {
    std::vector<std::string> lines;
    bool exited = false;
    int status = -1;
};

// Runs the program on the input. With keepInputOpen the input is not closed until the program
// has ended on its own, so only a command can have ended it.
Run runProgram(const std::string& input, bool keepInputOpen = false) {
    UciProcess program;
    program.sendText(input);
    if (!keepInputOpen) program.closeInput();
    Run run;
    run.exited = program.waitForExit();
    run.status = program.status;
    run.lines = program.lines;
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
    "option name Threads type spin default 1 min 1 max 64",
    "option name Ponder type check default false",
    "option name MultiPV type spin default 1 min 1 max 64",
    "option name UCI_AnalyseMode type check default false",
    "option name Clear Hash type button",
    "option name Move Overhead type spin default 50 min 0 max 5000",
    "option name Selective Search type check default false",
    "option name UCI_LimitStrength type check default false",
    "option name UCI_Elo type spin default 1500 min 1000 max 2400",
    "option name Neural Evaluation type check default false",
    "option name EvalFile type string default <embedded>",
    "uciok",
};
constexpr size_t DIAGNOSTICS = 15;
const size_t PREAMBLE = DIAGNOSTICS + 4 + IDENTIFICATION.size();  // diagnostics, banner, identification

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
    EXPECT_EQ(replies(runProgram("UCI\nuci now\nisready\nuci\nisready\n")),
              (std::vector<std::string>{"readyok", "info string end of input"}));
    // Blanks and tabs around the word do not matter.
    for (const char* prompt : {" uci\n", "uci \n", "\tuci\t\n", "  uci\r\n"})
        EXPECT_EQ(replies(runProgram(std::string("hello\n") + prompt + "isready\n")),
                  (std::vector<std::string>{"readyok", "info string end of input"}))
            << prompt;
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
