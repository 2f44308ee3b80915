#include "StatusLine.h"

#include "renaming/RenameTexts.h"
#include "renaming/WalkTally.h"

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(4);
}

void StatusLine::WalkProgress(const WalkTally& tally)
{
    m_state = WalkProgressText(tally);
    m_hints = QStringList{StopHintText()};
    m_outcomeLast = false;
    Show();
}

// What the user can do next is added by the window, which knows the history.
void StatusLine::WalkFinished(const WalkTally& tally)
{
    m_state = WalkOutcomeText(tally);
    m_hints.clear();
    m_outcomeLast = true;
    Show();
}

void StatusLine::SetHints(const QStringList& hints)
{
    m_hints = hints;
    m_outcomeLast = false;
    Show();
}

void StatusLine::ShowState(const QString& state)
{
    m_state = state;
    m_hints.clear();
    m_outcomeLast = false;
    Show();
}

void StatusLine::AddNote(const QString& note)
{
    m_state = m_outcomeLast && !m_state.isEmpty() ? StatusLineText(m_state, {note}) : note;
    m_outcomeLast = false;
    Show();
}

void StatusLine::ShowPreview(const QString& summary)
{
    m_state = summary;
    m_outcomeLast = false;
    Show();
}

void StatusLine::Show()
{
    setText(m_state.isEmpty() ? m_hints.join(QStringLiteral(" · ")) : StatusLineText(m_state, m_hints));
}
