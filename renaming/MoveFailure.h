#pragma once
#include <string>

class IDialogs;
class IHeldFolder;
struct MoveResult;

// Tells the user about a move that failed: one message for the file, or,
// when the folder itself failed, one message naming the folder and the
// cause. False in the second case: no other file of the folder can be moved.
// failed is what the move of name in folder returned.
bool ReportMoveFailure(IDialogs& dialogs, const IHeldFolder& folder, const std::string& name, const MoveResult& failed);
