#pragma once
#include "platform/StateFiles.h"
#include "renaming/RenamePlan.h"

#include <memory>
#include <string>

class QThread;

// A plan's text written durably to the history on a thread of its own, so
// that a command over several folders flushes the plan of the next folder
// to the disk while it walks this one. Made by RenameHistory::StartRecordText
// and ended by RenameHistory::FinishRecord; until then the plan may or may
// not be under its name. Going away, it waits for the writing to end.
class PlanWriting {
public:
    PlanWriting(std::string sub, std::string name, RenamePlan head, std::string text);
    ~PlanWriting();
    PlanWriting(const PlanWriting&) = delete;
    PlanWriting& operator=(const PlanWriting&) = delete;

    const std::string& Name() const { return m_name; }
    // The plan without its moves.
    const RenamePlan& Head() const { return m_head; }
    // Waits for the writing: whether the plan is under its name, flushed to
    // the disk, and locked (its lock moved into lock, when one is given).
    bool Wait(StateFiles::Lock* lock);

private:
    void Write();

    const std::string m_sub;
    const std::string m_name;
    const RenamePlan m_head;
    std::string m_text;
    StateFiles::Lock m_lock;
    bool m_written = false;
    bool m_done = false; // the thread ran to its end
    std::unique_ptr<QThread> m_thread;
};
