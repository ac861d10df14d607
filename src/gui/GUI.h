#pragma once

#include <QPixmap>
#include <QString>
#include <bitset>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/Global.h"

class Engine;
class MenuAction;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QMimeData;
class QPlainTextEdit;
class QWidget;
class aLabel;
class cPanel;

// The board window: a board the person plays on by dragging pieces, the status
// and move-history areas, and the menus. Observes the game's board and redraws
// after every game move, take-back and new game. One window per process, so its
// state is static like the board's.
class GUI : public BoardObserver {
public:
    // The drag data of a piece picked up on the board; nothing else is a move.
    static const char* const PIECE_FORMAT;
    static constexpr int IMAGE_SIZE = 52;      // the piece images' size in pixels
    static constexpr int SQUARE_SIZE = IMAGE_SIZE + 4;

    // ---- settings ----
    static int searchDepth;
    static int searchTime;       // milliseconds
    static int computerPlayer;   // -1 white, 1 black

    // ---- the game ----
    static Board* Tolvik;
    static Engine* theSearch;
    static bool searching;       // a computer move is being searched

    // ---- widgets ----
    static QMainWindow* theFrame;
    static QWidget* thePanel;    // the 8 by 8 board
    static QWidget* thePanel2;   // the right-hand column
    static QWidget* thePanel3;   // its lower half
    static QLabel* label;
    static QLabel* label2;
    static QPlainTextEdit* theText;   // status area
    static QPlainTextEdit* theText2;  // move-history area
    static QMenuBar* menu;
    static QMenu* file;
    static QMenu* options;
    static QMenu* difficulty;
    static QMenu* transTable;
    static QAction *newGame, *save, *load, *exit, *undo, *white, *black;
    static QAction *ply4, *ply5, *ply6, *ply7, *second1, *second2, *second5, *second10;
    static QAction *mb8, *mb16, *mb32, *mb64, *mb128, *mb256;
    static MenuAction* menuListener;

    // ---- board view ----
    static cPanel* Pos[64];
    static aLabel* theLabel[64];
    static std::vector<QPixmap> Pieces;  // 64 slots, filled when the window is built
    static aLabel* moveLabel;       // the label the last drag began on
    static int theInt;              // its square: the from-square of the move being dragged
    static std::bitset<64> legal;   // where that piece may be dropped
    static bool dragging;           // a drag that began on the board is under way

    // Where Save and Load get their file; an empty name is a cancelled dialog.
    // Tests answer in place of the dialogs.
    static QString (*chooseFile)(QWidget* parent, bool forSaving);
    // How Exit ends the process.
    static void (*exitProcess)(int status);

    GUI();
    ~GUI() override;
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    static void printText(const std::string& text);
    static void printText2(const std::string& text);
    static void removeText2();
    static void updateBoard();
    static void getImages();
    static std::bitset<64> convertToBSet(Bitboard bits);
    // The piece images' folder: ./pieces/ when it is there, else the one beside the program.
    static QString piecesFolder();

    void update(Board* subject) override;

    // A drag gesture on the label; true when it picks up a piece and a drag starts.
    bool dragGestureRecognized(aLabel* source);
    // The drag data for the piece being dragged.
    static QMimeData* dragData(int piece);
    // Runs the drag the gesture started, until its drop or cancel, then ends it.
    void runDrag(aLabel* source);
    // The drag is over; a successful drop prints the position diagnostics.
    void dragDropEnd(bool dropSuccess);

private:
    void buildWindow();
    void buildMenus();
    void buildSquares();
};
