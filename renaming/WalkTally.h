#pragma once

// How one file of a walk went. Skipped: left alone on the user's word (an
// existing file under the new name). Already: the name was in the chosen
// form already, so nothing changed.
enum class FileOutcome { Renamed, Skipped, Failed, Already };

// What a walk does: the command's renames, or taking back the last ones.
enum class WalkKind { Rename, Undo, Redo };

// What a walk over a file list has done so far, counted on the rows it started with.
struct WalkTally {
    WalkKind kind = WalkKind::Rename;
    int total = 0;
    int renamed = 0;
    int skipped = 0;
    int failed = 0;
    int already = 0;

    void Count(FileOutcome outcome)
    {
        switch (outcome) {
        case FileOutcome::Renamed:
            ++renamed;
            break;
        case FileOutcome::Skipped:
            ++skipped;
            break;
        case FileOutcome::Failed:
            ++failed;
            break;
        case FileOutcome::Already:
            ++already;
            break;
        }
    }
    // Another walk's counts added, as for the parts of one command over several folders.
    void Add(const WalkTally& other)
    {
        kind = other.kind;
        total += other.total;
        renamed += other.renamed;
        skipped += other.skipped;
        failed += other.failed;
        already += other.already;
    }
    int Handled() const { return renamed + skipped + failed + already; }
    // Escape, a close of the window, Abort or a failed folder ended the walk before its last row.
    bool Stopped() const { return Handled() < total; }
};
