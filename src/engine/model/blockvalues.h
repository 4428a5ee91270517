#pragma once

#include <QPoint>
#include <QString>

// The playback values of one timeline block, copied whole at the start of a frame.
struct BlockValues {
    QPoint mpos{0, 0};      // (layer, place in the layer)
    QString path;           // "-1" for an empty block
    double beginTime = 0.0; // seconds
    double endTime = -1.0;  // seconds
    double speed = 1.0;
    int Contrast = 0;
    int AppendedR = 0;
    int AppendedG = 0;
    int AppendedB = 0;
    int AppendedW = 0;
    bool whiteChannelState = false;
};
