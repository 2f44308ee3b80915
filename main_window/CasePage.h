#pragma once
#include "main_window/FilePanel.h"
#include "renaming/NameChange.h"
#include "renaming/RenamePreview.h"

#include <QString>

#include <QList>

#include <functional>
#include <memory>

class QPushButton;
class QStyle;
class QTabWidget;
class QToolButton;
class QWidget;
class TRadioGroup;

// Page "Общее": the case mode (RadioGroup1), a folder and file panel
// (Panel2), the run button (BitBtn1) and the About box's button
// (SpeedButton1), on Panel3.
class CasePage {
public:
    // Adds the page to notebook; group captions are drawn with captionStyle.
    CasePage(QTabWidget* notebook, QStyle* captionStyle);
    ~CasePage();

    FilePanel& Panel() const { return *m_panel; }
    // The chosen case mode, read when a command asks.
    NameChange Change() const;
    QPushButton* RunButton() const { return m_run; }
    QToolButton* HelpButton() const { return m_help; }
    // The item of the chosen mode: where the window's focus starts.
    QWidget* ChosenMode() const;
    // The keyboard order: the modes, the panel, the run button.
    QList<QWidget*> TabOrder() const;

    // What the run button would make of the listed names now.
    RenamePreview Preview() const;
    // The folder and the mode, above the preview.
    QString PreviewHeading() const;
    // changed is called when another mode is chosen or the list is filled again.
    void FollowChanges(const std::function<void()>& changed);

private:
    TRadioGroup* m_modes;
    std::unique_ptr<FilePanel> m_panel;
    QPushButton* m_run;
    QToolButton* m_help;
};
