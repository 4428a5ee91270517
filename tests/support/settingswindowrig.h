#pragma once
// A settings window of one animation kind, shown, with the real preview thread
// of that kind drawing; and the table-driven check the settings-window tests
// share: drive a control with QTest events, then check what reached the record,
// that the control shows what was stored, and what the preview drew next.

#include "Animations/animationsettingswindow.h"
#include "Animations/settingswindowfactory.h"
#include "previewrig.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

namespace previewtest {

// A value of the record as a number.
using Read = std::function<double(const pelk::AnimationSettings&)>;
// What the preview drew after the change: empty when right, else what is wrong.
using Drawn = std::function<QString(const cv::Mat& frame, const pelk::AnimationDynamicParams& state)>;
// An edit of the record before the window shows it.
using Prepare = std::function<void(pelk::AnimationSettings&)>;

} // namespace previewtest

Q_DECLARE_METATYPE(previewtest::Read)
Q_DECLARE_METATYPE(previewtest::Drawn)
Q_DECLARE_METATYPE(previewtest::Prepare)

namespace previewtest {

struct SettingsRig {
    PelkCore pelkcore;
    std::unique_ptr<PreviewRig> preview;
    std::unique_ptr<AnimationSettingsWindow> window;

    // prepare edits the record before the window shows it and the preview starts.
    explicit SettingsRig(pelk::VideoAnimationType kind,
                         const std::function<void(pelk::AnimationSettings&)>& prepare = {}, int width = 120,
                         int height = 90)
    {
        preview = std::make_unique<PreviewRig>(&pelkcore, kind, width, height);
        if (prepare)
            pelkcore.editAnimationSettings(prepare);
        window.reset(SettingsWindowFactory::create(kind, &pelkcore));
        window->updateValues();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("settings window not exposed");
        preview->start();
        preview->waitFrames(1);
    }
    ~SettingsRig()
    {
        window.reset();
        preview.reset();
    }

    template <class T = QWidget>
    T* find(const QString& name) const
    {
        T* w = window->findChild<T*>(name);
        if (!w)
            qWarning("no control %s", qPrintable(name));
        return w;
    }

    // "click" clicks a check box; a slider moves to the number; a spin box or a
    // line edit gets the text typed over its own (then Return for a spin box).
    void drive(const QString& control, const QString& input)
    {
        QWidget* w = find(control);
        if (auto* check = qobject_cast<QCheckBox*>(w))
            click(check);
        else if (auto* slider = qobject_cast<QAbstractSlider*>(w))
            slideTo(slider, input.toInt());
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            typeAndFinish(spin, input);
        else
            typeInto(w, input);
    }

    // The control's value as it shows it, and the field's value for the
    // control as stored; equal when the window shows what it stored.
    QPair<QString, QString> shownAndStored(const QString& control) const
    {
        for (const SettingsField& f : window->fields()) {
            if (f.control != control)
                continue;
            QWidget* w = find(control);
            const auto& s = pelkcore.animationSettings;
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                return {edit->text(), f.showText ? f.showText(s) : QString::number(f.show(s))};
            if (!f.show)
                return {};
            const QString stored = QString::number(f.show(s));
            if (auto* check = qobject_cast<QCheckBox*>(w))
                return {QString::number(check->isChecked() ? 1 : 0), stored};
            if (auto* spin = qobject_cast<QSpinBox*>(w))
                return {QString::number(spin->value()), stored};
            if (auto* slider = qobject_cast<QAbstractSlider*>(w))
                return {QString::number(slider->value()), stored};
        }
        return {};
    }

    // The shared check of one table row.
    void checkRow(const QString& control, const QString& input, const Read& read, double expected,
                  const Drawn& drawn)
    {
        drive(control, input);
        QCOMPARE(read(pelkcore.animationSettings), expected);
        const auto [shown, stored] = shownAndStored(control);
        QCOMPARE(shown, stored);
        if (!drawn)
            return;
        // A frame drawn wholly after the change; then the state and the frame of one step.
        QVERIFY(preview->waitFrames(6));
        preview->stop();
        const QString fault = preview->inspectState(
            [&](const pelk::AnimationDynamicParams& d) { return drawn(preview->lastFrame(), d); });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

// The columns of a settings-window table: the kind, the control, what is typed
// or done to it, the record value it must reach and what the preview must draw.
// withPrepare adds a second column: an edit of the record before the window shows it.
inline void addRowColumns(bool withPrepare = false)
{
    QTest::addColumn<int>("kind");
    if (withPrepare)
        QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("input");
    QTest::addColumn<Read>("read");
    QTest::addColumn<double>("expected");
    QTest::addColumn<Drawn>("drawn");
}

// One row of such a table, on a new window and preview; common edits the record first.
inline void checkTableRow(bool withPrepare = false, const Prepare& common = {})
{
    QFETCH(int, kind);
    QFETCH(QString, control);
    QFETCH(QString, input);
    QFETCH(Read, read);
    QFETCH(double, expected);
    QFETCH(Drawn, drawn);
    const Prepare own = withPrepare ? *static_cast<Prepare*>(QTest::qData("prepare", qMetaTypeId<Prepare>())) : Prepare();
    SettingsRig rig(pelk::VideoAnimationType(kind), [&](pelk::AnimationSettings& s) {
        if (common)
            common(s);
        if (own)
            own(s);
    });
    rig.checkRow(control, input, read, expected, drawn);
}

// Pixels of frame equal to the colour (red, green, blue).
inline int pixelsOf(const cv::Mat& frame, const QColor& c)
{
    cv::Mat hits;
    const cv::Scalar bgr(c.blue(), c.green(), c.red());
    cv::inRange(frame, bgr, bgr, hits);
    return cv::countNonZero(hits);
}

inline QString expect(bool ok, const QString& what)
{
    return ok ? QString() : what;
}

} // namespace previewtest
