#include "app/Main.h"

#include <iostream>

#include "board/Board.h"
#include "search/Engine.h"

int Main::main(int, char**) {
    Board board;
    board.newGame();
    Engine engine(&board);
    std::cout << "*****************TOLVIK CHESS***************" << std::endl;
    return 0;
}
