#pragma once
#include "renaming/PlatformFileServices.h"
#include "renaming/WalkState.h"
#include "tests/renaming/ScriptedDialogs.h"
#include "tests/renaming/TestFolder.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

// What every command test starts from: a fresh real folder, no queued dialog
// answers, the real file services and an idle walk state.
class RenamingFixture : public QObject {
protected:
    // From init(): false when no temporary folder could be made.
    bool Begin()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        if (!m_tmp->isValid())
            return false;
        m_folder = m_tmp->path().toStdString();
        m_dialogs = ScriptedDialogs();
        return true;
    }

    // A path of the test folder as messages show it: with "\" on Windows.
    static QString Shown(QString path)
    {
#ifdef _WIN32
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
#endif
        return path;
    }

    // From cleanup(): Qt's own removal would leave names that are not UTF-8 behind.
    void End() { EmptyFolder(m_folder); }

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::string m_folder;
    ScriptedDialogs m_dialogs;
    PlatformFileServices m_files;
    WalkState m_state;
};
