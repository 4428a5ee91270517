/*
 * Converts AnimationSettings to a JSON document and back, and pulls read values into the ranges
 * that the drawing code and editing widgets work with. Writing builds one root object holding the
 * common fields and one nested group per animation kind. Colours use three encodings: prefixed
 * R/G/B keys, "r,g,b" strings and arrays of {r,g,b} objects. Reading goes through a Reader that
 * records the first type or range error. fromJson fills a copy of the caller's settings, and only
 * when no error was recorded does it run repair and hand the copy and the FileInfo back. read and
 * fromText put the file checks, the size limit and the parse step in front of fromJson.
 */
#include "animationsettingsjson.h"

#include "safefile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

using pelk::AnimationSettings;

namespace {

// ---------------------------------------------------------------- writing

void putColourKeys(QJsonObject& o, const QString& prefix, const QColor& c)
{
    // Alpha is never written. Each colour becomes three integer keys, named prefix plus R, G or B:
    // the prefix "Ball" gives "BallR", "BallG" and "BallB". The reader's colourKeys and
    // optionalColourKeys look for exactly these names.
    o.insert(prefix + QLatin1Char('R'), c.red());
    o.insert(prefix + QLatin1Char('G'), c.green());
    o.insert(prefix + QLatin1Char('B'), c.blue());
}

QString colourString(const QColor& c)
{
    // Writes the channels in decimal with no spaces and no alpha, so QColor(255,128,0) gives
    // "255,128,0". Reader::colourString splits on the comma and needs exactly three parts.
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

QJsonArray colourArray(const QVector<QColor>& colours)
{
    // Each colour becomes an object with the lower-case keys "r", "g" and "b", in list order. An
    // empty list writes an empty array, which Reader::colourArray reads back as an empty list
    // rather than as a missing key.
    QJsonArray array;
    for (const QColor& c : colours) {
        QJsonObject o;
        o.insert(QStringLiteral("r"), c.red());
        o.insert(QStringLiteral("g"), c.green());
        o.insert(QStringLiteral("b"), c.blue());
        array.append(o);
    }
    return array;
}

int flag(bool b)
{
    // Some state fields are stored as 0/1 numbers instead of JSON booleans, and the reader reads
    // them with integer(). A JSON bool in those keys would therefore refuse the document with "not
    // a number".
    return b ? 1 : 0;
}

// ---------------------------------------------------------------- reading

// Reads keys of one object by the file's value rules. Any key present with a
// JSON type the writer never produces, or a number too large for its field,
// marks the document as refused (error() becomes non-empty).
class Reader {
public:
    // Stays empty while the document is accepted. Reads keep running after a failure, and fromJson
    // checks this field once, at the end.
    QString error;

    bool failed() const { return !error.isEmpty(); }

    // A group object; a missing group reads as empty.
    QJsonObject group(const QJsonObject& root, const QString& key)
    {
        // A missing group gives an empty object. Every read in that block then sees missing keys:
        // the plain readers give 0, false or an empty string, and the keepOr readers keep the
        // field.
        const QJsonValue v = root.value(key);
        if (v.isUndefined())
            return {};
        if (!v.isObject()) {
            fail(key, QStringLiteral("not an object"));
            return {};
        }
        return v.toObject();
    }

    bool has(const QJsonObject& o, const QString& key) const { return !o.value(key).isUndefined(); }

    // Integral number that fits 32 bits; a fraction reads 0.
    int integer(const QJsonObject& o, const QString& key)
    {
        // Examples: 3e9 refuses the document as out of range; 2.5 returns 0 without refusing; -7
        // returns -7. A missing key also returns 0 without refusing.
        double d = 0;
        if (!numberValue(o, key, &d))
            return 0;
        if (!fitsInt(d)) {
            fail(key, QStringLiteral("number out of range"));
            return 0;
        }
        return d == std::trunc(d) ? static_cast<int>(d) : 0;
    }

    // Any number, fraction dropped toward zero.
    int truncated(const QJsonObject& o, const QString& key)
    {
        // Unlike integer, a fraction is kept and truncated toward zero: 12.9 gives 12 and -12.9
        // gives -12. The range test runs on the unrounded value, so 2147483647.5 refuses the
        // document.
        double d = 0;
        if (!numberValue(o, key, &d))
            return 0;
        if (!fitsInt(d)) {
            fail(key, QStringLiteral("number out of range"));
            return 0;
        }
        return static_cast<int>(std::trunc(d));
    }

    double number(const QJsonObject& o, const QString& key)
    {
        // The success flag is ignored here. A missing key and a wrongly typed key both return 0,
        // but only the wrongly typed one marks the document refused.
        double d = 0;
        numberValue(o, key, &d);
        return d;
    }

    // A number narrowed to single precision (held inside float's range first).
    float single(const QJsonObject& o, const QString& key)
    {
        // Example: 1e40 becomes the largest float instead of infinity. A non-finite value cannot
        // reach this point, because numberValue refuses it and leaves 0.
        const double d = number(o, key);
        const double limit = double(std::numeric_limits<float>::max());
        return static_cast<float>(std::clamp(d, -limit, limit));
    }

    bool boolean(const QJsonObject& o, const QString& key)
    {
        // Numbers and strings are not converted: 1 or "true" in a boolean key refuses the
        // document. A missing key reads as false.
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return false;
        if (!v.isBool()) {
            fail(key, QStringLiteral("not a boolean"));
            return false;
        }
        return v.toBool();
    }

    QString string(const QJsonObject& o, const QString& key)
    {
        // A missing key gives an empty string without refusing. A number or any other non-string
        // refuses the document.
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return QString();
        if (!v.isString()) {
            fail(key, QStringLiteral("not a string"));
            return QString();
        }
        return v.toString();
    }

    // Keys prefix+R/G/B into the components of c; alpha kept.
    void colourKeys(const QJsonObject& o, const QString& prefix, QColor& c)
    {
        // Each component is clamped to 0..255: 300 gives 255, -5 gives 0, and 12.5 gives 0,
        // because integer reads a fraction as 0. A missing key sets its component to 0, so a
        // missing group turns the colour black while its alpha stays.
        c.setRed(component(integer(o, prefix + QLatin1Char('R'))));
        c.setGreen(component(integer(o, prefix + QLatin1Char('G'))));
        c.setBlue(component(integer(o, prefix + QLatin1Char('B'))));
    }

    // As colourKeys, but a missing key keeps its component.
    void optionalColourKeys(const QJsonObject& o, const QString& prefix, QColor& c)
    {
        // Only the keys that are present change anything. For example, {"BackR": 10} changes only
        // red and leaves green and blue as they were in the record.
        const QString r = prefix + QLatin1Char('R'), g = prefix + QLatin1Char('G'), b = prefix + QLatin1Char('B');
        if (has(o, r))
            c.setRed(component(integer(o, r)));
        if (has(o, g))
            c.setGreen(component(integer(o, g)));
        if (has(o, b))
            c.setBlue(component(integer(o, b)));
    }

    // "r,g,b"; any other number of parts (also a missing key) keeps c.
    void colourString(const QJsonObject& o, const QString& key, QColor& c)
    {
        // A missing or non-string key yields an empty string, which splits into one part and so
        // leaves c as it was. "10,abc,300" gives (10,0,255); "1,2" and "1,2,3,4" both leave c
        // unchanged.
        const QStringList parts = string(o, key).split(QLatin1Char(','));
        if (parts.size() != 3)
            return;
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const int v = parts[i].toInt(&ok, 10);
            rgb[i] = component(ok ? v : 0);
        }
        // The whole colour is replaced, so alpha becomes 255 even if c held another alpha.
        // colourKeys, by contrast, keeps the existing alpha.
        c = QColor(rgb[0], rgb[1], rgb[2], 255);
    }

    // An array of {"r","g","b"} objects. Returns false when the key is missing.
    bool colourArray(const QJsonObject& o, const QString& key, QVector<QColor>& out)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return false;
        if (!v.isArray()) {
            fail(key, QStringLiteral("not an array"));
            return false;
        }
        // Entries are collected in a local list, so a bad entry partway through leaves out exactly
        // as it was instead of half filled.
        QVector<QColor> colours;
        const QJsonArray array = v.toArray();
        for (const QJsonValue& element : array) {
            if (!element.isObject()) {
                fail(key, QStringLiteral("colour entry is not an object"));
                return false;
            }
            const QJsonObject c = element.toObject();
            // A key missing from an entry makes that component 0. A wrongly typed component
            // refuses the document through integer, while the loop carries on with the rest.
            colours.append(QColor(component(integer(c, QStringLiteral("r"))),
                                  component(integer(c, QStringLiteral("g"))),
                                  component(integer(c, QStringLiteral("b"))), 255));
        }
        // An empty array is valid and replaces out with an empty list.
        out = colours;
        return true;
    }

    // For the keys this program added: a missing key keeps the field.
    void keepOrInteger(const QJsonObject& o, const QString& key, int& field)
    {
        // Stricter than integer. A fraction such as 2.5, or a value beyond 32 bits, refuses the
        // document instead of reading as 0. A wrongly typed value refuses it through numberValue
        // and leaves the field unchanged.
        if (!has(o, key))
            return;
        double d = 0;
        if (!numberValue(o, key, &d))
            return;
        if (!fitsInt(d) || d != std::trunc(d)) {
            fail(key, QStringLiteral("not a whole number in range"));
            return;
        }
        // Example: 42 or 42.0 stores 42.
        field = static_cast<int>(d);
    }
    void keepOrNumber(const QJsonObject& o, const QString& key, double& field)
    {
        // A present key of the wrong type sets the field to 0 and refuses the document. fromJson
        // commits nothing on refusal, so that 0 never reaches the caller.
        if (has(o, key))
            field = number(o, key);
    }
    void keepOrBoolean(const QJsonObject& o, const QString& key, bool& field)
    {
        if (has(o, key))
            field = boolean(o, key);
    }
    void keepOrString(const QJsonObject& o, const QString& key, QString& field)
    {
        if (has(o, key))
            field = string(o, key);
    }

    void fail(const QString& key, const QString& what)
    {
        // Only the first message is kept. If both "row" and "width" are bad, the error names only
        // "row", since the root keys are read first.
        if (error.isEmpty())
            error = QStringLiteral("\"%1\": %2").arg(key, what);
    }

private:
    static bool fitsInt(double d)
    {
        // The comparison is done in double. Both int limits are exactly representable there, so
        // -2147483648 passes and 2147483648 fails.
        return d >= double(std::numeric_limits<int>::min()) && d <= double(std::numeric_limits<int>::max());
    }

    static int component(int v) { return std::clamp(v, 0, 255); }

    // True with *out set when key holds a finite number; a missing key gives
    // false with *out 0; any other type refuses the document.
    bool numberValue(const QJsonObject& o, const QString& key, double* out)
    {
        *out = 0;
        // Every JSON number, whole or fractional, counts as a double for QJsonValue. The type test
        // therefore rejects only strings, booleans, null, arrays and objects.
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return false;
        if (!v.isDouble()) {
            fail(key, QStringLiteral("not a number"));
            return false;
        }
        const double d = v.toDouble();
        if (!std::isfinite(d)) {
            fail(key, QStringLiteral("number out of range"));
            return false;
        }
        *out = d;
        return true;
    }
};

// The reading rule "keep if zero".
template <class T>
void keepIfZero(T& field, T value)
{
    // A missing or wrongly typed key also reads as zero, so all three cases keep the field.
    // "speed": 0 leaves speed as it was; "speed": 7 stores 7.
    if (value != T(0))
        field = value;
}

// ---------------------------------------------------------------- repair

void clampTo(int& v, int lo, int hi)
{
    // For int arguments this overload wins over the template, because a non-template exact match
    // is preferred. std::clamp needs lo <= hi, and each caller here meets that by clamping the
    // source of a bound before using it.
    v = std::clamp(v, lo, hi);
}

template <class T>
void clampTo(T& v, T lo, T hi)
{
    // Floating fields go through this template. Example: with 0.0..99.0, 150 becomes 99 and -3
    // becomes 0.
    if (!(v >= lo)) // also catches NaN
        v = lo;
    else if (v > hi)
        v = hi;
}

// lower at least minLower, upper above lower, both at most maxUpper.
void orderPair(int& lower, int& upper, int minLower, int maxUpper)
{
    // Example with (1, 250): lower 300 and upper 100 give lower 249 and upper 250; lower 0 and
    // upper 0 give 1 and 2. upper is clamped second, so its bound already uses the repaired lower.
    clampTo(lower, minLower, maxUpper - 1);
    clampTo(upper, lower + 1, maxUpper);
}

// Log texts: a plain C string, so the debug stream does not quote it.
const char kDosyaAcilamadi[] = "Dosya açılamadı: ";
const char kJsonParseHatasi[] = "JSON parse hatası: ";

} // namespace

// ==================================================================== writer

QJsonObject AnimationSettingsJson::toJson(const AnimationSettings& s, int row, int kind)
{
    // Every group is written on each call whatever the kind, so one file carries the settings of
    // all animations. Group and key names here must match fromJson exactly, including spellings
    // such as "waveLenght", "shootingStar" and "num_Balls" for numb_Balls.
    QJsonObject root;
    root.insert(QStringLiteral("row"), row);
    root.insert(QStringLiteral("inverse"), s.inverse);
    root.insert(QStringLiteral("hideBackground"), s.hideBackground);
    root.insert(QStringLiteral("dirAngle"), s.dirAngle);
    root.insert(QStringLiteral("width"), s.width);
    root.insert(QStringLiteral("height"), s.height);
    root.insert(QStringLiteral("delay"), s.delay);
    root.insert(QStringLiteral("ChangeColor"), s.colorBreathSettings.ChangeColor);
    // A negative kind leaves out "animationType", and fromJson then does not touch FileInfo::kind.
    if (kind >= 0)
        root.insert(QStringLiteral("animationType"), kind);

    {
        QJsonObject o;
        putColourKeys(o, QStringLiteral("simple"), s.simpleSettings.color);
        root.insert(QStringLiteral("simpleSettings"), o);
    }
    {
        QJsonObject o;
        // The group is named "colorBreatheSettings" while its key prefix is "colorBreath", giving
        // "colorBreathR" and so on; the reader uses the same pair of names.
        putColourKeys(o, QStringLiteral("colorBreath"), s.colorBreathSettings.color);
        root.insert(QStringLiteral("colorBreatheSettings"), o);
    }
    {
        const auto& r = s.interSettings;
        QJsonObject o;
        putColourKeys(o, QStringLiteral("base"), r.baseColor);
        putColourKeys(o, QStringLiteral("mid"), r.midColor);
        putColourKeys(o, QStringLiteral("peak"), r.peakColor);
        o.insert(QStringLiteral("bandWidth"), r.bandWidth);
        o.insert(QStringLiteral("numbOfBand"), r.numbOfBand);
        // direction is written as a plain int. The reader masks it to a byte, and repair caps it
        // at 3.
        o.insert(QStringLiteral("direction"), int(r.direction));
        o.insert(QStringLiteral("peakPercent"), r.peakPercent);
        o.insert(QStringLiteral("midPercent"), r.midPercent);
        o.insert(QStringLiteral("gainFactor"), r.gainFactor);
        root.insert(QStringLiteral("interSettings"), o);
    }
    {
        const auto& r = s.sLineSettings;
        QJsonObject o;
        putColourKeys(o, QStringLiteral("back"), r.backColor);
        putColourKeys(o, QStringLiteral("Ledge"), r.edgeColorLeft);
        putColourKeys(o, QStringLiteral("Redge"), r.edgeColorRight);
        o.insert(QStringLiteral("linesColor"), colourArray(r.linesColor));
        // The count is written, but on reading repair replaces it with the size of the colour
        // list.
        o.insert(QStringLiteral("numberOfPatternedLines"), r.numberOfPatternedLines);
        o.insert(QStringLiteral("distBtwLines"), r.distBtwLines);
        o.insert(QStringLiteral("lineSize"), r.lineSize);
        o.insert(QStringLiteral("edgeSize"), r.edgeSize);
        o.insert(QStringLiteral("speedFactor"), r.speedFactor);
        root.insert(QStringLiteral("sLineSettings"), o);
    }
    {
        const auto& r = s.sldTextSetting;
        QJsonObject o;
        putColourKeys(o, QStringLiteral("base"), r.backColor);
        putColourKeys(o, QStringLiteral("text"), r.textColor);
        // The string key "text" sits in the same object as the colour keys "textR", "textG" and
        // "textB"; the names do not collide.
        o.insert(QStringLiteral("thickness"), r.thickness);
        o.insert(QStringLiteral("Size"), r.Size);
        o.insert(QStringLiteral("text"), r.text);
        root.insert(QStringLiteral("sldTextSetting"), o);
    }
    {
        const auto& r = s.bubbleSetting;
        QJsonObject o;
        o.insert(QStringLiteral("numBubbles"), r.numBubbles);
        o.insert(QStringLiteral("UpVelocity"), r.UpVelocity);
        o.insert(QStringLiteral("DownVelocity"), r.DownVelocity);
        o.insert(QStringLiteral("UpRadius"), r.UpRadius);
        o.insert(QStringLiteral("DownRadius"), r.DownRadius);
        o.insert(QStringLiteral("RandomColor"), r.RandomColor);
        putColourKeys(o, QStringLiteral("Bubble"), r.bubbleColor);
        putColourKeys(o, QStringLiteral("Back"), r.backColor);
        root.insert(QStringLiteral("bubbleSetting"), o);
    }
    {
        const auto& r = s.rainSetting;
        QJsonObject o;
        o.insert(QStringLiteral("RaindropDiameter"), r.RaindropDiameter);
        o.insert(QStringLiteral("rainfall_intensity"), r.rainfall_intensity);
        o.insert(QStringLiteral("upper_velocity"), r.upper_velocity);
        o.insert(QStringLiteral("lower_velocity"), r.lower_velocity);
        putColourKeys(o, QStringLiteral("Rain"), r.rainColor);
        putColourKeys(o, QStringLiteral("Back"), r.backColor);
        o.insert(QStringLiteral("RandomColor"), r.RandomColor);
        root.insert(QStringLiteral("rainSetting"), o);
    }
    {
        const auto& r = s.ballSetting;
        QJsonObject o;
        putColourKeys(o, QStringLiteral("Back"), r.backColor);
        o.insert(QStringLiteral("RandomColor"), r.RandomColor);
        o.insert(QStringLiteral("RandomSize"), r.RandomSize);
        putColourKeys(o, QStringLiteral("Ball"), r.ballColor);
        o.insert(QStringLiteral("upper_velocity"), r.upper_velocity);
        o.insert(QStringLiteral("lower_velocity"), r.lower_velocity);
        o.insert(QStringLiteral("num_Balls"), r.numb_Balls);
        o.insert(QStringLiteral("ballSize"), r.ballSize);
        o.insert(QStringLiteral("UpRadius"), r.UpRadius);
        o.insert(QStringLiteral("DownRadius"), r.DownRadius);
        root.insert(QStringLiteral("ballSetting"), o);
    }
    {
        const auto& r = s.radarCircleSetting;
        QJsonObject o;
        putColourKeys(o, QStringLiteral("Back"), r.backColor);
        o.insert(QStringLiteral("beamNumb"), r.beamNumb);
        o.insert(QStringLiteral("intermediateCircleNumb"), r.intermediateCircleNumb);
        o.insert(QStringLiteral("baseRadius"), r.baseRadius);
        o.insert(QStringLiteral("beamLength"), r.beamLength);
        o.insert(QStringLiteral("beamThickness"), r.beamThickness);
        o.insert(QStringLiteral("circleThickness"), r.circleThickness);
        o.insert(QStringLiteral("rotationSpeed"), r.rotationSpeed);
        putColourKeys(o, QStringLiteral("startColor"), r.startColor);
        putColourKeys(o, QStringLiteral("EndColor"), r.EndColor);
        root.insert(QStringLiteral("radarCircleSetting"), o);
    }
    {
        const auto& r = s.colorWaveSetting;
        QJsonObject o;
        o.insert(QStringLiteral("isSettingChanged"), r.isSettingChanged);
        putColourKeys(o, QStringLiteral("Wave"), r.waveColor);
        // The three startColor entries are written as separate plain numbers rather than through
        // putColourKeys, and they are read back with integer.
        o.insert(QStringLiteral("startColorR"), r.startColor[0]);
        o.insert(QStringLiteral("startColorG"), r.startColor[1]);
        o.insert(QStringLiteral("startColorB"), r.startColor[2]);
        o.insert(QStringLiteral("RandomColor"), r.RandomColor);
        o.insert(QStringLiteral("ZoomVal"), r.ZoomVal);
        root.insert(QStringLiteral("colorWaveSetting"), o);
    }
    {
        const auto& r = s.sinCosGraphSetting;
        QJsonObject o;
        o.insert(QStringLiteral("scaleFactor"), r.scaleFactor);
        // The float fields are widened to double because JSON numbers are doubles. The reader
        // narrows them back with single().
        o.insert(QStringLiteral("shiftSpeed"), double(r.shiftSpeed));
        o.insert(QStringLiteral("phaseDifference"), double(r.phaseDifference));
        o.insert(QStringLiteral("SinPhase"), double(r.SinPhase));
        o.insert(QStringLiteral("CosPhase"), double(r.CosPhase));
        o.insert(QStringLiteral("SinThickness"), r.SinThickness);
        o.insert(QStringLiteral("CosThickness"), r.CosThickness);
        o.insert(QStringLiteral("NumbofSin"), r.NumbofSin);
        o.insert(QStringLiteral("NumbofCos"), r.NumbofCos);
        o.insert(QStringLiteral("Sinfrequency"), r.Sinfrequency);
        o.insert(QStringLiteral("Cosfrequency"), r.Cosfrequency);
        putColourKeys(o, QStringLiteral("Sin"), r.sinColor);
        putColourKeys(o, QStringLiteral("Cos"), r.cosColor);
        putColourKeys(o, QStringLiteral("Fill"), r.fillColor);
        root.insert(QStringLiteral("sinCosGraphSetting"), o);
    }
    {
        const auto& r = s.crossLineSetting;
        QJsonObject o;
        // The cross-line, smooth-line, ray, plasma and shooting-star groups store colours as
        // "r,g,b" strings instead of R/G/B keys.
        o.insert(QStringLiteral("bgColor"), colourString(r.bgColor));
        o.insert(QStringLiteral("lnColor"), colourString(r.lnColor));
        o.insert(QStringLiteral("changeColorState"), r.changeColorState);
        o.insert(QStringLiteral("distBtwLines"), r.distBtwLines);
        o.insert(QStringLiteral("lnThickness"), r.lnThickness);
        o.insert(QStringLiteral("speedFactor"), r.speedFactor);
        o.insert(QStringLiteral("lineAngle"), r.lineAngle);
        root.insert(QStringLiteral("crossLineSetting"), o);
    }
    {
        const auto& r = s.smoothLineSetting;
        QJsonObject o;
        o.insert(QStringLiteral("bgColor"), colourString(r.bgColor));
        o.insert(QStringLiteral("lineColor"), colourString(r.lineColor));
        o.insert(QStringLiteral("randomColorState"), flag(r.randomColorState));
        o.insert(QStringLiteral("speed"), r.speed);
        o.insert(QStringLiteral("tailLength"), r.tailLength);
        o.insert(QStringLiteral("thickness"), r.thickness);
        root.insert(QStringLiteral("smoothLineSetting"), o);
    }
    {
        const auto& r = s.raySetting;
        QJsonObject o;
        o.insert(QStringLiteral("bgColor"), colourString(r.bgColor));
        o.insert(QStringLiteral("rayColor"), colourString(r.selectedRayColor));
        o.insert(QStringLiteral("randomColorState"), flag(r.randomColorState));
        // Field and key names differ here: speedFactor goes under "speed", distBtwRays under
        // "distance", and selectedRayColor under "rayColor".
        o.insert(QStringLiteral("speed"), r.speedFactor);
        o.insert(QStringLiteral("rayNumber"), r.rayNumber);
        o.insert(QStringLiteral("distance"), r.distBtwRays);
        o.insert(QStringLiteral("rayWidth"), r.rayWidth);
        o.insert(QStringLiteral("rayHeight"), r.rayHeight);
        root.insert(QStringLiteral("raySetting"), o);
    }
    {
        const auto& r = s.rainbowSetting;
        QJsonObject o;
        o.insert(QStringLiteral("Colors"), colourArray(r.colors));
        o.insert(QStringLiteral("columnWidth"), r.columnWidth);
        o.insert(QStringLiteral("scrollSpeed"), r.scrollSpeed);
        o.insert(QStringLiteral("smoothness"), r.smoothness);
        root.insert(QStringLiteral("rainbowSetting"), o);
    }
    {
        const auto& r = s.plasmaSetting;
        QJsonObject o;
        o.insert(QStringLiteral("color1"), colourString(r.color1));
        o.insert(QStringLiteral("color2"), colourString(r.color2));
        o.insert(QStringLiteral("color3"), colourString(r.color3));
        o.insert(QStringLiteral("color4"), colourString(r.color4));
        o.insert(QStringLiteral("randomState"), flag(r.randomState));
        o.insert(QStringLiteral("directionChangeSpeed"), r.directionChangeSpeed);
        o.insert(QStringLiteral("rotationSpeed"), r.rotationSpeed);
        o.insert(QStringLiteral("transitionSpeed"), r.transitionSpeed);
        o.insert(QStringLiteral("saturationBoost"), r.saturationBoost);
        o.insert(QStringLiteral("valueBoost"), r.valueBoost);
        o.insert(QStringLiteral("smoothQuantity"), r.smoothQuantity);
        root.insert(QStringLiteral("plasmaSetting"), o);
    }
    {
        const auto& r = s.shootingStarSetting;
        QJsonObject o;
        o.insert(QStringLiteral("bgColor"), colourString(r.bgColor));
        o.insert(QStringLiteral("startColor"), colourString(r.startColor));
        o.insert(QStringLiteral("randomColorState"), flag(r.randomColorState));
        o.insert(QStringLiteral("speed"), r.speed);
        o.insert(QStringLiteral("smoothQuantity"), r.smoothQuantity);
        o.insert(QStringLiteral("tailLength"), r.tailLength);
        o.insert(QStringLiteral("thickness"), r.thickness);
        root.insert(QStringLiteral("shootingStar"), o);
    }
    {
        QJsonObject o;
        // The path is always written. The reader uses it only when the stored row is 0.
        o.insert(QStringLiteral("filePath"), s.imageSetting.imgFilePath);
        root.insert(QStringLiteral("imageSetting"), o);
    }
    {
        const auto& r = s.waveSetting;
        QJsonObject o;
        // There is no default branch, so a value outside the three writes no "waveAligment" key.
        // The reader then turns the missing key into Bottom.
        switch (r.waveAligment) {
        case pelk::Top: o.insert(QStringLiteral("waveAligment"), QStringLiteral("Top")); break;
        case pelk::Center: o.insert(QStringLiteral("waveAligment"), QStringLiteral("Center")); break;
        case pelk::Bottom: o.insert(QStringLiteral("waveAligment"), QStringLiteral("Bottom")); break;
        }
        o.insert(QStringLiteral("fountainNumb"), r.fountainNumb);
        o.insert(QStringLiteral("distBtwFountain"), r.distBtwFountain);
        o.insert(QStringLiteral("amplitude"), r.amplitude);
        o.insert(QStringLiteral("phaseShift"), r.phaseShift);
        o.insert(QStringLiteral("waveLenght"), r.waveLenght);
        root.insert(QStringLiteral("waveSetting"), o);
    }
    {
        const auto& r = s.randomHeightsSetting;
        QJsonObject o;
        o.insert(QStringLiteral("fountainNumb"), r.fountainNumb);
        o.insert(QStringLiteral("distBtwFountain"), r.distBtwFountain);
        o.insert(QStringLiteral("upperVel"), r.upperVel);
        o.insert(QStringLiteral("lowerVel"), r.lowerVel);
        root.insert(QStringLiteral("randomHeights"), o);
    }
    {
        QJsonObject o;
        o.insert(QStringLiteral("lowerVel"), s.stepperSetting.lowerVel);
        o.insert(QStringLiteral("upperVel"), s.stepperSetting.upperVel);
        root.insert(QStringLiteral("stepperSetting"), o);
    }
    {
        const auto& r = s.nightSkySetting;
        QJsonObject o;
        // Here randomColorState is a JSON boolean, unlike the 0/1 numbers in the smooth-line, ray,
        // plasma and shooting-star groups.
        o.insert(QStringLiteral("randomColorState"), r.randomColorState);
        o.insert(QStringLiteral("lowerRadiusLimit"), r.lowerRadiusLimit);
        o.insert(QStringLiteral("upperRadiusLimit"), r.upperRadiusLimit);
        o.insert(QStringLiteral("lowerOnTime"), r.lowerOnTime);
        o.insert(QStringLiteral("upperOnTime"), r.upperOnTime);
        o.insert(QStringLiteral("risingSpeed"), r.risingSpeed);
        o.insert(QStringLiteral("fallingSpeed"), r.fallingSpeed);
        o.insert(QStringLiteral("starNumber"), r.starNumber);
        putColourKeys(o, QStringLiteral("Star"), r.StarColor);
        root.insert(QStringLiteral("nightSkySetting"), o);
    }
    {
        const auto& r = s.audioSetting;
        QJsonObject o;
        // This group is read back with the keepOr readers, so any key missing from the file keeps
        // the record's value.
        o.insert(QStringLiteral("fileName"), r.fileName);
        o.insert(QStringLiteral("audioDuration"), r.audioDuration);
        o.insert(QStringLiteral("delayForSpeed"), r.delayForSpeed);
        o.insert(QStringLiteral("fountainNumb"), r.fountainNumb);
        o.insert(QStringLiteral("distBtwFountain"), r.distBtwFountain);
        o.insert(QStringLiteral("gainFactor"), r.gainFactor);
        o.insert(QStringLiteral("volume"), r.volume);
        o.insert(QStringLiteral("play"), r.play);
        o.insert(QStringLiteral("bufferSize"), r.bufferSize);
        root.insert(QStringLiteral("audioSetting"), o);
    }
    return root;
}

QByteArray AnimationSettingsJson::toText(const AnimationSettings& settings, int row, int kind)
{
    // This indented text is exactly what save hands to the file.
    return QJsonDocument(toJson(settings, row, kind)).toJson(QJsonDocument::Indented);
}

bool AnimationSettingsJson::save(const AnimationSettings& settings, const QString& fileName, int row, int kind)
{
    QString error;
    // The error text is only logged; the caller gets nothing but false.
    if (!safefile::saveAtomically(fileName, toText(settings, row, kind), &error)) {
        qCritical() << kDosyaAcilamadi << fileName << error;
        return false;
    }
    return true;
}

// ==================================================================== reader

bool AnimationSettingsJson::fromJson(const QJsonObject& root, AnimationSettings& settings, FileInfo* info,
                                     QString* error)
{
    // s starts as a copy of the caller's settings, so anything the document leaves out keeps the
    // caller's value: keepOr and keepIfZero fields, optional colour keys, colour strings with the
    // wrong part count, and missing colour arrays other than the rainbow list.
    Reader rd;
    AnimationSettings s = settings;
    FileInfo fi;

    // A missing "row" reads as 0. The !failed() guard skips the range test when the value came
    // from a failed read. Accepted rows run from -1 to kVideoAnimationTypeCount - 1.
    fi.storedRow = rd.integer(root, QStringLiteral("row"));
    if (!rd.failed() && (fi.storedRow < -1 || fi.storedRow >= pelk::kVideoAnimationTypeCount))
        rd.fail(QStringLiteral("row"), QStringLiteral("row %1 out of range").arg(fi.storedRow));
    // rowOut starts equal to storedRow; only the image block below changes it.
    fi.rowOut = fi.storedRow;

    if (rd.has(root, QStringLiteral("animationType"))) {
        // If the key holds a wrong type, keepOrInteger refuses and kind stays -1. An explicit -1
        // in the file falls outside 0..kVideoAnimationTypeCount - 1 and is refused as well.
        int kind = -1;
        rd.keepOrInteger(root, QStringLiteral("animationType"), kind);
        if (!rd.failed() && (kind < 0 || kind >= pelk::kVideoAnimationTypeCount))
            rd.fail(QStringLiteral("animationType"), QStringLiteral("unknown kind %1").arg(kind));
        fi.kind = kind;
    }

    s.inverse = rd.boolean(root, QStringLiteral("inverse"));
    s.hideBackground = rd.boolean(root, QStringLiteral("hideBackground"));
    // dirAngle is truncated, so 45.9 gives 45. width, height and delay use integer, so 640.5 reads
    // as 0 and repair then raises it to 50.
    s.dirAngle = rd.truncated(root, QStringLiteral("dirAngle"));
    s.width = rd.integer(root, QStringLiteral("width"));
    s.height = rd.integer(root, QStringLiteral("height"));
    s.delay = rd.integer(root, QStringLiteral("delay"));
    s.colorBreathSettings.ChangeColor = rd.boolean(root, QStringLiteral("ChangeColor"));

    {
        const QJsonObject o = rd.group(root, QStringLiteral("simpleSettings"));
        rd.colourKeys(o, QStringLiteral("simple"), s.simpleSettings.color);
    }
    {
        const QJsonObject o = rd.group(root, QStringLiteral("colorBreatheSettings"));
        rd.colourKeys(o, QStringLiteral("colorBreath"), s.colorBreathSettings.color);
    }
    {
        auto& r = s.interSettings;
        const QJsonObject o = rd.group(root, QStringLiteral("interSettings"));
        rd.colourKeys(o, QStringLiteral("base"), r.baseColor);
        rd.colourKeys(o, QStringLiteral("mid"), r.midColor);
        rd.colourKeys(o, QStringLiteral("peak"), r.peakColor);
        r.bandWidth = rd.integer(o, QStringLiteral("bandWidth"));
        r.numbOfBand = rd.integer(o, QStringLiteral("numbOfBand"));
        r.gainFactor = rd.integer(o, QStringLiteral("gainFactor"));
        // Worked values: 257 & 0xff gives 1; -1 & 0xff gives 255, which repair lowers to 3.
        r.direction = static_cast<quint8>(rd.integer(o, QStringLiteral("direction")) & 0xff);
        r.peakPercent = rd.number(o, QStringLiteral("peakPercent"));
        r.midPercent = rd.number(o, QStringLiteral("midPercent"));
    }
    {
        auto& r = s.sLineSettings;
        const QJsonObject o = rd.group(root, QStringLiteral("sLineSettings"));
        rd.colourKeys(o, QStringLiteral("back"), r.backColor);
        rd.colourKeys(o, QStringLiteral("Ledge"), r.edgeColorLeft);
        rd.colourKeys(o, QStringLiteral("Redge"), r.edgeColorRight);
        // A missing key keeps the caller's list, because the return value is ignored. Repair later
        // sets numberOfPatternedLines from the list, whatever the count read on the next line.
        rd.colourArray(o, QStringLiteral("linesColor"), r.linesColor);
        r.distBtwLines = rd.integer(o, QStringLiteral("distBtwLines"));
        r.lineSize = rd.integer(o, QStringLiteral("lineSize"));
        r.edgeSize = rd.integer(o, QStringLiteral("edgeSize"));
        r.numberOfPatternedLines = rd.integer(o, QStringLiteral("numberOfPatternedLines"));
        r.speedFactor = rd.number(o, QStringLiteral("speedFactor"));
    }
    {
        auto& r = s.sldTextSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("sldTextSetting"));
        rd.colourKeys(o, QStringLiteral("base"), r.backColor);
        rd.colourKeys(o, QStringLiteral("text"), r.textColor);
        r.thickness = rd.truncated(o, QStringLiteral("thickness"));
        r.Size = rd.integer(o, QStringLiteral("Size"));
        r.text = rd.string(o, QStringLiteral("text"));
    }
    {
        auto& r = s.bubbleSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("bubbleSetting"));
        r.numBubbles = rd.integer(o, QStringLiteral("numBubbles"));
        r.UpVelocity = rd.truncated(o, QStringLiteral("UpVelocity"));
        r.DownVelocity = rd.truncated(o, QStringLiteral("DownVelocity"));
        r.UpRadius = rd.truncated(o, QStringLiteral("UpRadius"));
        r.DownRadius = rd.truncated(o, QStringLiteral("DownRadius"));
        r.RandomColor = rd.boolean(o, QStringLiteral("RandomColor"));
        rd.colourKeys(o, QStringLiteral("Bubble"), r.bubbleColor);
        // Back is optional here: missing Back keys keep the record's colour. In the rain, ball and
        // radar groups, colourKeys sets missing components to 0.
        rd.optionalColourKeys(o, QStringLiteral("Back"), r.backColor);
    }
    {
        auto& r = s.rainSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("rainSetting"));
        r.RaindropDiameter = rd.truncated(o, QStringLiteral("RaindropDiameter"));
        r.rainfall_intensity = rd.truncated(o, QStringLiteral("rainfall_intensity"));
        r.upper_velocity = rd.truncated(o, QStringLiteral("upper_velocity"));
        r.lower_velocity = rd.truncated(o, QStringLiteral("lower_velocity"));
        rd.colourKeys(o, QStringLiteral("Rain"), r.rainColor);
        rd.colourKeys(o, QStringLiteral("Back"), r.backColor);
        r.RandomColor = rd.boolean(o, QStringLiteral("RandomColor"));
    }
    {
        auto& r = s.ballSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("ballSetting"));
        rd.colourKeys(o, QStringLiteral("Back"), r.backColor);
        rd.colourKeys(o, QStringLiteral("Ball"), r.ballColor);
        r.RandomColor = rd.boolean(o, QStringLiteral("RandomColor"));
        r.RandomSize = rd.boolean(o, QStringLiteral("RandomSize"));
        r.upper_velocity = rd.truncated(o, QStringLiteral("upper_velocity"));
        r.lower_velocity = rd.truncated(o, QStringLiteral("lower_velocity"));
        r.ballSize = rd.truncated(o, QStringLiteral("ballSize"));
        r.UpRadius = rd.truncated(o, QStringLiteral("UpRadius"));
        r.DownRadius = rd.truncated(o, QStringLiteral("DownRadius"));
        r.numb_Balls = rd.integer(o, QStringLiteral("num_Balls"));
    }
    {
        auto& r = s.radarCircleSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("radarCircleSetting"));
        rd.colourKeys(o, QStringLiteral("Back"), r.backColor);
        rd.colourKeys(o, QStringLiteral("startColor"), r.startColor);
        rd.colourKeys(o, QStringLiteral("EndColor"), r.EndColor);
        r.beamNumb = rd.integer(o, QStringLiteral("beamNumb"));
        r.intermediateCircleNumb = rd.integer(o, QStringLiteral("intermediateCircleNumb"));
        r.baseRadius = rd.truncated(o, QStringLiteral("baseRadius"));
        r.beamLength = rd.truncated(o, QStringLiteral("beamLength"));
        r.beamThickness = rd.truncated(o, QStringLiteral("beamThickness"));
        r.circleThickness = rd.truncated(o, QStringLiteral("circleThickness"));
        r.rotationSpeed = rd.truncated(o, QStringLiteral("rotationSpeed"));
    }
    {
        auto& r = s.colorWaveSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("colorWaveSetting"));
        r.isSettingChanged = rd.boolean(o, QStringLiteral("isSettingChanged"));
        r.RandomColor = rd.boolean(o, QStringLiteral("RandomColor"));
        rd.colourKeys(o, QStringLiteral("Wave"), r.waveColor);
        r.startColor[0] = rd.integer(o, QStringLiteral("startColorR"));
        r.startColor[1] = rd.integer(o, QStringLiteral("startColorG"));
        r.startColor[2] = rd.integer(o, QStringLiteral("startColorB"));
        r.ZoomVal = rd.truncated(o, QStringLiteral("ZoomVal"));
    }
    {
        auto& r = s.sinCosGraphSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("sinCosGraphSetting"));
        r.scaleFactor = rd.truncated(o, QStringLiteral("scaleFactor"));
        r.SinThickness = rd.truncated(o, QStringLiteral("SinThickness"));
        r.CosThickness = rd.truncated(o, QStringLiteral("CosThickness"));
        r.Sinfrequency = rd.truncated(o, QStringLiteral("Sinfrequency"));
        r.Cosfrequency = rd.truncated(o, QStringLiteral("Cosfrequency"));
        r.shiftSpeed = rd.single(o, QStringLiteral("shiftSpeed"));
        r.phaseDifference = rd.single(o, QStringLiteral("phaseDifference"));
        r.SinPhase = rd.single(o, QStringLiteral("SinPhase"));
        r.CosPhase = rd.single(o, QStringLiteral("CosPhase"));
        r.NumbofSin = rd.integer(o, QStringLiteral("NumbofSin"));
        r.NumbofCos = rd.integer(o, QStringLiteral("NumbofCos"));
        rd.colourKeys(o, QStringLiteral("Sin"), r.sinColor);
        rd.colourKeys(o, QStringLiteral("Cos"), r.cosColor);
        rd.colourKeys(o, QStringLiteral("Fill"), r.fillColor);
    }
    {
        auto& r = s.crossLineSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("crossLineSetting"));
        rd.colourString(o, QStringLiteral("bgColor"), r.bgColor);
        rd.colourString(o, QStringLiteral("lnColor"), r.lnColor);
        r.changeColorState = rd.boolean(o, QStringLiteral("changeColorState"));
        r.distBtwLines = rd.integer(o, QStringLiteral("distBtwLines"));
        r.lnThickness = rd.integer(o, QStringLiteral("lnThickness"));
        r.lineAngle = rd.integer(o, QStringLiteral("lineAngle"));
        r.speedFactor = rd.number(o, QStringLiteral("speedFactor"));
    }
    {
        auto& r = s.smoothLineSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("smoothLineSetting"));
        rd.colourString(o, QStringLiteral("bgColor"), r.bgColor);
        rd.colourString(o, QStringLiteral("lineColor"), r.lineColor);
        // Read as a number: 1 gives true, while 0 or 2 give false. The ray, plasma and
        // shooting-star groups below use != 0, where 2 gives true. A JSON boolean here refuses the
        // document.
        r.randomColorState = rd.integer(o, QStringLiteral("randomColorState")) == 1;
        keepIfZero(r.speed, rd.integer(o, QStringLiteral("speed")));
        keepIfZero(r.tailLength, rd.integer(o, QStringLiteral("tailLength")));
        keepIfZero(r.thickness, rd.integer(o, QStringLiteral("thickness")));
    }
    {
        auto& r = s.raySetting;
        const QJsonObject o = rd.group(root, QStringLiteral("raySetting"));
        rd.colourString(o, QStringLiteral("bgColor"), r.bgColor);
        rd.colourString(o, QStringLiteral("rayColor"), r.selectedRayColor);
        r.randomColorState = rd.integer(o, QStringLiteral("randomColorState")) != 0;
        keepIfZero(r.speedFactor, rd.integer(o, QStringLiteral("speed")));
        keepIfZero(r.rayNumber, rd.integer(o, QStringLiteral("rayNumber")));
        keepIfZero(r.distBtwRays, rd.integer(o, QStringLiteral("distance")));
        keepIfZero(r.rayWidth, rd.integer(o, QStringLiteral("rayWidth")));
        keepIfZero(r.rayHeight, rd.integer(o, QStringLiteral("rayHeight")));
    }
    {
        auto& r = s.rainbowSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("rainbowSetting"));
        // The list is cleared first, so a missing "Colors" key gives an empty list rather than the
        // caller's. Repair then refills it from the defaults.
        r.colors.clear();
        rd.colourArray(o, QStringLiteral("Colors"), r.colors);
        keepIfZero(r.columnWidth, rd.integer(o, QStringLiteral("columnWidth")));
        keepIfZero(r.scrollSpeed, rd.number(o, QStringLiteral("scrollSpeed")));
        keepIfZero(r.smoothness, rd.number(o, QStringLiteral("smoothness")));
    }
    {
        auto& r = s.plasmaSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("plasmaSetting"));
        rd.colourString(o, QStringLiteral("color1"), r.color1);
        rd.colourString(o, QStringLiteral("color2"), r.color2);
        rd.colourString(o, QStringLiteral("color3"), r.color3);
        rd.colourString(o, QStringLiteral("color4"), r.color4);
        r.randomState = rd.integer(o, QStringLiteral("randomState")) != 0;
        keepIfZero(r.directionChangeSpeed, rd.number(o, QStringLiteral("directionChangeSpeed")));
        keepIfZero(r.rotationSpeed, rd.number(o, QStringLiteral("rotationSpeed")));
        keepIfZero(r.transitionSpeed, rd.number(o, QStringLiteral("transitionSpeed")));
        keepIfZero(r.saturationBoost, rd.number(o, QStringLiteral("saturationBoost")));
        keepIfZero(r.valueBoost, rd.number(o, QStringLiteral("valueBoost")));
        keepIfZero(r.smoothQuantity, rd.number(o, QStringLiteral("smoothQuantity")));
    }
    {
        auto& r = s.shootingStarSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("shootingStar"));
        rd.colourString(o, QStringLiteral("bgColor"), r.bgColor);
        rd.colourString(o, QStringLiteral("startColor"), r.startColor);
        r.randomColorState = rd.integer(o, QStringLiteral("randomColorState")) != 0;
        // Tested before the fraction is dropped: 0.5 passes and stores 0.
        const QString keys[] = {QStringLiteral("speed"), QStringLiteral("tailLength"), QStringLiteral("thickness")};
        int* fields[] = {&r.speed, &r.tailLength, &r.thickness};
        for (int i = 0; i < 3; ++i) {
            // A missing key reads 0 and keeps the field. -3.9 stores -3, which repair then raises:
            // speed to 0, tailLength and thickness to 1.
            if (rd.number(o, keys[i]) != 0.0)
                *fields[i] = rd.truncated(o, keys[i]);
        }
        keepIfZero(r.smoothQuantity, rd.number(o, QStringLiteral("smoothQuantity")));
    }
    {
        const QJsonObject o = rd.group(root, QStringLiteral("imageSetting"));
        const QString path = rd.string(o, QStringLiteral("filePath"));
        // The path is taken only when the stored row is 0, and rowOut then becomes -1. Row 0 with
        // "a.png" gives rowOut -1; row 3 with the same path ignores it and keeps rowOut 3.
        if (!path.isEmpty() && fi.storedRow == 0) {
            s.imageSetting.imgFilePath = path;
            fi.rowOut = -1;
        }
    }
    {
        auto& r = s.waveSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("waveSetting"));
        const QString alignment = rd.string(o, QStringLiteral("waveAligment"));
        // The match is case-sensitive. Any other text, including a missing key or "top", selects
        // Bottom.
        if (alignment == QLatin1String("Top"))
            r.waveAligment = pelk::Top;
        else if (alignment == QLatin1String("Center"))
            r.waveAligment = pelk::Center;
        else
            r.waveAligment = pelk::Bottom;
        r.fountainNumb = rd.integer(o, QStringLiteral("fountainNumb"));
        r.distBtwFountain = rd.integer(o, QStringLiteral("distBtwFountain"));
        r.amplitude = rd.integer(o, QStringLiteral("amplitude"));
        r.phaseShift = rd.integer(o, QStringLiteral("phaseShift"));
        r.waveLenght = rd.integer(o, QStringLiteral("waveLenght"));
    }
    {
        auto& r = s.randomHeightsSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("randomHeights"));
        r.fountainNumb = rd.integer(o, QStringLiteral("fountainNumb"));
        r.distBtwFountain = rd.integer(o, QStringLiteral("distBtwFountain"));
        r.upperVel = rd.integer(o, QStringLiteral("upperVel"));
        r.lowerVel = rd.integer(o, QStringLiteral("lowerVel"));
    }
    {
        const QJsonObject o = rd.group(root, QStringLiteral("stepperSetting"));
        s.stepperSetting.lowerVel = rd.integer(o, QStringLiteral("lowerVel"));
        s.stepperSetting.upperVel = rd.integer(o, QStringLiteral("upperVel"));
    }
    // Groups this program added: absent groups and keys keep the record's values.
    {
        auto& r = s.nightSkySetting;
        const QJsonObject o = rd.group(root, QStringLiteral("nightSkySetting"));
        rd.keepOrBoolean(o, QStringLiteral("randomColorState"), r.randomColorState);
        // These keys are strict: 12.5 here refuses the document, whereas the older-style groups
        // above would read it as 0.
        rd.keepOrInteger(o, QStringLiteral("lowerRadiusLimit"), r.lowerRadiusLimit);
        rd.keepOrInteger(o, QStringLiteral("upperRadiusLimit"), r.upperRadiusLimit);
        rd.keepOrInteger(o, QStringLiteral("lowerOnTime"), r.lowerOnTime);
        rd.keepOrInteger(o, QStringLiteral("upperOnTime"), r.upperOnTime);
        rd.keepOrNumber(o, QStringLiteral("risingSpeed"), r.risingSpeed);
        rd.keepOrNumber(o, QStringLiteral("fallingSpeed"), r.fallingSpeed);
        rd.keepOrInteger(o, QStringLiteral("starNumber"), r.starNumber);
        rd.optionalColourKeys(o, QStringLiteral("Star"), r.StarColor);
    }
    {
        auto& r = s.audioSetting;
        const QJsonObject o = rd.group(root, QStringLiteral("audioSetting"));
        rd.keepOrString(o, QStringLiteral("fileName"), r.fileName);
        rd.keepOrInteger(o, QStringLiteral("audioDuration"), r.audioDuration);
        rd.keepOrInteger(o, QStringLiteral("delayForSpeed"), r.delayForSpeed);
        rd.keepOrInteger(o, QStringLiteral("fountainNumb"), r.fountainNumb);
        rd.keepOrInteger(o, QStringLiteral("distBtwFountain"), r.distBtwFountain);
        rd.keepOrNumber(o, QStringLiteral("gainFactor"), r.gainFactor);
        rd.keepOrNumber(o, QStringLiteral("volume"), r.volume);
        rd.keepOrBoolean(o, QStringLiteral("play"), r.play);
        rd.keepOrInteger(o, QStringLiteral("bufferSize"), r.bufferSize);
    }

    // Every read above has still run. On refusal neither settings nor info changes, and error
    // receives the first message.
    if (rd.failed()) {
        if (error)
            *error = rd.error;
        return false;
    }
    // Repair runs only on accepted documents and before the copy is handed back, so a successful
    // fromJson returns repaired values.
    repair(s);
    settings = s;
    if (info)
        *info = fi;
    return true;
}

bool AnimationSettingsJson::fromText(const QByteArray& text, AnimationSettings& settings, FileInfo* info,
                                     QString* error)
{
    // The size is checked before parsing, so oversized text never reaches the JSON parser. The
    // message quotes the limit.
    if (text.size() > kMaxFileSize) {
        if (error)
            *error = QStringLiteral("file larger than %1 bytes").arg(kMaxFileSize);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    // Only Qt's parser message is passed on; parseError's offset is not.
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = parseError.errorString();
        return false;
    }
    // A well-formed array or scalar document is refused here, because fromJson needs an object.
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("the top level is not an object");
        return false;
    }
    return fromJson(doc.object(), settings, info, error);
}

bool AnimationSettingsJson::read(const QString& fileName, AnimationSettings& settings, FileInfo* info)
{
    QFile file(fileName);
    // A named pipe or device would block the open or never end.
    if (QFileInfo::exists(fileName) && !safefile::isRegularFile(fileName)) {
        // A path that does not exist skips this test and fails at the open below instead.
        qCritical() << kDosyaAcilamadi << fileName << QStringLiteral("not a regular file");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << kDosyaAcilamadi << fileName;
        return false;
    }
    // One byte over the limit is enough to know the file is too large.
    const QByteArray text = file.read(kMaxFileSize + 1);
    file.close();
    QString error;
    // The caller gets only a bool. The reason, whether size, parse or value error, goes to the log
    // after the parse prefix.
    if (!fromText(text, settings, info, &error)) {
        qCritical() << kJsonParseHatasi << error;
        return false;
    }
    return true;
}

// ==================================================================== repair

int AnimationSettingsJson::normalizeAngle(int angle)
{
    // % keeps the sign of angle, so r lies in -359..359 before folding. Examples: 190 gives -170,
    // -190 gives 170, 540 gives 180, -540 gives -180, and 720 gives 0. Both 180 and -180 can be
    // returned.
    const int r = angle % 360;
    if (r > 180)
        return r - 360;
    if (r < -180)
        return r + 360;
    return r;
}

// Some bounds depend on fields clamped earlier, so the order of blocks matters: width and height
// before ZoomVal and rayNumber, lineSize before edgeSize, lowerRadiusLimit before
// upperRadiusLimit, and waveLenght before phaseShift.
void AnimationSettingsJson::repair(AnimationSettings& s)
{
    // Common settings: the size boxes hold 50..8192, the speed slider gives
    // delays of 0..625 ms, the angle box folds any angle into -180..180.
    clampTo(s.width, 50, 8192);
    clampTo(s.height, 50, 8192);
    clampTo(s.delay, 0, 625);
    s.dirAngle = normalizeAngle(s.dirAngle);

    {
        auto& r = s.interSettings;
        clampTo(r.numbOfBand, 1, 256); // divisor of the bar width
        clampTo(r.bandWidth, 1, 8192);
        // direction is unsigned, so this alone yields 0..3.
        r.direction = std::min<quint8>(r.direction, 3);
        // The percentages go through the template overload: -5.0 becomes 0.0 and 120.0 becomes
        // 99.0.
        clampTo(r.peakPercent, 0.0, 99.0);
        clampTo(r.midPercent, 0.0, 99.0);
        clampTo(r.gainFactor, 1, 20);
    }
    {
        auto& r = s.sLineSettings;
        // Clamped before edgeSize, whose upper bound comes from it. lineSize 10 allows edgeSize up
        // to (10-2)/2 = 4. lineSize 1 gives (1-2)/2 = 0 in integer division, so edgeSize must be
        // 0.
        clampTo(r.lineSize, 1, 8192);
        // Keeps at least two pixels of line colour between the edge bands.
        clampTo(r.edgeSize, 0, std::max(0, (r.lineSize - 2) / 2));
        clampTo(r.distBtwLines, 1, 8192);
        clampTo(r.speedFactor, 0.1, 20.0);
        // The drawing picks line colours by the count: keep list and count equal.
        if (r.linesColor.isEmpty())
            r.linesColor = pelk::ScanLineSetting().linesColor;
        // After the 10000-entry cap, the count is set to the list size, so a count read from the
        // file never survives.
        if (r.linesColor.size() > 10000)
            r.linesColor.resize(10000);
        r.numberOfPatternedLines = int(r.linesColor.size());
    }
    {
        auto& r = s.sldTextSetting;
        clampTo(r.Size, 1, 4000);
        clampTo(r.thickness, 0, 32767);
    }
    {
        auto& r = s.bubbleSetting;
        clampTo(r.numBubbles, 1, 250);
        clampTo(r.UpVelocity, 1, 250);
        clampTo(r.DownVelocity, 1, 250);
        clampTo(r.UpRadius, 1, 250);
        clampTo(r.DownRadius, 1, 250);
    }
    {
        auto& r = s.rainSetting;
        clampTo(r.rainfall_intensity, 1, 400);
        clampTo(r.RaindropDiameter, 1, 50);
        clampTo(r.upper_velocity, 1, 400);
        clampTo(r.lower_velocity, 1, 400);
    }
    {
        auto& r = s.ballSetting;
        clampTo(r.numb_Balls, 1, 100);
        clampTo(r.upper_velocity, 1, 250);
        clampTo(r.lower_velocity, 1, 250);
        clampTo(r.ballSize, 1, 100);
        clampTo(r.UpRadius, 1, 150);
        clampTo(r.DownRadius, 1, 150);
    }
    {
        auto& r = s.radarCircleSetting;
        clampTo(r.beamNumb, 0, 360);
        clampTo(r.intermediateCircleNumb, 1, 20);
        clampTo(r.baseRadius, 1, 1000);
        clampTo(r.beamLength, 1, 180);
        clampTo(r.beamThickness, 1, 20);
        clampTo(r.circleThickness, 1, 20);
        clampTo(r.rotationSpeed, 1, 180);
    }
    // A strip wider than the frame cannot be shifted in.
    clampTo(s.colorWaveSetting.ZoomVal, 1, std::min(150, s.width));
    {
        auto& r = s.sinCosGraphSetting;
        clampTo(r.shiftSpeed, 0.0f, 100.0f);
        clampTo(r.phaseDifference, -360.0f, 360.0f);
        clampTo(r.SinPhase, -90.0f, 90.0f);
        clampTo(r.CosPhase, -90.0f, 90.0f);
        clampTo(r.SinThickness, 1, 32767);
        clampTo(r.CosThickness, 1, 32767);
        clampTo(r.NumbofSin, 0, 100);
        clampTo(r.NumbofCos, 0, 100);
        // The frequencies have only the lower bound of 1.
        clampTo(r.Sinfrequency, 1, std::numeric_limits<int>::max());
        clampTo(r.Cosfrequency, 1, std::numeric_limits<int>::max());
    }
    {
        auto& r = s.crossLineSetting;
        // A distance of 0 would start a pair every frame, without bound at the lowest speed.
        clampTo(r.distBtwLines, 1, 4000);
        clampTo(r.lnThickness, 1, 4000);
        clampTo(r.speedFactor, 0.1, 20.0);
        clampTo(r.lineAngle, 15, 180);
    }
    {
        auto& r = s.smoothLineSetting;
        clampTo(r.tailLength, 1, 2000);
        clampTo(r.thickness, 1, 2000);
        clampTo(r.speed, 0, 100);
    }
    {
        auto& r = s.raySetting;
        // The rays step down the frame by height / rayNumber, which must stay at least 1.
        clampTo(r.rayNumber, 1, std::min(100, s.height));
        clampTo(r.distBtwRays, 1, 1000);
        clampTo(r.rayWidth, 1, 1000);
        clampTo(r.rayHeight, 1, 1000);
        // This speedFactor is an int with range 0..60, unlike the double speed factors of the
        // scan-line and cross-line groups.
        clampTo(r.speedFactor, 0, 60);
    }
    {
        auto& r = s.shootingStarSetting;
        clampTo(r.tailLength, 1, 100);
        clampTo(r.thickness, 1, 1000);
        clampTo(r.speed, 0, 60);
        clampTo(r.smoothQuantity, 1.0, 100.0);
    }
    {
        auto& r = s.plasmaSetting;
        // Reading uses keepIfZero here, so a 0 in the file keeps the record's value. A small
        // non-zero value such as 0.0001 is stored and then raised to 0.01.
        clampTo(r.smoothQuantity, 0.01, 0.50);
        clampTo(r.transitionSpeed, 0.01, 0.10);
        clampTo(r.rotationSpeed, 0.001, 0.020);
        clampTo(r.saturationBoost, 1.0, 2.0);
        clampTo(r.valueBoost, 1.0, 1.5);
        clampTo(r.directionChangeSpeed, 0.005, 0.050);
    }
    {
        auto& r = s.rainbowSetting;
        clampTo(r.columnWidth, 1, 100);
        clampTo(r.scrollSpeed, 0.1, 10.0);
        clampTo(r.smoothness, 0.001, 0.1);
        // The colour picker edits "Color 1" to "Color 3": fill missing entries from the defaults.
        const QVector<QColor> defaults = pelk::RainbowSetting().colors;
        // Only missing trailing entries are added, and a list longer than the defaults is kept as
        // it is. If one colour was read, entries from index 1 onward come from the defaults.
        for (qsizetype i = r.colors.size(); i < defaults.size(); ++i)
            r.colors.append(defaults[i]);
    }
    {
        auto& r = s.nightSkySetting;
        clampTo(r.lowerRadiusLimit, 0, 99);
        // upper is raised to at least lower: lower 80 and upper 20 give upper 80. Equal values are
        // allowed here.
        clampTo(r.upperRadiusLimit, r.lowerRadiusLimit, 100); // inclusive upper bound
        // Unlike the radius pair, upper must end strictly above lower: lower 5 and upper 5 give 5
        // and 6.
        orderPair(r.lowerOnTime, r.upperOnTime, 1, 100000);    // exclusive upper bound
        clampTo(r.risingSpeed, 0.01, 1.0);
        clampTo(r.fallingSpeed, 0.01, 1.0);
        clampTo(r.starNumber, 0, 500);
    }
    {
        auto& r = s.waveSetting;
        if (r.waveAligment != pelk::Top && r.waveAligment != pelk::Center && r.waveAligment != pelk::Bottom)
            r.waveAligment = pelk::Bottom;
        clampTo(r.fountainNumb, 1, 10000); // divisor of the frame width
        clampTo(r.distBtwFountain, 0, 1000);
        clampTo(r.waveLenght, 1, 1000); // modulus of the phase
        clampTo(r.amplitude, 0, 1000);
        // Uses waveLenght as clamped just above. waveLenght 10 allows phaseShift 2..8; any
        // waveLenght from 1 to 4 makes the bound max(2, ...) = 2, so phaseShift becomes exactly 2.
        clampTo(r.phaseShift, 2, std::max(2, r.waveLenght - 2));
    }
    // The stepper velocities end in 1..250 with lower strictly below upper, as in the orderPair
    // example.
    orderPair(s.stepperSetting.lowerVel, s.stepperSetting.upperVel, 1, 250);
    {
        auto& r = s.randomHeightsSetting;
        clampTo(r.fountainNumb, 1, 10000);
        clampTo(r.distBtwFountain, 0, 1000);
        // The random-heights velocities use the wider 1..1000 range, still with lower strictly
        // below upper.
        orderPair(r.lowerVel, r.upperVel, 1, 1000);
    }
    {
        auto& r = s.audioSetting;
        clampTo(r.fountainNumb, 1, 10000); // divisor of the frame width
        clampTo(r.distBtwFountain, 0, 1000);
        clampTo(r.gainFactor, 0.1, 10.0);
        clampTo(r.delayForSpeed, 2, 250);
        clampTo(r.volume, 0.0, 10.0);
        // Duration and buffer size are only floored at 0; they have no upper bound.
        r.audioDuration = std::max(0, r.audioDuration);
        r.bufferSize = std::max(0, r.bufferSize);
    }
}
