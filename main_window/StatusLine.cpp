#include "StatusLine.h"

#include "RenameTexts.h"
#include "WalkTally.h"

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(4);
}

void StatusLine::WalkProgress(const WalkTally& tally)
{
    setText(StatusLineText(WalkProgressText(tally), {StopHintText()}));
}

void StatusLine::WalkFinished(const WalkTally& tally)
{
    // What the user can do next goes after the outcome.
    const QStringList hints;
    setText(StatusLineText(WalkOutcomeText(tally), hints));
}
