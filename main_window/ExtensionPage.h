#pragma once
#include "main_window/FilePanel.h"
#include "renaming/NameChange.h"
#include "renaming/RenamePreview.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QEvent;
class QLineEdit;
class QPushButton;
class QStyle;
class QTabWidget;
class QToolButton;
class QWidget;

// Page "Расширения": the file mask (EditFExt) and new extension (EditExt)
// in GroupBox3, a folder and file panel (Panel7), the run button (BitBtn2)
// and the About box's button (SpeedButton2), on Panel6.
// The mask edit and the filter selector hand the yellow to each other: the
// one the mask is typed in now is yellow. While the mask edit holds the
// focus, what is typed there is the file list's mask; a filter picked
// otherwise shows in the edit.
class ExtensionPage : public QObject {
    Q_OBJECT
public:
    // Adds the page to notebook; group captions are drawn with captionStyle.
    ExtensionPage(QTabWidget* notebook, QStyle* captionStyle);
    ~ExtensionPage() override;

    FilePanel& Panel() const { return *m_panel; }
    // The new extension as typed, read when a command asks.
    NameChange Change() const;
    QPushButton* RunButton() const { return m_run; }
    QToolButton* HelpButton() const { return m_help; }
    // The keyboard order: the panel, the run button, the new extension, the mask.
    QList<QWidget*> TabOrder() const;

    // What the run button would make of the listed names now, the files in
    // the way asked of the folder as the walk asks.
    RenamePreview Preview() const;
    // The folder, the mask and the new extension, above the preview.
    QString PreviewHeading() const;
    // changed is called when the new extension is edited (once the typing
    // pauses for TypingPauseMs) or the list is filled again (another folder,
    // mask or filter, or changes on disk).
    void FollowChanges(const std::function<void()>& changed);
    static constexpr int TypingPauseMs = 150;

    // Whether the mask edit holds the focus as far as the page is concerned:
    // from entering it until the focus moves to another control of the window.
    bool MaskFocused() const { return m_maskFocused; }
    // The filter selector's pick: shown in the mask edit unless the mask is
    // being typed there.
    void FilterChanged();

protected:
    // The edits' entering and leaving.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MaskEntered();
    void MaskLeft();
    void MaskChanged();
    void ExtensionLeft();

    QLineEdit* m_mask;
    QLineEdit* m_extension;
    std::unique_ptr<FilePanel> m_panel;
    QPushButton* m_run;
    QToolButton* m_help;
    bool m_maskFocused = false;
};
