#pragma once
#include "name_rules/NameRules.h"
#include "platform/NameTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What a page's command will do to one listed name, by the rules its walk
// goes by (CaseRenaming, ExtRenaming).
enum class PreviewFate {
    Changes,  // gets the new name
    Already,  // the case page: the name is in the chosen case already; the walk leaves it as it is
    InTheWay, // a file is there under the new name when the walk comes to it (on the extension
              // page also the file itself, when it has the new extension already): the extension
              // walk asks and skips it, the case walk tells and leaves it
    Refused,  // the walk refuses it with a message: a case change that would show other letters,
              // or a new extension holding "/"
    FolderInTheWay, // a folder, or a symlink to one, is there under the new name: the extension
                    // walk's test passes folders by, and its move, which never goes onto an existing
                    // name, fails (a problem with the file); the case walk's move fails as with a file
    LostLetters, // the system handed the name over with letters lost (U+FFFD in their place):
                 // the walk tells why and leaves it
};

// One listed name and what it becomes.
struct PreviewRow {
    std::string oldName;
    // The name the walk tries; the old name for Already.
    std::string newName;
    PreviewFate fate = PreviewFate::Changes;
    // The case page: the name holds letters with a case of their own that
    // the case tables leave as they are ("É", "Ї"), so the new name keeps them.
    bool untouchedLetters = false;
};

// The rows counted by fate.
struct PreviewCounts {
    long long total = 0;
    long long changes = 0;
    long long already = 0;
    long long inTheWay = 0;
    long long folderInTheWay = 0;
    long long refused = 0;
    long long lostLetters = 0;
    long long untouchedLetters = 0;
    // Another preview's counts added, as for the folders of one command.
    void Add(const PreviewCounts& other)
    {
        total += other.total;
        changes += other.changes;
        already += other.already;
        inTheWay += other.inTheWay;
        folderInTheWay += other.folderInTheWay;
        refused += other.refused;
        lostLetters += other.lostLetters;
        untouchedLetters += other.untouchedLetters;
    }
};

// What a command would make of the listed names, in the list's order, before
// it runs. The walk handles the rows in that order, so a name that an
// earlier row will take is in the way of a later one, and a name an earlier
// row gives up is free for it.
class RenamePreview {
public:
    // Whether an entry that is not a folder matches name, whose last
    // patternLength bytes are a pattern: IHeldFolder::Exists, the walk's test.
    using ExistsTest = std::function<bool(const std::string& name, std::size_t patternLength)>;
    // Whether a folder, or a symlink to one, has exactly name: what the
    // move onto name finds in its way where ExistsTest found no file.
    using FolderTest = std::function<bool(const std::string& name)>;

    RenamePreview() = default;

    // The case page: names in mode. A new name that another listed name has
    // is in the way, and so is one of folders, the folder's subfolders
    // (symlinks to folders among them) as its listing read them
    // (FileListing): a case change keeps a name's first "." and so never
    // meets one the listing leaves out.
    static RenamePreview OfCase(const std::vector<std::string>& names, NameCase mode,
                                const NameTable& folders = NameTable());
    // The same for rows of a table of names: order() gives their numbers in
    // the list's order. It is asked on this thread while what each of the
    // table's names becomes is worked out on others.
    static RenamePreview OfCase(const NameTable& names, const std::function<const std::vector<std::uint32_t>&()>& order,
                                NameCase mode, const NameTable& folders = NameTable());
    // The extension page: names given the extension typed as extText (the
    // new-extension edit's text, UTF-8); exists asked for each new name,
    // and folderAt for each one that no file is under.
    // With ownNameDone, a file that has the new extension already is one
    // that is so already, as the walk counts it then (RenameContext).
    static RenamePreview OfExtension(const std::vector<std::string>& names, const std::string& extText,
                                     const ExistsTest& exists, const FolderTest& folderAt, bool ownNameDone = false);

    // The same, each new name asked of the folder (its path) as the walk
    // asks it there, in the folder opened once, for all the names at once.
    static RenamePreview OfExtensionIn(const std::string& folder, const std::vector<std::string>& names,
                                       const std::string& extText, bool ownNameDone = false);

    const std::vector<PreviewRow>& Rows() const { return m_rows; }
    const PreviewCounts& Counts() const { return m_counts; }
    // The extension page with nothing typed: the walk asks first whether
    // every extension is to go.
    bool RemovesExtensions() const { return m_removesExtensions; }

    // Whether name holds a letter with a case of its own that the case tables leave alone.
    static bool HasUntouchedLetters(const std::string& name);

private:
    // The counts of the rows made.
    void Count();

    std::vector<PreviewRow> m_rows;
    PreviewCounts m_counts;
    bool m_removesExtensions = false;
};
