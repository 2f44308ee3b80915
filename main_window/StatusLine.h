#pragma once
#include "IWalkStatus.h"

#include <QLabel>

// The strip along the bottom of the main window: how far a renaming walk has
// got while it runs, and how it ended afterwards. One line of plain text.
class StatusLine : public QLabel, public IWalkStatus {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void WalkProgress(const WalkTally& tally) override;
    void WalkFinished(const WalkTally& tally) override;
};
