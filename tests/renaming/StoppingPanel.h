#pragma once
#include "renaming/WalkState.h"
#include "tests/renaming/FakePanel.h"

#include <string>

// Escape, as it were, when the row given is highlighted.
class StoppingPanel : public FakePanel {
public:
    StoppingPanel(const std::string& folder, WalkState& state, int row) : FakePanel(folder), m_state(state), m_row(row) {}
    void SetItemIndex(int i) override
    {
        FakePanel::SetItemIndex(i);
        if (i == m_row)
            m_state.RequestStop();
    }

private:
    WalkState& m_state;
    int m_row;
};
