/*
 * Converts moves to and from text, keeps one algebraic entry per recorded move, and saves and
 * replays games. Coordinate tokens enter through acceptMoves and algebraic ones through
 * processMove; both find the squares, have playableMove check the move, and then play it on
 * Tolvik. Loading a file passes its lines through MoveText into processMove. The board pointer,
 * the history and the name tables are static, so a newly built record takes them over and empties
 * the history. The name tables must be filled by setAlgebraicNotes, which the constructor calls,
 * before any conversion.
 */
#include "record/HistoryWriter.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "board/Board.h"
#include "board/Legality.h"
#include "board/MoveFunctions.h"
#include "record/GameLine.h"
#include "record/MoveText.h"
#include "record/WholeFile.h"

Board* HistoryWriter::Tolvik = nullptr;
std::vector<std::string> HistoryWriter::history;
std::string HistoryWriter::pieceSt[12];
std::string HistoryWriter::boardString[64];

// Each line holds a ']', the mark by which readHistory passes over everything before the moves.
const char* const HistoryWriter::HEADER =
    "[Event \"\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n"
    "[White \"\"]\n[Black \"\"]\n[TimeControl \"\"]\n[Result \"\"]\n";

namespace {

constexpr size_t INITIAL_CAPACITY = 100;

// Codes 33 ('!') to 122 ('z') are visible; everything else counts as white space.
bool isVisible(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 33 && u <= 122;
}

// Index of the last visible character, or 0 when there is none.
size_t lastVisible(const std::string& text) {
    for (size_t i = text.size(); i-- > 0;)
        if (isVisible(text[i])) return i;
    return 0;
}

// b & (~b + 1) keeps just the lowest set bit: binary 10100 becomes 100. Neither this function nor
// the next may be given an empty bitboard, so processMove tests for zero candidates first.
int lowestSquare(Bitboard b) { return Board::getPos(b & (~b + 1)); }
// A lone bit 12 has 51 leading zeros, and 63 - 51 gives back 12.
int highestSquare(Bitboard b) { return 63 - __builtin_clzll(b); }

// The side's bitboard of one piece kind.
Bitboard piecesOfKind(Kind kind, bool black) {
    return Board::getPieceBoard(makePiece(black ? COLOUR_BLACK : COLOUR_WHITE, kind));
}

// A castling move needs its right, its rook at home and an empty path between king and rook.
void checkCastling(int type, bool white) {
    int base = white ? 0 : 56;
    int rights = white ? Board::wCastle : Board::bCastle;
    int rook = white ? W_ROOK : B_ROOK;
    bool kingSide = type == CASTLE_KING_SIDE;
    bool allowed = rights == BOTH_SIDES || rights == (kingSide ? KING_SIDE_ONLY : QUEEN_SIDE_ONLY);
    if (!allowed) throw NotationError("castling is no longer allowed");
    int corner = base + (kingSide ? 7 : 0);
    if (Board::piece_in_square[corner] != rook) throw NotationError("no rook on " + HistoryWriter::boardString[corner]);
    // The king side needs two empty squares and the queen side three: 5 to 6 or 1 to 3 for White,
    // 61 to 62 or 57 to 59 for Black.
    int first = kingSide ? base + 5 : base + 1, last = kingSide ? base + 6 : base + 3;
    for (int s = first; s <= last; s++)
        if (Board::piece_in_square[s] != NO_PIECE)
            throw NotationError("castling path blocked on " + HistoryWriter::boardString[s]);
}

// Splits a file's text into lines ended by a line feed, a carriage return or both.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            // A carriage return with its line feed is one line end. Counted as two, it would add
            // an empty line after every line, and readHistory would stop at the first one after a
            // move.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
        } else {
            current += c;
        }
    }
    // Keeps a last line that has no line end of its own.
    if (!current.empty()) lines.push_back(current);
    return lines;
}

std::vector<std::string> readLines(const std::string& file) {
    if (file.empty()) throw NotationError("no file chosen");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw NotationError(std::strerror(errno));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw NotationError("the file cannot be read");
    return splitLines(text);
}

// The promotion letter closing a move text (e8N, exd8=R), or -1; a queen reads as any other move.
int promotionLetter(const std::string& text) {
    // The character before the letter must be a rank digit. processMove has removed the '=' by
    // then, so exd8=R arrives here as exd8R and passes.
    if (text.size() < 3 || text[text.size() - 2] < '1' || text[text.size() - 2] > '8') return -1;
    switch (text.back()) {
    case 'N': return PROMOTE_KNIGHT;
    case 'B': return PROMOTE_BISHOP;
    case 'R': return PROMOTE_ROOK;
    default: return -1;
    }
}

std::unique_ptr<GameRecord> makeRecord(Board* board) { return std::make_unique<HistoryWriter>(board); }
// From the start of the program every new board keeps its game in a record of this layer.
[[maybe_unused]] const bool recordInstalled = (Board::recordMaker = makeRecord, true);

}  // namespace

// The cast is unchecked: it relies on Board::writer holding a record made by makeRecord.
HistoryWriter& HistoryWriter::current() { return static_cast<HistoryWriter&>(*Board::writer); }

HistoryWriter::HistoryWriter(Board* board) {
    Tolvik = board;
    setAlgebraicNotes();
    history.clear();
    history.reserve(INITIAL_CAPACITY);
}

// ---------------------------------------------------------------- notation

void HistoryWriter::setAlgebraicNotes() {
    static const char* const letters[KINDS] = {"R", "N", "B", "Q", "K", ""};
    // The letters stand in the order of the Kind values, so the two must change together. A pawn
    // has no letter, and its moves begin with a square or file.
    for (int p = 0; p < PIECES; p++) pieceSt[p] = letters[kindOf(p)];
    for (int s = 0; s < 64; s++) {
        // Squares count along the ranks from a1: 28 gives file 28 % 8 = 4 and rank index 28 / 8 =
        // 3, which is e4.
        boardString[s] = std::string(1, static_cast<char>('a' + s % 8));
        boardString[s] += static_cast<char>('1' + s / 8);
    }
}

int HistoryWriter::getNumericPosition(const std::string& name) {
    for (int s = 0; s < 64; s++)
        if (boardString[s] == name) return s;
    return -1;
}

std::string HistoryWriter::getUCIMove(int to, int from, int piece) {
    if (to < 0 || to > 63 || from < 0 || from > 63) throw NotationError("a move square outside the board");
    std::string text = boardString[from] + boardString[to];
    // A pawn reaching either end rank gets a queen's letter here, since no move type is passed in;
    // moveText replaces it when the move makes another piece.
    if (kindOf(piece) == PAWN && (to < 8 || rankOf(to) == 7)) text += "q";
    return text;
}

char HistoryWriter::promotionChar(int type) {
    switch (promotionKind(type)) {
    case KNIGHT: return 'N';
    case ROOK: return 'R';
    case BISHOP: return 'B';
    default: return 'Q';
    }
}

std::string HistoryWriter::moveText(int move) {
    std::string text = getUCIMove(MoveFunctions::getTo(move), MoveFunctions::getFrom(move), MoveFunctions::getPiece(move));
    int type = MoveFunctions::moveType(move);
    // Only a five-character text has a promotion letter to replace. The arithmetic lowers its
    // case, 'N' becoming 'n'.
    if (text.size() == 5 && isPromotion(type)) text.back() = static_cast<char>(promotionChar(type) - 'A' + 'a');
    return text;
}

std::string HistoryWriter::removeFrontWhiteSpace(const std::string& text) {
    if (text.empty()) return text;
    for (size_t i = 0; i < text.size(); i++)
        if (isVisible(text[i])) return text.substr(i);
    // Text with nothing visible shrinks to its last character, which is short enough to end the
    // loop in acceptMoves.
    return text.substr(text.size() - 1);
}

std::string HistoryWriter::removeChar(const std::string& text, const std::string& mark) const {
    if (mark.empty()) return text;
    // Only the first character of the mark counts, and only its last occurrence is cut out: Nf3+
    // with "+" becomes Nf3.
    size_t at = text.rfind(mark[0]);
    if (at == std::string::npos) return text;
    return text.substr(0, at) + text.substr(at + 1);
}

int HistoryWriter::playableMove(int to, int from, int promotionType) {
    // The mover must be a piece of the side to move; the target may not be its own piece or a king.
    int piece = Board::piece_in_square[from];
    bool whiteToMove = Board::turn == WHITE;
    // The early tests give a refusal its specific reason; the legality test at the end would only
    // say that the move is not legal.
    if (piece == NO_PIECE || isWhitePiece(piece) != whiteToMove)
        throw NotationError(boardString[from] + " holds no piece of the side to move");
    int target = Board::piece_in_square[to];
    if (target != NO_PIECE && isWhitePiece(target) == whiteToMove)
        throw NotationError(boardString[to] + " holds a piece of the side to move");
    if (target != NO_PIECE && kindOf(target) == KING) throw NotationError("a king cannot be captured");

    // A promotion letter is only for a pawn reaching its last rank.
    int move;
    if (promotionType == -1) {
        move = MoveFunctions::makeMove(to, from);
    } else {
        bool promotes = kindOf(piece) == PAWN && rankOf(to) == (whiteToMove ? 7 : 0);
        if (!promotes) throw NotationError("a promotion letter on a move that does not promote");
        move = MoveFunctions::makeMove(to, from, piece, target, promotionType, 0);
    }
    int type = MoveFunctions::moveType(move);
    // Castling is recognised by the type of the built move, so this has to follow its
    // construction.
    if (isCastle(type)) checkCastling(type, whiteToMove);

    // Last, the full test: the move must be one of the legal moves of the position.
    if (!Legality::isLegal(move)) throw NotationError(getUCIMove(to, from, piece) + " is not a legal move here");
    return move;
}

int HistoryWriter::coordinateToMove(const std::string& token) {
    auto refuse = [&token](const std::string& why) { return NotationError("cannot play move " + token + ": " + why); };
    // The length is settled first because the code below cuts two pairs of characters and may read
    // a fifth.
    if (token.size() != 4 && token.size() != 5) throw refuse("a move is 4 or 5 characters long");
    int from = getNumericPosition(token.substr(0, 2));
    if (from == -1) throw refuse(token.substr(0, 2) + " is not a square");
    int to = getNumericPosition(token.substr(2, 2));
    if (to == -1) throw refuse(token.substr(2, 2) + " is not a square");

    // The fifth character chooses the promoted piece.
    int type = -1;
    // For e7e8n the squares are 52 and 60 and the type is PROMOTE_KNIGHT. With four characters the
    // type stays -1, and playableMove builds the move from the squares alone.
    if (token.size() == 5) {
        switch (token[4]) {
        case 'q': type = PROMOTE_QUEEN; break;
        case 'n': type = PROMOTE_KNIGHT; break;
        case 'b': type = PROMOTE_BISHOP; break;
        case 'r': type = PROMOTE_ROOK; break;
        default: throw refuse("unknown promotion letter");
        }
    }
    try {
        return playableMove(to, from, type);
    } catch (const NotationError& e) {
        // Wraps the reason so that the message also quotes the token as it was given.
        throw refuse(e.what());
    }
}

void HistoryWriter::acceptMoves(const std::string& moves) {
    std::string s = removeFrontWhiteSpace(moves);
    // Fewer than four characters cannot hold a move, so a shorter remainder ends the loop quietly.
    // Each token is played before the next is read, because its meaning depends on the resulting
    // position; moves played before a refused token stay on the board.
    while (s.size() >= 4) {
        size_t blank = s.find(' ');
        std::string token = s.substr(0, blank);
        int move = coordinateToMove(token);
        try {
            Tolvik->makeMove(move, true, true);
        } catch (const BoardError& e) {
            // Callers then meet one exception type, whether the text or the board refused the
            // move.
            throw NotationError("cannot play move " + token + ": " + e.what());
        }
        if (blank == std::string::npos) break;
        s = removeFrontWhiteSpace(s.substr(blank));
    }
}

std::string HistoryWriter::algebraic(int to, int from, const int* board, int moveType) {
    int piece = board[from];
    if (piece < 0 || piece >= PIECES) throw NotationError("no piece on " + boardString[from]);
    Kind kind = kindOf(piece);

    // Castling is named, not described.
    if (kind == KING && (to - from == 2 || from - to == 2)) return to > from ? "O-O" : "O-O-O";
    // The board array must still show the position before the move, since both the mover and any
    // captured piece are read from it.
    std::string text = pieceSt[piece];

    // Another rook, knight or queen of the mover's that also reaches the square.
    if (kind == ROOK || kind == KNIGHT || kind == QUEEN) {
        Bitboard others = Board::getAttack2(to) & piecesOfKind(kind, !isWhitePiece(piece)) & ~squareBit(from);
        if (others != 0) {
            // A rival on the same file is told apart by rank, otherwise the file is enough. With
            // rooks on a1 and a5, a1 to a3 gives R1a3; with knights on b1 and f3, b1 to d2 gives
            // Nbd2.
            if (others & Global::fileMasks[fileOf(from)]) text += boardString[from][1];
            else text += boardString[from][0];
        }
    }

    // Captures, en passant included (a pawn changing file always captures).
    bool capture = board[to] != NO_PIECE || (kind == PAWN && fileOf(from) != fileOf(to));
    if (capture) {
        if (kind == PAWN) text += boardString[from][0];
        text += "x";
    }
    text += boardString[to];
    // The piece letter follows the square without '=', as in e8N, the form promotionLetter reads
    // back.
    if (kind == PAWN && (to < 8 || rankOf(to) == 7)) text += promotionChar(moveType);
    return text;
}

// Only the first letter decides, and anything but the five capitals means a pawn. A lowercase b is
// therefore the b-file, not a bishop.
uint64_t HistoryWriter::getPieces(const std::string& text, bool black) const {
    if (text.empty()) throw NotationError("empty move text");
    switch (text[0]) {
    case 'R': return piecesOfKind(ROOK, black);
    case 'N': return piecesOfKind(KNIGHT, black);
    case 'B': return piecesOfKind(BISHOP, black);
    case 'Q': return piecesOfKind(QUEEN, black);
    case 'K': return piecesOfKind(KING, black);
    default: return piecesOfKind(PAWN, black);
    }
}

void HistoryWriter::processMove(const std::string& input) {
    auto refuse = [&input](const std::string& why) { return NotationError("cannot play move " + input + ": " + why); };
    // Both marks go before anything is measured from the end of the text: exd8=R+ becomes exd8R.
    std::string text = removeChar(removeChar(input, "+"), "=");
    if (text.empty()) throw refuse("empty move text");
    bool white = Board::turn == WHITE;

    // Castling: O-O-O has its last O beyond index 3.
    int from = -1, dest = -1, promotion = -1;
    if (text[0] == 'O') {
        from = white ? 4 : 60;
        // The last O is at index 2 in O-O and at index 4 in O-O-O, so White's king goes from 4 to
        // 6 or to 2.
        dest = text.rfind('O') > 3 ? from - 2 : from + 2;
        if (Board::piece_in_square[from] != (white ? W_KING : B_KING)) throw refuse("the king is not on its home square");
    } else {
        Bitboard candidates = getPieces(text, !white);
        promotion = promotionLetter(text);
        if (promotion != -1) text.pop_back();
        // A closing Q is a queen promotion and is dropped, leaving promotion at -1: e8Q becomes
        // e8. In Qd1 the Q comes first, so it stays.
        size_t q = text.find('Q');
        if (q != std::string::npos && q == text.size() - 1) text.pop_back();
        if (text.size() < 2) throw refuse("no destination square");
        dest = getNumericPosition(text.substr(text.size() - 2));
        if (dest == -1) throw refuse(text.substr(text.size() - 2) + " is not a square");

        // A lowercase first letter, an empty target and no x mark a plain pawn advance. It is
        // handled apart because pawns do not advance along the squares they attack.
        bool push = text[0] > 96 && Board::piece_in_square[dest] == -1 && text.find('x') == std::string::npos;
        if (push) {
            // The nearest own pawn behind the destination on its file.
            Bitboard behind = white ? squareBit(dest) - 1 : ~((squareBit(dest) << 1) - 1);
            // For White to e4 (28) the mask covers squares 0 to 27, and a pawn on e2 gives 12. For
            // Black to e5 (36) it covers 37 to 63, and a pawn on e7 gives 52. The pawn nearest the
            // target is the highest square for White and the lowest for Black.
            candidates &= Global::fileMasks[dest % 8] & behind;
            if (candidates == 0) throw refuse("no pawn can move there");
            from = white ? highestSquare(candidates) : lowestSquare(candidates);
        } else {
            // A second rank digit or file letter means the first one names the mover's rank or file.
            int digits = 0, letters = 0;
            char rank = 0, file = 0;
            for (char c : text) {
                // The increments count every digit and letter while only the first is kept. Nbd2
                // has two letters and keeps file b; R1a3 has two digits and keeps rank 1; exd5
                // keeps file e.
                if (c >= '1' && c <= '8' && digits++ == 0) rank = c;
                if (c >= 'a' && c <= 'h' && letters++ == 0) file = c;
            }
            if (digits > 1) candidates &= Global::rankMasks[rank - '1'];
            if (letters > 1) candidates &= Global::fileMasks[file - 'a'];
            candidates &= Board::getAttack2(dest);
            if (candidates == 0) throw refuse("no piece of the side to move can go there");
            from = lowestSquare(candidates);
        }
    }
    int move;
    try {
        move = playableMove(dest, from, promotion);
    } catch (const NotationError& e) {
        throw refuse(e.what());
    }
    Tolvik->makeMove(move, true, true);
}

// ---------------------------------------------------------------- record

void HistoryWriter::addHistory(int to, int from, const int* board, int count) {
    // The board files the move in boardMoves before it is recorded; its type names a promotion's piece.
    std::string text = algebraic(to, from, board, MoveFunctions::moveType(Board::boardMoves[count])) + " ";
    // Where White moves on even counts, the line ends after Black's reply, giving one pair of
    // moves per line.
    if (count % 2 == 1) text += "\n";
    history.push_back(text);
}

void HistoryWriter::removeLastHistory() {
    // pop_back on an empty vector is undefined, so taking back with nothing recorded does nothing.
    if (!history.empty()) history.pop_back();
}

void HistoryWriter::reset() { history.clear(); }

std::string HistoryWriter::writeHistory() const {
    std::string area;
    for (const std::string& entry : history) area += entry + " ";
    return area;
}

// ---------------------------------------------------------------- game files

void HistoryWriter::historyToFile(const std::string& file) const {
    auto failure = [&file](const std::string& why) { return GameFileError("Could not save " + file + ": " + why); };
    if (file.empty()) throw GameFileError("Could not save: no file chosen");
    std::string text = HEADER;
    // Entries carry their own blanks and line ends, so they are joined as they stand.
    for (const std::string& entry : history) text += entry;

    try {
        writeWholeFile(file, text);
    } catch (const GameFileError& e) {
        throw failure(e.what());
    }
}

std::string HistoryWriter::readHistory(const std::string& file) {
    try {
        std::vector<std::string> lines = readLines(file);
        // Tag lines, known by their ']', and blank lines are passed over until the first line of
        // moves.
        size_t i = 0;
        while (i < lines.size() && (lines[i].find(']') != std::string::npos || isEmptyLine(lines[i]))) i++;
        if (i == lines.size()) throw NotationError("no move in the file");
        // A blank line ends the moves, unless it falls inside a comment.
        MoveText text;
        for (; i < lines.size() && !text.ended(); i++) {
            if (!text.open() && isEmptyLine(lines[i])) break;
            text.addLine(lines[i]);
            // Moves are played line by line, so a bad one can leave half a game on the board; the
            // handler below clears that with newGame.
            for (const std::string& move : text.takeMoves()) processMove(move);
        }
        return "";
    } catch (const std::exception& e) {
        std::cout << "File Initialization Failed" << std::endl;
        Tolvik->newGame();
        return "Could not load " + file + ": " + e.what();
    }
}

std::string HistoryWriter::loadGame(const std::string& file) {
    // The running game must be captured before newGame replaces it. On failure readHistory leaves
    // a fresh game, over which resume rebuilds the kept one.
    GameLine kept = GameLine::current();
    Tolvik->newGame();
    std::string failure = readHistory(file);
    if (!failure.empty()) kept.resume(*Tolvik);
    return failure;
}

void HistoryWriter::processLine(const std::string& line) {
    // The reader is local, so a comment or variation left open does not carry over to the next
    // call.
    MoveText text;
    text.addLine(line);
    for (const std::string& move : text.takeMoves()) processMove(move);
}

bool HistoryWriter::isEmptyLine(const std::string& line) { return lastVisible(line) == 0; }

std::string HistoryWriter::removeEndWhiteSpace(const std::string& text) {
    // The index becomes a length by adding one: for "e4" and two blanks the last visible index is
    // 1, and two characters remain.
    return text.substr(0, lastVisible(text) + 1);
}
