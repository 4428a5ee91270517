/*
 * Geometry and colour helpers of the patch canvas: a bounding-box centre, the LED drawing radius,
 * brightened picture channels, and a bounds check of a fixture triple against the device list.
 */
#include "engine/model/canvasrecords.h"

#include <algorithm>

namespace canvasgeom {

QPoint findCenter(const QList<QPoint>& points)
{
    if (points.isEmpty())
        return QPoint(0, 0);

    // The two scans are independent, so the x and y extremes may come from different points.
    const auto [minX, maxX] = std::minmax_element(points.cbegin(), points.cend(),
                                                  [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
    const auto [minY, maxY] = std::minmax_element(points.cbegin(), points.cend(),
                                                  [](const QPoint& a, const QPoint& b) { return a.y() < b.y(); });
    // 64-bit sums: the halves of two ints always fit back into an int.
    return QPoint(int((qint64(minX->x()) + maxX->x()) / 2), int((qint64(minY->y()) + maxY->y()) / 2));
}

int getRadius(int pointSpacing)
{
    return pointSpacing == 1 ? 1 : pointSpacing / 2;
}

int brightenChannel(int value, int brightness, bool locked)
{
    // Example: value 100 with brightness 255 gives factor 2 and 200. Brightness -255 gives 0,
    // which is raised to 1 when locked.
    const float factor = 1.0f + float(brightness) / 255.0f;
    const int shown = int(float(value) * factor);
    return std::clamp(shown, locked ? 1 : 0, 255);
}

bool namesFixture(const QVector<pelk::Device>& devices, const std::tuple<int, int, int>& fixture)
{
    const auto [d, u, f] = fixture;
    // Each index is checked against its own level before the next level is read, so a bad device
    // index never reaches the universe lookup.
    if (d < 0 || d >= devices.size())
        return false;
    const auto& universes = devices[d].universe;
    if (u < 0 || u >= universes.size())
        return false;
    return f >= 0 && f < universes[u].fixtures.size();
}

} // namespace canvasgeom
