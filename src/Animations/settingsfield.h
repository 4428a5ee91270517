#pragma once
// One setting edited by a control of an animation settings window: how the
// control shows the field, and the validated setter that stores the control's
// value. A settings window is its form plus a table of these
// (AnimationSettingsWindow). The ranges are those of animationsettingsranges.h,
// so a window can store nothing the file reader would have to repair.

#include "engine/drawing/animationsettingsranges.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

struct SettingsField {
    using Settings = pelk::AnimationSettings;

    // Object name of the control: a spin box, slider, check box, combo box or line edit.
    QString control;
    // The control's integer for the record (a scaled field rounded toward zero).
    std::function<int(const Settings&)> show;
    // The validated setter: stores the control's integer, repaired or refused.
    std::function<void(Settings&, int)> store;
    // Range given to a spin box or slider; none keeps the form's.
    std::optional<pelk::IntRange> controlRange;

    // Line edits only. A text that is not a number reads as 0; an empty text
    // reads as whenEmpty when set.
    std::optional<int> whenEmpty;
    // The box shows the stored number when the setter corrected the typed one.
    bool writeBack = false;
    // Line edits holding text rather than a number.
    std::function<QString(const Settings&)> showText;
    std::function<void(Settings&, const QString&)> storeText;

    // Spin boxes and sliders show the stored value when the setter clamped or
    // refused the one sent; not when show() only approximates the field (a
    // scaled real), where the control's own value is the closer one.
    bool showIsExact = true;

    // Spin boxes whose setter may refuse a value (the bounds of a pair): the
    // box stores once editing ends, not on every keystroke, so that a refused
    // partial number does not reset the box while it is being typed.
    bool storeWhenEditingEnds = false;

    // Runs on the GUI thread after a store, outside the settings lock (for
    // work on the running state, such as recolouring existing particles). A
    // field may have this alone (no store): then it does the whole store, for
    // edits that go beyond one field (PreviewExclusion).
    std::function<void(int value)> after;
    // Runs before a reload sets the control (a control range that follows
    // another field of the record).
    std::function<void()> beforeReload;
};

namespace fields {

// The speed sliders' steps (speedSteps).
inline double speedOfStep(int step)
{
    return step <= 10 ? step / 10.0 : (step - 10) * 2.0;
}
inline int speedStep(double speed)
{
    if (!(speed > 0))
        return 1;
    return int(std::trunc(speed <= 1.0 ? 10 * speed : 10 + std::min(speed, 100.0) / 2));
}

// What a setter does with a value outside its range.
enum class OutOfRange { Clamp, Keep };

// An integer field held in range.
template <class R, class T>
SettingsField integer(const QString& control, R pelk::AnimationSettings::*record, T R::*member,
                      pelk::IntRange range, OutOfRange rule = OutOfRange::Clamp)
{
    SettingsField f;
    f.control = control;
    f.controlRange = range;
    f.show = [=](const pelk::AnimationSettings& s) { return int((s.*record).*member); };
    f.store = [=](pelk::AnimationSettings& s, int v) {
        if (range.contains(v))
            (s.*record).*member = T(v);
        else if (rule == OutOfRange::Clamp)
            (s.*record).*member = T(range.clamp(v));
    };
    return f;
}

// An integer field whose range depends on the rest of the record.
template <class R, class T>
SettingsField dependent(const QString& control, R pelk::AnimationSettings::*record, T R::*member,
                        pelk::IntRange controlRange,
                        std::function<pelk::IntRange(const pelk::AnimationSettings&)> range)
{
    SettingsField f;
    f.control = control;
    f.controlRange = controlRange;
    f.show = [=](const pelk::AnimationSettings& s) { return int((s.*record).*member); };
    f.store = [=](pelk::AnimationSettings& s, int v) { (s.*record).*member = T(range(s).clamp(v)); };
    return f;
}

// A real field stored as control value / divisor, held in range; shown as
// field x divisor rounded toward zero.
template <class R, class T>
SettingsField scaled(const QString& control, R pelk::AnimationSettings::*record, T R::*member, double divisor,
                     pelk::RealRange range)
{
    SettingsField f;
    f.control = control;
    f.controlRange = pelk::IntRange{int(std::lround(range.lo * divisor)), int(std::lround(range.hi * divisor))};
    f.showIsExact = false;
    f.show = [=](const pelk::AnimationSettings& s) { return int(std::trunc(double((s.*record).*member) * divisor)); };
    f.store = [=](pelk::AnimationSettings& s, int v) { (s.*record).*member = T(range.clamp(v / divisor)); };
    return f;
}

// A check box.
template <class R>
SettingsField flag(const QString& control, R pelk::AnimationSettings::*record, bool R::*member)
{
    SettingsField f;
    f.control = control;
    f.show = [=](const pelk::AnimationSettings& s) { return (s.*record).*member ? 1 : 0; };
    f.store = [=](pelk::AnimationSettings& s, int v) { (s.*record).*member = v != 0; };
    return f;
}

// A combo box whose index i selects values[i]; other indexes are refused.
template <class R, class T>
SettingsField choice(const QString& control, R pelk::AnimationSettings::*record, T R::*member, QList<T> values)
{
    SettingsField f;
    f.control = control;
    f.show = [=](const pelk::AnimationSettings& s) { return std::max<int>(0, int(values.indexOf((s.*record).*member))); };
    f.store = [=](pelk::AnimationSettings& s, int i) {
        if (i >= 0 && i < values.size())
            (s.*record).*member = values[i];
    };
    return f;
}

// One bound of a lower/upper pair. A new bound outside range, or one that would
// not keep lower below upper (or at most upper when inclusive), is refused and
// the old value kept.
template <class R>
SettingsField lowerBound(const QString& control, R pelk::AnimationSettings::*record, int R::*lower,
                         int R::*upper, pelk::IntRange range, bool inclusive = false)
{
    SettingsField f = integer(control, record, lower, range, OutOfRange::Keep);
    f.storeWhenEditingEnds = true;
    f.store = [=](pelk::AnimationSettings& s, int v) {
        R& r = s.*record;
        if (range.contains(v) && (inclusive ? v <= r.*upper : v < r.*upper))
            r.*lower = v;
    };
    return f;
}

template <class R>
SettingsField upperBound(const QString& control, R pelk::AnimationSettings::*record, int R::*lower,
                         int R::*upper, pelk::IntRange range, bool inclusive = false)
{
    SettingsField f = integer(control, record, upper, range, OutOfRange::Keep);
    f.storeWhenEditingEnds = true;
    f.store = [=](pelk::AnimationSettings& s, int v) {
        R& r = s.*record;
        if (range.contains(v) && (inclusive ? v >= r.*lower : v > r.*lower))
            r.*upper = v;
    };
    return f;
}

// A speed slider of 1..20: 1..10 give value / 10 (0.1 to 1.0), 11..20 give
// (value - 10) x 2 (2 to 20); held in range. Shown by the inverse, rounded toward zero.
template <class R>
SettingsField speedSteps(const QString& control, R pelk::AnimationSettings::*record, double R::*member,
                         pelk::RealRange range)
{
    SettingsField f;
    f.control = control;
    f.controlRange = pelk::IntRange{1, 20};
    f.showIsExact = false;
    f.show = [=](const pelk::AnimationSettings& s) { return speedStep((s.*record).*member); };
    f.store = [=](pelk::AnimationSettings& s, int v) { (s.*record).*member = range.clamp(speedOfStep(v)); };
    return f;
}

// A line edit holding text; an empty text stores whenEmpty.
template <class R>
SettingsField text(const QString& control, R pelk::AnimationSettings::*record, QString R::*member,
                   const QString& whenEmpty)
{
    SettingsField f;
    f.control = control;
    f.showText = [=](const pelk::AnimationSettings& s) { return (s.*record).*member; };
    f.storeText = [=](pelk::AnimationSettings& s, const QString& t) {
        (s.*record).*member = t.isEmpty() ? whenEmpty : t;
    };
    return f;
}

} // namespace fields
