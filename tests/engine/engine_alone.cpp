// The engine as a second front end would use it: Qt Core alone, no display.
// Lists a folder in the window's order, lowers its names with the case walk
// and takes the walk back with undo. Prints what it did; exits 1 on the first
// thing that is not as it should be.
#include "name_rules/NameDecoding.h"
#include "platform/FolderPaths.h"
#include "renaming/FolderListing.h"
#include "renaming/IDialogs.h"
#include "renaming/IWalkStatus.h"
#include "renaming/RenamePanel.h"
#include "renaming/RenameSession.h"
#include "renaming/RenameTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

// A folder's files as the window's list shows them (no mask: "*.*").
class FolderPanel : public IRenamePanel {
public:
    explicit FolderPanel(std::string folder) : m_folder(std::move(folder)) { Reread(); }

    int Count() const override { return static_cast<int>(m_order.size()); }
    std::string Item(int i) const override { return std::string(m_files.At(m_order.at(static_cast<std::size_t>(i)))); }
    unsigned long long ItemId(int i) const override { return m_files.Id(m_order.at(static_cast<std::size_t>(i))); }
    int ItemIndex() const override { return m_index; }
    void SetItemIndex(int i) override { m_index = i; }
    void Reread() override
    {
        FileListing listing = ReadFileListing(m_folder);
        m_files = std::move(listing.files);
        std::vector<std::uint32_t> rows(m_files.Size());
        std::iota(rows.begin(), rows.end(), 0u);
        m_order = SortedOrder(m_files, std::move(rows));
    }
    std::string Folder() const override { return m_folder; }
    void TellRecovery(const RecoveryReport&) override {}

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < Count(); ++i)
            names.push_back(Item(i));
        return names;
    }

private:
    std::string m_folder;
    NameTable m_files;
    std::vector<std::uint32_t> m_order;
    int m_index = -1;
};

// Every question answered yes; every message printed.
class YesDialogs : public IDialogs {
public:
    int MessageDlg(const QString& text, TMsgDlgType, TMsgDlgButtons) override
    {
        std::printf("? %s\n", qPrintable(text));
        return mrYes;
    }
    void ShowMessage(const QString& text) override
    {
        std::printf("! %s\n", qPrintable(text));
        ++messages;
    }
    int messages = 0;
};

class PrintedStatus : public IWalkStatus {
public:
    void WalkProgress(const WalkTally&) override {}
    void WalkFinished(const WalkTally& tally) override { std::printf("= %s\n", qPrintable(WalkOutcomeText(tally))); }
};

QString Shown(const std::vector<std::string>& names)
{
    QStringList shown;
    for (const std::string& name : names)
        shown << QString::fromStdString(DisplayNameUtf8(name));
    return shown.join(QStringLiteral(", "));
}

bool Expect(const std::vector<std::string>& got, const std::vector<std::string>& wanted, const char* what)
{
    std::printf("%s: %s\n", what, qPrintable(Shown(got)));
    if (got == wanted)
        return true;
    std::printf("FAIL: %s should be %s\n", what, qPrintable(Shown(wanted)));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.inherits("QGuiApplication")) {
        std::printf("FAIL: a GUI application\n");
        return 1;
    }
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    // A history of its own, in the temporary folder.
    qputenv("XDG_STATE_HOME", QFile::encodeName(tmp.path() + QStringLiteral("/state")));
    const std::string top = QFile::encodeName(tmp.path()).toStdString();
    const std::string folder = top + "/files";
    std::filesystem::create_directory(folder);
    // The window's order: without regard to case, Latin before Cyrillic.
    std::vector<std::string> before = {"a.txt", "b.TXT", "C", "Альфа.DOC"};
    std::vector<std::string> lowered = {"a.txt", "b.txt", "c", "альфа.doc"};
#ifndef _WIN32
    // A name in Windows-1251 bytes ("Отчёт.TXT"), which Windows has no room for.
    before.push_back("\xCE\xF2\xF7\xB8\xF2.TXT");
    lowered.push_back("\xEE\xF2\xF7\xB8\xF2.txt");
#endif
    for (const char* name : {"b.TXT", "Альфа.DOC", "a.txt", "C"}) {
        QFile file(QString::fromStdString(folder) + QLatin1Char('/') + QString::fromUtf8(name));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
    }
#ifndef _WIN32
    // The path's bytes as they are.
    if (!std::ofstream(folder + "/" + before.back()))
        return 1;
#endif

    YesDialogs dialogs;
    PrintedStatus status;
    RenameSession session(dialogs, status);
    session.Start();
    FolderPanel panel(folder);
    if (!Expect(panel.Names(), before, "listed"))
        return 1;

    const CommandEnd renamed = session.Rename(panel, panel, CaseChange([] { return NameCase::Lower; }), true);
    if (!Expect(panel.Names(), lowered, "lowered"))
        return 1;
    if (!renamed.hints || renamed.hints->join(QString()) != UndoHintText()) {
        std::printf("FAIL: the walk should be offered for undo\n");
        return 1;
    }

    session.Undo(panel, panel);
    const bool back = Expect(panel.Names(), before, "taken back");
    // Qt's own removal would leave names that are not UTF-8 behind.
    std::filesystem::remove_all(std::filesystem::path(folder));
    if (!back)
        return 1;
    if (dialogs.messages != 0) {
        std::printf("FAIL: %d messages\n", dialogs.messages);
        return 1;
    }
    std::printf("engine alone: listed, renamed and taken back\n");
    return 0;
}
