#pragma once
#include "renaming/IWalkStatus.h"

#include <QLabel>

// The strip along the bottom of the main window: what the shown page's
// command would do, how far a renaming walk has got while it runs, and how
// it ended afterwards. One line of plain text, never cut off at the edge:
// what does not fit is said shorter (see Show), and then the whole line is
// the tooltip.
class StatusLine : public QLabel, public IWalkStatus {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void WalkProgress(const WalkTally& tally) override;
    void WalkFinished(const WalkTally& tally) override;

    // What the user can do next, after what is shown; kept until the next walk.
    void SetHints(const QStringList& hints);
    // A short note in place of a walk's outcome, without hints.
    void ShowState(const QString& state);
    // What the shown page's command would do now, in place of what was
    // shown; the hints stay, being about the same folder.
    void ShowPreview(const QString& summary);
    // What became of the folder shown (it went away, another shows): added
    // to a walk's outcome that was the last thing shown, else in place of
    // what was said; the hints stay.
    void AddNote(const QString& note);

    // The whole line, as it reads where the strip is wide enough.
    QString FullText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Show();

    QString m_state;
    QStringList m_hints;
    bool m_outcomeLast = false;
};
