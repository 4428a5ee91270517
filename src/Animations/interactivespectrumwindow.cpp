/*
 * Binds the interactive spectrum's controls to interSettings. The bar-width and band-count fields
 * are built by hand, because their stores keep every bar inside the animation's width. Both set
 * writeBack. A new band count also resets the bar width, so its after hook rewrites the bar-width
 * box from the stored record. The direction, gain and two percent sliders are plain integer or
 * scaled bindings.
 */
#include "interactivespectrumwindow.h"

#include "engine/model/pelkcore.h"
#include "ui_interactivespectrumwindow.h"

namespace {

using InterSettings = pelk::AnimationSettings;

// The typed bar width, or the widest that lets every band fit the animation's width.
int fittedBarWidth(const InterSettings& s, int typed)
{
    namespace r = pelk::ranges;
    // The stored count is clamped again before it is used as a divisor.
    const int bands = r::interBandCount.clamp(s.interSettings.numbOfBand);
    int width = typed;
    // A zero or negative width becomes 5. A width whose bands would overrun s.width becomes the
    // even share. For example, width 800, 64 bands and typed 20 give 1280 > 800, so 12. The 64-bit
    // product keeps a huge typed value from overflowing.
    if (typed <= 0)
        width = 5;
    else if (qint64(typed) * bands > s.width)
        width = s.width / bands;
    // The final clamp applies to every branch, the fitted width included.
    return r::interBandWidth.clamp(width);
}

} // namespace

InteractiveSpectrumWindow::InteractiveSpectrumWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent), ui(new Ui::InteractiveSpectrumWindow)
{
    ui->setupUi(this);
    using S = pelk::AnimationSettings;
    using R = pelk::InteractiveSpectrumSetting;
    namespace r = pelk::ranges;

    SettingsField barWidth;
    barWidth.control = QStringLiteral("txt_BarWidth");
    barWidth.show = [](const S& s) { return s.interSettings.bandWidth; };
    barWidth.store = [](S& s, int typed) { s.interSettings.bandWidth = fittedBarWidth(s, typed); };
    barWidth.writeBack = true;

    // Above 256: 256; 0, negatives, non-numbers and an empty box: 4. The bar
    // width becomes the widest that fits.
    SettingsField bands;
    bands.control = QStringLiteral("txt_NumbOfBand");
    bands.show = [](const S& s) { return s.interSettings.numbOfBand; };
    bands.store = [](S& s, int typed) {
        s.interSettings.numbOfBand = typed <= 0 ? 4 : r::interBandCount.clamp(typed);
        // The width is reset to the even share whatever it was, for example 800 / 4 = 200, then
        // clamped to the bar-width range.
        s.interSettings.bandWidth = r::interBandWidth.clamp(s.width / s.interSettings.numbOfBand);
    };
    bands.writeBack = true;
    // The store changed bandWidth as well, so without this the bar-width box would keep showing
    // the old width.
    bands.after = [this](int) { ui->txt_BarWidth->setText(QString::number(this->pelkcore->animationSettings.interSettings.bandWidth)); };

    // Both percent sliders bind a double member of interSettings with a factor of 1.0 and the
    // shared percent range.
    auto percent = [](const char* name, double R::*member) {
        return fields::scaled(QString::fromLatin1(name), &S::interSettings, member, 1.0, r::interPercent);
    };
    bindFields({
        barWidth,
        bands,
        fields::integer(QStringLiteral("cbox_Direction"), &S::interSettings, &R::direction, r::interDirection),
        percent("sld_PeakPoint", &R::peakPercent),
        percent("sld_MidPoint", &R::midPercent),
        fields::integer(QStringLiteral("sboxGain"), &S::interSettings, &R::gainFactor, r::interGain),
    });
}

InteractiveSpectrumWindow::~InteractiveSpectrumWindow()
{
    delete ui;
}
