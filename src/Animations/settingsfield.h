#pragma once
// One setting edited by a control of an animation settings window: how the
// control shows the field, and the validated setter that stores the control's
// value. A settings window is its form plus a table of these
// (AnimationSettingsWindow). The ranges are those of animationsettingsranges.h,
// so a window can store nothing the file reader would have to repair.

#include "animationsettingsranges.h"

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

    // Runs on the GUI thread after a store, outside the settings lock (for
    // work on the running state, such as recolouring existing particles).
    std::function<void(int value)> after;
    // Runs before a reload sets the control (a control range that follows
    // another field of the record).
    std::function<void()> beforeReload;
};

namespace fields {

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
    f.store = [=](pelk::AnimationSettings& s, int v) {
        R& r = s.*record;
        if (range.contains(v) && (inclusive ? v >= r.*lower : v > r.*lower))
            r.*upper = v;
    };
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
