/*
 * Keeps a snapshot of a real folder for tests to use as the panel's list. Fill() builds rows and
 * puts the selection on the first one; reading items and selecting then work on rows alone, so a
 * file made or renamed on disk stays unseen until Reread(), SetFolder() or SetMask() fills again.
 * Selections, rereads and recovery reports are also recorded in public fields for a test to
 * compare.
 */
#include "FakePanel.h"

#include "name_rules/MaskMatch.h"
#include "platform/PlatformErrors.h"
#include "tests/renaming/TestFolder.h"

#include <QString>
#include <algorithm>
#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

FakePanel::FakePanel(const std::string& folder, const std::string& mask)
    : m_folder(folder), m_mask(mask)
{
    Fill();
}

int FakePanel::Count() const
{
    return int(rows.size());
}

std::string FakePanel::Item(int i) const
{
    if (i < 0 || i >= Count())
        throw EListError(i);
    return rows[std::size_t(i)];
}

int FakePanel::ItemIndex() const
{
    return m_itemIndex;
}

void FakePanel::SetItemIndex(int i)
{
    // Recorded before the range check, so a test also sees requests that select nothing: with
    // three rows, 3 is kept here while the selection becomes -1.
    highlights.push_back(i);
    m_itemIndex = (i >= 0 && i < Count()) ? i : -1;
}

void FakePanel::Reread()
{
    ++rereads;
    Fill();
}

std::string FakePanel::Folder() const
{
    return m_folder;
}

void FakePanel::SetFolder(const std::string& folder)
{
    m_folder = folder;
    Fill();
}

void FakePanel::SetMask(const std::string& mask)
{
    m_mask = mask;
    Fill();
}

void FakePanel::Fill()
{
    rows.clear();
#ifdef _WIN32
    std::vector<std::string> names;
    for (const std::string& name : FileNames(m_folder))
        if (name[0] != '.')
            names.push_back(name);
#else
    DIR* dir = opendir(m_folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        struct stat st {};
        // Flag 0 makes fstatat follow symlinks: a link to a regular file is listed, a dangling one
        // is skipped.
        if (name[0] == '.' || fstatat(dirfd(dir), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        names.push_back(name);
    }
    closedir(dir);
#endif
    // Going part by part keeps doubles: with the parts *.txt and a*, a.txt is added twice.
    for (const std::string& part : SplitMask(m_mask))
        for (const std::string& name : names)
            if (MatchMaskPart(name, part))
                rows.push_back(name);
    // Being stable, the sort leaves names that differ only in case in the order they were added.
    std::stable_sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    m_itemIndex = rows.empty() ? -1 : 0;
}

void FakePanel::TellRecovery(const RecoveryReport& recovery)
{
    damagedJournals.insert(damagedJournals.end(), recovery.damagedJournals.begin(), recovery.damagedJournals.end());
    unfinished.insert(unfinished.end(), recovery.unfinished.begin(), recovery.unfinished.end());
    landedAside.insert(landedAside.end(), recovery.landedAside.begin(), recovery.landedAside.end());
}
