#include <gtest/gtest.h>

#include <unistd.h>

#include "app/LineReader.h"

namespace {

// A reader over a pipe the test writes into.
class PipeReader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(ends), 0);
        reader = std::make_unique<LineReader>(ends[0]);
    }
    void TearDown() override {
        closeInput();
        ::close(ends[0]);
    }
    void send(const std::string& text) { ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size())); }
    void closeInput() {
        if (ends[1] != -1) ::close(ends[1]);
        ends[1] = -1;
    }
    std::string next() {
        std::string line;
        EXPECT_TRUE(reader->readLine(line));
        return line;
    }

    int ends[2] = {-1, -1};
    std::unique_ptr<LineReader> reader;
};

TEST_F(PipeReader, ReadyOnlyForAWholeLine) {
    EXPECT_FALSE(reader->ready());
    send("sto");
    EXPECT_FALSE(reader->ready());
    send("p\nisready\n");
    EXPECT_TRUE(reader->ready());
    EXPECT_EQ(next(), "stop");
    EXPECT_TRUE(reader->ready());
    EXPECT_EQ(next(), "isready");
    EXPECT_FALSE(reader->ready());
}

TEST_F(PipeReader, LineEndsAndEndOfInput) {
    // A line feed, a carriage return, or both end a line; a carriage return and a line feed
    // arriving apart still end one line.
    send("uci\r\nisready\rgo\r");
    EXPECT_EQ(next(), "uci");
    EXPECT_EQ(next(), "isready");
    EXPECT_EQ(next(), "go");
    send("\nquit\n\nlast");
    EXPECT_EQ(next(), "quit");
    EXPECT_EQ(next(), "");
    EXPECT_FALSE(reader->ready());
    closeInput();
    EXPECT_TRUE(reader->ready());
    EXPECT_EQ(next(), "last");
    std::string line;
    EXPECT_TRUE(reader->ready());
    EXPECT_FALSE(reader->readLine(line));
    EXPECT_FALSE(reader->readLine(line));
}

}  // namespace
