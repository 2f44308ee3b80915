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
        tmp_ = std::make_unique<QTemporaryDir>();
        if (!tmp_->isValid())
            return false;
        folder_ = tmp_->path().toStdString();
        dialogs_ = ScriptedDialogs();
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
    void End() { EmptyFolder(folder_); }

    std::unique_ptr<QTemporaryDir> tmp_;
    std::string folder_;
    ScriptedDialogs dialogs_;
    PlatformFileServices files_;
    WalkState state_;
};
