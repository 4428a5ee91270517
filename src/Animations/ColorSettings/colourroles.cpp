/*
 * Builds, for one animation kind, parallel lists of display names and pointers to the QColor
 * fields of an AnimationSettings record, for the colour picker to edit. Each case of the switch
 * names the fields of that kind's sub-record in a fixed order. Because each name is appended
 * together with its pointer, names[i] describes colours[i].
 */
#include "colourroles.h"

namespace {

// Appends the name and the address of colour together, keeping both lists the same length.
void add(ColourRoles& roles, const char* name, QColor& colour)
{
    roles.names.append(QString::fromLatin1(name));
    // The pointer aims into the caller's record, so writing through it changes s itself.
    roles.colours.append(&colour);
}

} // namespace

ColourRoles colourRolesFor(pelk::VideoAnimationType kind, pelk::AnimationSettings& s)
{
    ColourRoles roles;
    switch (kind) {
    case pelk::SimpleColor:
        add(roles, "Simple Color", s.simpleSettings.color);
        break;
    case pelk::ColorBreath:
        add(roles, "Breath Color", s.colorBreathSettings.color);
        break;
    // The braces give the reference r its own scope, which a later case label could not otherwise
    // jump past.
    case pelk::ScanLine: {
        auto& r = s.sLineSettings;
        add(roles, "Background Color", r.backColor);
        add(roles, "Left Edge Color", r.edgeColorLeft);
        add(roles, "Right Edge Color", r.edgeColorRight);
        // One role per line colour actually present: e.g. three entries give Line Color 1 to 3
        // after the three fixed roles, six roles in all.
        for (qsizetype i = 0; i < r.linesColor.size(); ++i) {
            roles.names.append(QStringLiteral("Line Color ") + QString::number(i + 1));
            roles.colours.append(&r.linesColor[i]);
        }
        break;
    }
    case pelk::ScrollingText:
        add(roles, "Background Color", s.sldTextSetting.backColor);
        add(roles, "Text Color", s.sldTextSetting.textColor);
        break;
    case pelk::Bubbles:
        add(roles, "Background Color", s.bubbleSetting.backColor);
        add(roles, "Bubble Color", s.bubbleSetting.bubbleColor);
        break;
    case pelk::RainAnim:
        add(roles, "Background Color", s.rainSetting.backColor);
        add(roles, "Rain Color", s.rainSetting.rainColor);
        break;
    case pelk::BouncingBall:
        add(roles, "Background Color", s.ballSetting.backColor);
        add(roles, "Ball Color", s.ballSetting.ballColor);
        break;
    case pelk::RadarCircle:
        add(roles, "Background Color", s.radarCircleSetting.backColor);
        add(roles, "Start Color", s.radarCircleSetting.startColor);
        add(roles, "End Color", s.radarCircleSetting.EndColor);
        break;
    case pelk::Colorwave:
        add(roles, "Wave Color", s.colorWaveSetting.waveColor);
        break;
    case pelk::SinCosGraph:
        add(roles, "Sin Wave Color", s.sinCosGraphSetting.sinColor);
        add(roles, "Cos Wave Color", s.sinCosGraphSetting.cosColor);
        add(roles, "Fill Color", s.sinCosGraphSetting.fillColor);
        break;
    case pelk::CrossLine:
        add(roles, "Background Color", s.crossLineSetting.bgColor);
        add(roles, "Line Color", s.crossLineSetting.lnColor);
        break;
    case pelk::SmoothLine:
        add(roles, "Background Color", s.smoothLineSetting.bgColor);
        add(roles, "Line Color", s.smoothLineSetting.lineColor);
        break;
    case pelk::Ray:
        add(roles, "Background Color", s.raySetting.bgColor);
        add(roles, "Ray Color", s.raySetting.selectedRayColor);
        break;
    case pelk::ShootingStar:
        add(roles, "Background Color", s.shootingStarSetting.bgColor);
        add(roles, "Star Color", s.shootingStarSetting.startColor);
        break;
    case pelk::Plasma:
        add(roles, "Color 1", s.plasmaSetting.color1);
        add(roles, "Color 2", s.plasmaSetting.color2);
        add(roles, "Color 3", s.plasmaSetting.color3);
        add(roles, "Color 4", s.plasmaSetting.color4);
        break;
    case pelk::Rainbow: {
        auto& colours = s.rainbowSetting.colors;
        // At most the first three entries become roles: a list of five gives Color 1 to 3, and a
        // list of one gives only Color 1.
        for (qsizetype i = 0; i < colours.size() && i < 3; ++i) {
            roles.names.append(QStringLiteral("Color ") + QString::number(i + 1));
            roles.colours.append(&colours[i]);
        }
        break;
    }
    case pelk::NightSky:
        add(roles, "Star Color", s.nightSkySetting.StarColor);
        break;
    // Any other kind gives empty lists.
    default:
        break;
    }
    return roles;
}
