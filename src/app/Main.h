#pragma once

// Process entry: builds the board and engine, prints the banner and runs the chosen mode.
class Main {
public:
    static int main(int argc, char** argv);
};
