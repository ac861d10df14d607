#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The program run as a child process, driven line by line as a GUI would:
// lines are sent one at a time and the replies are awaited with a deadline.
class UciProcess {
public:
    // Only keeps a hung program from hanging the suite; answers come in milliseconds.
    static constexpr int DEADLINE_MS = 60000;

    UciProcess() {
        std::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid = ::fork();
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
        input = in[1];
        output = out[0];
    }

    ~UciProcess() {
        closeInput();
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        if (output >= 0) ::close(output);
    }

    UciProcess(const UciProcess&) = delete;
    UciProcess& operator=(const UciProcess&) = delete;

    static std::string programPath() {
        if (const char* bin = std::getenv("TOLVIK_BIN")) return bin;
        char self[4096];
        ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
        return path.substr(0, path.rfind('/') + 1) + "tolvik";
    }

    void send(const std::string& line) { sendText(line + "\n"); }
    // Text as it stands, line ends and all.
    void sendText(const std::string& text) {
        if (input >= 0 && !text.empty()) (void)!::write(input, text.data(), text.size());
    }

    void closeInput() {
        if (input >= 0) ::close(input);
        input = -1;
    }

    // Waits for the next line that satisfies the test; every line read is kept in lines.
    // Returns false when the output ends or the deadline passes first.
    bool waitFor(const std::function<bool(const std::string&)>& test, int deadlineMs = DEADLINE_MS) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        while (true) {
            for (; scanned < lines.size(); scanned++) {
                if (test(lines[scanned])) {
                    scanned++;
                    return true;
                }
            }
            if (!readMore(until)) return false;
        }
    }
    bool waitForPrefix(const std::string& prefix, int deadlineMs = DEADLINE_MS) {
        return waitFor([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, deadlineMs);
    }

    // Waits until the program has closed its output; true when it ended by itself.
    bool waitForExit(int deadlineMs = DEADLINE_MS) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
        while (readMore(until)) {
        }
        if (!ended) return false;
        ::waitpid(pid, &status, 0);
        reaped = true;
        return true;
    }

    // Lines after the uci handshake; the start-up block is checked by the console tests.
    std::vector<std::string> linesAfter(const std::string& marker) const {
        for (size_t i = 0; i < lines.size(); i++) {
            if (lines[i] == marker) return std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1, lines.end());
        }
        return {};
    }

    std::vector<std::string> lines;
    int status = -1;

private:
    // Reads what has arrived; false once the output has ended or the deadline has passed.
    bool readMore(std::chrono::steady_clock::time_point until) {
        if (ended) return false;
        while (true) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{output, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100))) == 0) continue;
            char chunk[4096];
            ssize_t n = ::read(output, chunk, sizeof chunk);
            if (n <= 0) {
                ended = true;
                if (!partial.empty()) lines.push_back(partial);
                partial.clear();
                return false;
            }
            partial.append(chunk, static_cast<size_t>(n));
            for (size_t end; (end = partial.find('\n')) != std::string::npos;) {
                lines.push_back(partial.substr(0, end));
                partial.erase(0, end + 1);
            }
            return true;
        }
    }

    pid_t pid = -1;
    int input = -1, output = -1;
    bool ended = false, reaped = false;
    size_t scanned = 0;
    std::string partial;
};
