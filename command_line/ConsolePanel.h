#pragma once
#include "platform/NameTable.h"
#include "renaming/RenamePanel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One folder's files as a command line takes them: those the mask matches,
// each once, in the file list's order. Read when first asked for, and read
// again only when asked for after a re-read was called for, so a walk that
// ends the command does not read the folder once more for nothing.
class ConsolePanel : public IRenamePanel {
public:
    // tellRecovery is told what a recovery found on the way.
    ConsolePanel(std::string folder, std::string mask, std::function<void(const RecoveryReport&)> tellRecovery);

    int Count() const override;
    std::string Item(int i) const override;
    unsigned long long ItemId(int i) const override;
    int ItemIndex() const override { return m_index; }
    void SetItemIndex(int i) override { m_index = i; }
    void Reread() override { m_read = m_filesRead = false; }
    std::string Folder() const override { return m_folder; }
    void TellRecovery(const RecoveryReport& recovery) override;

    // The listed names, in order. Throws EInOutError when the folder cannot be read.
    std::vector<std::string> Names() const;
    // The same without a copy of each: the folder's names, read without
    // being put in order, and the numbers of the listed ones in order. Valid
    // until the panel reads again.
    const NameTable& Files() const;
    const std::vector<std::uint32_t>& Rows() const;
    // The folder's subfolders, as the same read found them (FileListing).
    const NameTable& Subfolders() const;

private:
    void ReadFiles() const;
    void Read() const;

    std::string m_folder;
    std::string m_mask;
    std::function<void(const RecoveryReport&)> m_tellRecovery;
    mutable bool m_filesRead = false;
    mutable bool m_read = false;
    mutable NameTable m_files;
    mutable NameTable m_folders;
    mutable std::vector<std::uint32_t> m_rows;
    int m_index = -1;
};
