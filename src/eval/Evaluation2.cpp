#include "eval/Evaluation2.h"

#include "board/Global.h"

std::unique_ptr<TransTable> Evaluation2::EvalTable;
std::unique_ptr<TransTable> Evaluation2::PawnTable;

TransTable& Evaluation2::evalTable() {
    if (!EvalTable) EvalTable = std::make_unique<TransTable>(Global::EvalHASHSIZE, TransTable::EVAL);
    return *EvalTable;
}

TransTable& Evaluation2::pawnTable() {
    if (!PawnTable) PawnTable = std::make_unique<TransTable>(Global::PawnHASHSIZE, TransTable::PAWN);
    return *PawnTable;
}

void Evaluation2::clearEvalHash() { evalTable().clearEvalHash(); }
void Evaluation2::clearPawnHash() { pawnTable().clearPawnHash(); }
