#include "3DAnimation/projectionangles.h"

#include <cmath>

namespace projectionangles {

namespace {
// Not the exact value of pi: the fields have always shown degrees computed with it.
constexpr double kPi = 3.141592;
} // namespace

float sliderToRadians(int value)
{
    return static_cast<float>(value) / 100.0f;
}

QString degreesText(float radians)
{
    const float scaled = 180.0f * radians;
    return QString::number(static_cast<double>(scaled) / kPi, 'g', 6);
}

int sliderValueForText(const QString& text, int minimum, int maximum)
{
    const float degrees = text.toFloat();
    if (std::isnan(degrees))
        return 0 < minimum ? minimum : (0 > maximum ? maximum : 0);
    const double v = kPi * static_cast<double>(degrees) / 180.0 * 100.0;
    // Clamped before the conversion: a huge value does not fit an int.
    if (v <= minimum)
        return minimum;
    if (v >= maximum)
        return maximum;
    return static_cast<int>(v);
}

} // namespace projectionangles
