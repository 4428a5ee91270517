#pragma once
// Settings of the procedural animations (being completed).
#include <QColor>
#include <QString>
#include <QVector>
namespace pelk {
enum VideoAnimationType : int { None = 0, Camera = 27 };
struct AnimationSettings {
    bool inverse = false;
    bool hideBackground = false;
    int dirAngle = 0;
    int width = 800;
    int height = 600;
    int delay = 25;
};
} // namespace pelk
