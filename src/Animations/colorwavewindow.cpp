#include "Animations/colorwavewindow.h"

#include "ui_colorwavewindow.h"

using pelk::AnimationSettings;
using pelk::ColorWaveSetting;

namespace {

// Both controls also mark the settings as changed (kept in the settings file).
SettingsField markingChange(SettingsField f)
{
    const auto store = f.store;
    f.store = [store](AnimationSettings& s, int v) {
        store(s, v);
        s.colorWaveSetting.isSettingChanged = true;
    };
    return f;
}

} // namespace

ColorWaveWindow::ColorWaveWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent)
    , ui(new Ui::ColorWaveWindow)
{
    ui->setupUi(this);
    using namespace fields;
    const auto rec = &AnimationSettings::colorWaveSetting;
    bindFields({
        markingChange(flag(QStringLiteral("cbox_RandomColor"), rec, &ColorWaveSetting::RandomColor)),
        // The strip is cut from the frame: never wider than the frame.
        markingChange(dependent(QStringLiteral("sld_thicknees"), rec, &ColorWaveSetting::ZoomVal,
                                pelk::ranges::colorWaveZoom,
                                [](const AnimationSettings& s) { return pelk::colorWaveZoomRange(s.width); })),
    });
}

ColorWaveWindow::~ColorWaveWindow()
{
    delete ui;
}
