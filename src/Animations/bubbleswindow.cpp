/*
 * Builds the bubbles settings window. Each field stores into the bubbleSetting record, and the
 * colour, velocity and radius fields' after hooks then rewrite every running bubble through the
 * exclusion, reading the stored settings. Velocity and radius are each redrawn per bubble from
 * their lower and upper bounds, so editing either bound reshuffles all bubbles.
 */
#include "Animations/bubbleswindow.h"

#include "Animations/particleedits.h"
#include "ui_bubbleswindow.h"

using pelk::AnimationDynamicParams;
using pelk::AnimationSettings;
using pelk::BubblesSetting;

BubblesWindow::BubblesWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent)
    , ui(new Ui::BubblesWindow)
{
    ui->setupUi(this);
    using namespace fields;
    namespace r = pelk::ranges;
    const auto rec = &AnimationSettings::bubbleSetting;
    using particleedits::eachParticle;
    const auto newVelocity = eachParticle<pelk::Bubble>(&exclusion, &AnimationDynamicParams::bubbles,
                                                        [](const AnimationSettings& s, pelk::Bubble& b) {
        // A bubble's velocity is a single value, drawn from DownVelocity to UpVelocity.
        b.velocity = float(particleedits::drawFrom(s.bubbleSetting.DownVelocity, s.bubbleSetting.UpVelocity));
    });
    const auto newRadius = eachParticle<pelk::Bubble>(&exclusion, &AnimationDynamicParams::bubbles,
                                                      [](const AnimationSettings& s, pelk::Bubble& b) {
        b.radius = particleedits::drawFrom(s.bubbleSetting.DownRadius, s.bubbleSetting.UpRadius);
    });

    SettingsField colour = flag(QStringLiteral("cbox_RandomColor"), rec, &BubblesSetting::RandomColor);
    // Recolouring reads the stored RandomColor and bubbleColor, not the value the check box sent.
    colour.after = [this](int) {
        exclusion.editRunningState([](const AnimationSettings& s, AnimationDynamicParams& d) {
            particleedits::recolour(d.bubbles, s.bubbleSetting.RandomColor, s.bubbleSetting.bubbleColor);
        });
    };
    SettingsField upperVel = integer(QStringLiteral("sboc_UpperVel"), rec, &BubblesSetting::UpVelocity, r::bubbleVelocity);
    upperVel.after = newVelocity;
    SettingsField lowerVel = integer(QStringLiteral("sbox_LowerVel"), rec, &BubblesSetting::DownVelocity, r::bubbleVelocity);
    lowerVel.after = newVelocity;
    SettingsField upperR = integer(QStringLiteral("sbox_UpperR"), rec, &BubblesSetting::UpRadius, r::bubbleRadius);
    upperR.after = newRadius;
    SettingsField lowerR = integer(QStringLiteral("sbox_LowerR"), rec, &BubblesSetting::DownRadius, r::bubbleRadius);
    lowerR.after = newRadius;
    // The bubble count has no after hook, so changing it rewrites no running bubble here.
    bindFields({
        colour,
        integer(QStringLiteral("sBox_NumbBubble"), rec, &BubblesSetting::numBubbles, r::bubbleCount),
        upperVel,
        lowerVel,
        upperR,
        lowerR,
    });
}

BubblesWindow::~BubblesWindow()
{
    delete ui;
}
