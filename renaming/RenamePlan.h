#pragma once
#include "name_rules/NameRules.h"
#include "platform/OpenFolder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One rename a command is about to make in its folder: the exact name bytes
// before and after, and the file's id from the folder's listing.
struct PlannedMove {
    std::string from;
    std::string to;
    unsigned long long id = 0;
};

// The one command a plan is part of when that command went over a folder and
// the folders below it, a plan in each: an undo from the top folder takes
// back every part, as one step.
struct PlanGroup {
    std::string id;          // digits, small Latin letters and "-"; one command's alone
    std::string folder;      // the top folder's path with its final "/"
    FolderIdentity identity; // the top folder's
};

// What one command is going to rename, written before its first move, so
// that it can be taken back, even after a kill midway: the disk then tells
// which of the moves were made.
struct RenamePlan {
    enum class Kind {
        Rename, // a command of either page; with no moves, one that ran without its plan
        Undo,   // takes back the plan named in reverts
        Redo,   // takes back the undo named in reverts
        Amend,  // a move of the plan named in reverts made to another name than planned
        Done,   // the undo or redo named in reverts went through to its last file
    };
    std::string folder; // the folder's path with its final "/"
    FolderIdentity identity;
    std::string command; // a word: what the user did
    long long time = 0;  // seconds since 1970
    Kind kind = Kind::Rename;
    std::string reverts;
    // The command over several folders this plan is a part of; an undo or
    // a redo has the group of the plan it takes back.
    std::optional<PlanGroup> group;
    std::vector<PlannedMove> moves;
    // The count of moves the text holds, also where only the head was read.
    std::size_t moveCount = 0;
};

// The command words of the renaming commands: the command ("case-list",
// "case-file", "ext-list", "ext-file"), then after ":" what it makes of the
// names: the case ("lower", "upper", "first-capital"), or the new extension
// in hex ("-" for none). Plans written before the words told that have the
// command alone; "undo" and "redo" have nothing after it.
std::string CaseCommandWord(std::string_view command, NameCase mode);
std::string ExtCommandWord(std::string_view command, const std::string& ext);
// A command word taken apart; whatever it does not tell stays empty.
struct CommandWord {
    std::string command;
    std::optional<NameCase> mode;
    std::optional<std::string> ext; // "" for none
};
CommandWord ParseCommandWord(std::string_view word);

std::string PlanText(const RenamePlan& plan);
// The same text in pieces, for a plan of many moves written without a copy
// of each name: the head (plan's moves are left out; moves is their count),
// each move, then the end, which sums up all before it.
std::string PlanHeadText(const RenamePlan& plan, std::size_t moves);
// Puts the count of moves into a head written before the count was known.
void SetPlannedMoveCount(std::string& text, std::size_t moves);
void AppendPlannedMove(std::string& text, unsigned long long id, std::string_view from, std::string_view to);
void EndPlanText(std::string& text);

enum class PlanReading { Read, Damaged, Newer };
// The whole plan, checked to its last byte; a name that could leave its
// folder ("/", ".", "..", NUL, empty) makes the plan damaged.
PlanReading ReadPlan(std::string_view text, RenamePlan& plan);
// Only what comes before the moves, from the start of the text; the moves are
// left empty. Enough to tell the plans of one folder apart.
PlanReading ReadPlanHead(std::string_view text, RenamePlan& plan);
