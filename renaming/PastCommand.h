#pragma once
#include <cstddef>
#include <string>

// One command of a folder's history as the user would name it: a rename, an
// undo or a redo, with what the history wrote about it besides folded in.
struct PastCommand {
    enum class Kind { Rename, Undo, Redo };
    std::string name;    // the plan's, which sorts by time
    long long time = 0;  // seconds since 1970
    Kind kind = Kind::Rename;
    std::string command; // the plan's command word (see ParseCommandWord)
    // For an undo or a redo: the command word of the rename it is about; ""
    // where that plan is kept no longer.
    std::string about;
    std::size_t moves = 0; // the files it planned to rename
    // A command that ran without its plan: neither it nor any before it can be taken back.
    bool unplanned = false;
    // Some files got other names than planned (the case was changed meanwhile).
    bool amended = false;
    // Went through to its last file; an undo or a redo stopped midway (or
    // killed, or still running) did not. Always so for a rename.
    bool done = true;
    bool running = false; // here or in another window
    // Whether the next undo, or the next redo, in the folder takes this one back.
    bool nextUndo = false;
    bool nextRedo = false;
    // The command over several folders this is a part of, and its top folder
    // (with its final "/"); both "" for a command of its own.
    std::string group;
    std::string groupFolder;
    // Listed from its top folder, a command over several folders is one
    // entry: the count of folders it renamed in, with moves summed over
    // them; 0 for any other entry.
    std::size_t folders = 0;
};
