/*
 * Keeps a state text and a list of hints, and rebuilds the label from both after each change.
 * Setting a new state replaces or clears the hints, so hints that should follow an outcome have to
 * be set after it.
 */
#include "StatusLine.h"

#include "renaming/RenameTexts.h"
#include "renaming/WalkTally.h"

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    // Otherwise Qt would guess the format and could render markup-like text as rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(4);
}

void StatusLine::WalkProgress(const WalkTally& tally)
{
    state_ = WalkProgressText(tally);
    hints_ = QStringList{StopHintText()};
    Show();
}

// What the user can do next is added by the window, which knows the history.
void StatusLine::WalkFinished(const WalkTally& tally)
{
    state_ = WalkOutcomeText(tally);
    hints_.clear();
    Show();
}

void StatusLine::SetHints(const QStringList& hints)
{
    hints_ = hints;
    Show();
}

void StatusLine::ShowState(const QString& state)
{
    state_ = state;
    hints_.clear();
    Show();
}

void StatusLine::Show()
{
    setText(state_.isEmpty() ? hints_.join(QStringLiteral(" · ")) : StatusLineText(state_, hints_));
}
