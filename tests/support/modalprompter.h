#pragma once
// A recording prompter that answers as a modal box does: its own event loop runs until
// it is closed, so what the queue delivers meanwhile runs inside it. Counts how deep
// boxes were opened in boxes.

#include "recordingprompter.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

class ModalPrompter : public RecordingPrompter {
public:
    void showMessage(const QString& text) override
    {
        RecordingPrompter::showMessage(text);
        maxDepth = std::max(maxDepth, ++depth);
        QEventLoop loop;
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
        --depth;
    }
    int depth = 0;
    int maxDepth = 0;
};
