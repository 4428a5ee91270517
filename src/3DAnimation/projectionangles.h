#pragma once
// The angle controls of the 3-D window: a slider holds an angle in hundredths of
// a radian, its field the same angle in degrees. GL- and widget-free.

#include <QString>

namespace projectionangles {

// Slider value (hundredths of a radian) to radians.
float sliderToRadians(int value);
// The field's text for an angle in radians: degrees, six significant digits.
QString degreesText(float radians);
// The slider value for a typed field text in degrees, truncated toward zero and
// kept within the slider's range. Text that is not a number gives 0.
int sliderValueForText(const QString& text, int minimum = -1000, int maximum = 1000);

} // namespace projectionangles
