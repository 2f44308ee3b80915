#include "StatusLine.h"

#include "renaming/RenameTexts.h"
#include "renaming/WalkTally.h"

#include <QEvent>
#include <QFontMetrics>

namespace {

const QString Separator = QStringLiteral(" · ");

// A part that starts with a count ("3 пропустятся: такие имена уже есть")
// may go without what follows its colon; the preview window tells each name's
// reason. Parts that name files or folders keep their words.
bool ShortenPart(QString& part)
{
    if (part.isEmpty() || !part.front().isDigit())
        return false;
    const qsizetype colon = part.indexOf(QStringLiteral(": "));
    if (colon < 0)
        return false;
    part.truncate(colon);
    return true;
}

} // namespace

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

QString StatusLine::FullText() const
{
    return m_state.isEmpty() ? m_hints.join(Separator) : StatusLineText(m_state, m_hints);
}

void StatusLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Show();
}

void StatusLine::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Show();
}

// The whole line where it fits. Else, in turn until it fits: without the
// hints (the menu offers the same); the counted parts without their reasons,
// the last part first; and at last with its middle left out, for a note on
// a long name. The tooltip then holds the whole line.
void StatusLine::Show()
{
    const QString full = FullText();
    const QFontMetrics metrics(font());
    const int room = contentsRect().width() - 2 * indent();
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= room; };
    QString shown = full;
    if (!fits(shown) && !m_state.isEmpty()) {
        QStringList parts = m_state.split(Separator);
        shown = parts.join(Separator);
        for (qsizetype i = parts.size() - 1; i >= 0 && !fits(shown); --i)
            if (ShortenPart(parts[i]))
                shown = parts.join(Separator);
    }
    if (!fits(shown))
        shown = metrics.elidedText(shown, Qt::ElideMiddle, room);
    setText(shown);
    setToolTip(shown == full ? QString() : full);
}
