/*
 * Builds the bouncing-ball settings window. Each field stores into the ballSetting record, and
 * most fields' after hooks then rewrite every running ball through the exclusion, so a change
 * shows at once. onBalls turns a per-ball rewrite that needs only the ball record into such a
 * hook. The Random Size hook and valuesReloaded both call showRandomSizeLook, which enables either
 * the single size box or the two radius boxes.
 */
#include "Animations/bouncingballwindow.h"

#include "Animations/particleedits.h"
#include "ui_bouncingballwindow.h"

using pelk::AnimationDynamicParams;
using pelk::AnimationSettings;
using pelk::BallSetting;

namespace {

// Label and box colours: white marks the controls that apply, grey the ones that do not.
const QString kWhite = QStringLiteral("color:rgb(255,255,255);");
const QString kGrey = QStringLiteral("color:rgb(125,125,125);");

// A radius is drawn from DownRadius to UpRadius.
int randomRadius(const BallSetting& r)
{
    return particleedits::drawFrom(r.DownRadius, r.UpRadius);
}

} // namespace

BouncingBallWindow::BouncingBallWindow(PelkCore* pelkcore, QWidget* parent)
    : AnimationSettingsWindow(pelkcore, parent)
    , ui(new Ui::BouncingBallWindow)
{
    ui->setupUi(this);
    using namespace fields;
    namespace r = pelk::ranges;
    const auto rec = &AnimationSettings::ballSetting;
    // Each rewrite runs on every ball in the running state, inside the exclusion, with the
    // settings as they are after the store.
    auto onBalls = [this](std::function<void(const BallSetting&, pelk::Ball&)> rewrite) {
        return particleedits::eachParticle<pelk::Ball>(
            &exclusion, &AnimationDynamicParams::balls,
            [rewrite](const AnimationSettings& s, pelk::Ball& b) { rewrite(s.ballSetting, b); });
    };
    // Either velocity bound redraws both components of every ball's velocity, each drawn
    // separately from lower_velocity to upper_velocity.
    const auto newVelocity = onBalls([](const BallSetting& r, pelk::Ball& b) {
        const int vx = particleedits::drawFrom(r.lower_velocity, r.upper_velocity);
        const int vy = particleedits::drawFrom(r.lower_velocity, r.upper_velocity);
        b.velocity = cv::Point2f(float(vx), float(vy));
    });
    const auto newRadius = onBalls([](const BallSetting& r, pelk::Ball& b) { b.radius = randomRadius(r); });

    SettingsField colour = flag(QStringLiteral("cbox_RandomColor"), rec, &BallSetting::RandomColor);
    // The hook recolours from the stored flag and colour, not from the value sent, so it sees the
    // setter's result.
    colour.after = [this](int) {
        exclusion.editRunningState([](const AnimationSettings& s, AnimationDynamicParams& d) {
            particleedits::recolour(d.balls, s.ballSetting.RandomColor, s.ballSetting.ballColor);
        });
    };
    SettingsField upperVel = integer(QStringLiteral("sboc_UpperVel"), rec, &BallSetting::upper_velocity, r::ballVelocity);
    upperVel.after = newVelocity;
    SettingsField lowerVel = integer(QStringLiteral("sbox_LowerVel"), rec, &BallSetting::lower_velocity, r::ballVelocity);
    lowerVel.after = newVelocity;
    SettingsField size = integer(QStringLiteral("sBox_BallSize"), rec, &BallSetting::ballSize, r::ballSize);
    // The hook sets every radius to ballSize without checking RandomSize; while Random Size is on,
    // showRandomSizeLook keeps this box disabled.
    size.after = onBalls([](const BallSetting& r, pelk::Ball& b) { b.radius = r.ballSize; });
    SettingsField upperR = integer(QStringLiteral("sbox_UpperR"), rec, &BallSetting::UpRadius, r::ballRadius);
    upperR.after = newRadius;
    SettingsField lowerR = integer(QStringLiteral("sbox_LowerR"), rec, &BallSetting::DownRadius, r::ballRadius);
    lowerR.after = newRadius;
    SettingsField randomSize = flag(QStringLiteral("cbox_RandomSize"), rec, &BallSetting::RandomSize);
    const auto sizeByState = onBalls([](const BallSetting& r, pelk::Ball& b) {
        b.radius = r.RandomSize ? randomRadius(r) : r.ballSize;
    });
    // The hook reads RandomSize from the stored record for the radii but uses the sent value for
    // the look.
    randomSize.after = [this, sizeByState](int on) {
        sizeByState(on);
        showRandomSizeLook(on != 0);
    };
    // The ball count has no after hook, so changing it rewrites no running ball here.
    bindFields({
        colour,
        integer(QStringLiteral("sBox_NumbBall"), rec, &BallSetting::numb_Balls, r::ballCount),
        upperVel,
        lowerVel,
        size,
        upperR,
        lowerR,
        randomSize,
    });
}

BouncingBallWindow::~BouncingBallWindow()
{
    delete ui;
}

void BouncingBallWindow::valuesReloaded()
{
    showRandomSizeLook(pelkcore->animationSettings.ballSetting.RandomSize);
}

// The two sets of styles are always opposite, so exactly one of the size box and the radius pair
// is enabled.
void BouncingBallWindow::showRandomSizeLook(bool randomSize)
{
    const QString& radius = randomSize ? kWhite : kGrey;
    const QString& size = randomSize ? kGrey : kWhite;
    ui->lbl_UpperRadius->setStyleSheet(radius);
    ui->lbl_LowerRadius->setStyleSheet(radius);
    ui->lbl_BallSize->setStyleSheet(size);
    ui->sBox_BallSize->setEnabled(!randomSize);
    ui->sBox_BallSize->setStyleSheet(size);
    ui->sbox_LowerR->setEnabled(randomSize);
    ui->sbox_LowerR->setStyleSheet(radius);
    ui->sbox_UpperR->setEnabled(randomSize);
    ui->sbox_UpperR->setStyleSheet(radius);
}
