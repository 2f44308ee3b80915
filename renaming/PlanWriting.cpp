/*
 * Runs one durable write on a thread that the constructor starts; the text, the lock and the
 * result are that thread's until Wait has joined it.
 */
#include "PlanWriting.h"

#include <QThread>

#include <utility>

PlanWriting::PlanWriting(std::string sub, std::string name, RenamePlan head, std::string text)
    : m_sub(std::move(sub)), m_name(std::move(name)), m_head(std::move(head)), m_text(std::move(text))
{
    m_thread.reset(QThread::create([this] { Write(); }));
    m_thread->start();
}

PlanWriting::~PlanWriting()
{
    Wait(nullptr);
}

void PlanWriting::Write()
{
    m_written = StateFiles::WriteDurably(m_sub, m_name, m_text, &m_lock);
    m_text = std::string();
    m_done = true;
}

bool PlanWriting::Wait(StateFiles::Lock* lock)
{
    // The thread is dropped after the first wait, so a later one, such as the destructor's, just
    // gives the result again.
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
        // A thread the system would not start leaves the writing to this one.
        if (!m_done)
            Write();
    }
    if (lock && m_lock.Held())
        *lock = std::move(m_lock);
    return m_written;
}
