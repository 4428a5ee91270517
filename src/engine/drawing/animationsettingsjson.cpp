/*
 * Writes animation settings to JSON text and reads them back, walking the shared field
 * descriptions with FieldWriter and FieldReader as visitors. toJson puts the row key, the kind key
 * when kind is not negative, then every root field and group object; toText indents that, and save
 * hands it to an atomic file write. fromJson reads into a copy: row first, then kind, then every
 * field, and only when no refusal was recorded does it repair the copy and assign it back. A
 * refused document therefore leaves the caller's settings and FileInfo as they were. read adds the
 * checks on the file itself and on any image path.
 */
#include "engine/drawing/animationsettingsjson.h"

#include "engine/drawing/animationsettingsfields.h"
#include "engine/files/jsoncheck.h"
#include "engine/files/safefile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using pelk::AnimationSettings;
using namespace pelk::settingsfields;

namespace {

// Keys outside the settings records.
constexpr char kRowKey[] = "row";
// Optional key: toJson writes it only when kind is 0 or more, and fromJson reads it only when
// present.
constexpr char kKindKey[] = "animationType";

// The keys of the three components of a colour: prefix + R, G and B.
std::array<QString, 3> componentKeys(const char* prefix)
{
    // For example, the prefix "Back" gives the keys "BackR", "BackG" and "BackB".
    const QString p = QString::fromLatin1(prefix);
    return {p + QLatin1Char('R'), p + QLatin1Char('G'), p + QLatin1Char('B')};
}

// The keys of one entry of a colour list.
const char* const kEntryKeys[3] = {"r", "g", "b"};

struct AlignmentName {
    pelk::WaveAlignment value;
    const char* name;
};
// Shared by both directions: the writer writes the name whose value matches, and the reader maps a
// name back to its value, with Bottom for any other text.
constexpr AlignmentName kAlignmentNames[] = {{pelk::Top, "Top"}, {pelk::Center, "Center"}, {pelk::Bottom, "Bottom"}};

// Colour components are held to 0..255 whatever the file says; 300 reads 255 and -5 reads 0.
int component(int v)
{
    return std::clamp(v, 0, 255);
}

// ---------------------------------------------------------------- writing

// Writes the fields it visits into one object.
class FieldWriter {
public:
    // Collects every put; toJson returns it once the visit is done.
    QJsonObject object;

    template <class R>
    void group(const char* key, const R& record)
    {
        // A fresh writer per group, so the record's fields land in a nested object under key
        // rather than in the root.
        FieldWriter inner;
        visitFields(inner, record);
        put(key, inner.object);
    }

    void put(const QString& key, const QJsonValue& value) { object.insert(key, value); }
    void put(const char* key, const QJsonValue& value) { put(QString::fromLatin1(key), value); }

    void field(const char* key, int value, const Integer&) { put(key, value); }
    void field(const char* key, quint8 value, const Integer&) { put(key, int(value)); }
    void field(const char* key, int value, const Truncated&) { put(key, value); }
    void field(const char* key, double value, const Number&) { put(key, value); }
    void field(const char* key, float value, const Single&) { put(key, double(value)); }
    void field(const char* key, bool value, const Boolean&) { put(key, value); }
    // Written as an integer so that the reader's integer rule takes it back; 1 reads true under
    // both FlagTrue::One and FlagTrue::NonZero.
    void field(const char* key, bool value, const Flag&) { put(key, value ? 1 : 0); }
    void field(const char* key, const QString& value, const Text&) { put(key, value); }
    void field(const char* key, const QString& value, const ImagePath&) { put(key, value); }

    void field(const char* prefix, const QColor& c, const ColourKeys&)
    {
        // Alpha is never written, so a colour round-trips only its red, green and blue.
        const auto keys = componentKeys(prefix);
        put(keys[0], c.red());
        put(keys[1], c.green());
        put(keys[2], c.blue());
    }

    void field(const char* key, const QColor& c, const ColourString&)
    {
        // A colour of red 10, green 20 and blue 30 is written as "10,20,30".
        put(key, QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()));
    }

    void field(const char* key, const QVector<QColor>& colours, const ColourList&)
    {
        QJsonArray array;
        for (const QColor& c : colours) {
            const int rgb[3] = {c.red(), c.green(), c.blue()};
            QJsonObject entry;
            for (int i = 0; i < 3; ++i)
                entry.insert(QString::fromLatin1(kEntryKeys[i]), rgb[i]);
            array.append(entry);
        }
        put(key, array);
    }

    // Components 0 to 2 are written as doubles; component 3 is left out.
    void field(const char* prefix, const cv::Scalar& value, const ScalarKeys&)
    {
        const auto keys = componentKeys(prefix);
        for (int i = 0; i < 3; ++i)
            put(keys[i], value[i]);
    }

    // Any other value leaves the key out.
    void field(const char* key, pelk::WaveAlignment value, const Alignment&)
    {
        // A value matching no name writes no key, and a later read then gives Bottom.
        for (const AlignmentName& a : kAlignmentNames)
            if (a.value == value)
                put(key, QString::fromLatin1(a.name));
    }
};

// ---------------------------------------------------------------- reading

// Reads the fields it visits from one object by the file's value rules. Any
// key present with a JSON type the writer never produces, or a number too
// large for its field, refuses the document: the first one is described in
// the shared error text.
class FieldReader {
public:
    // error and info are references, so nested readers for groups and list entries record into the
    // same text and FileInfo as the root reader.
    FieldReader(const QJsonObject& object, QString& error, AnimationSettingsJson::FileInfo& info)
        : object_(object), error_(error), info_(info)
    {
    }

    bool failed() const { return !error_.isEmpty(); }

    void fail(const QString& key, const QString& what)
    {
        // Only the first refusal is kept; every later fail leaves the text unchanged.
        if (error_.isEmpty())
            error_ = QStringLiteral("\"%1\": %2").arg(key, what);
    }

    // True for a key that is present with any JSON type, including null.
    bool has(const QString& key) const { return !object_.value(key).isUndefined(); }

    // A group object; a missing group reads as empty.
    template <class R>
    void group(const char* name, R& record)
    {
        const QString key = QString::fromLatin1(name);
        // A missing group gives an empty object, so each of its fields takes its own missing-key
        // rule; a group of another type records a refusal.
        FieldReader reader(typed(key, QJsonValue::Object).toObject(), error_, info_);
        visitFields(reader, record);
    }

    void field(const char* name, int& value, const Integer& kind)
    {
        const QString key = QString::fromLatin1(name);
        // Zero always replaces the field (a missing key reads 0), KeepIfZero replaces it only on a
        // non-zero read, and Keep goes through wholeNumber, which refuses fractions.
        switch (kind.missing) {
        case Missing::Zero: value = integerValue(key); break;
        case Missing::KeepIfZero: keepIfZero(value, integerValue(key)); break;
        case Missing::Keep: wholeNumber(key, value); break;
        }
    }

    void field(const char* name, quint8& value, const Integer& kind)
    {
        // Widened so the int rules apply, then cut to the low eight bits: a stored 300 becomes 300
        // & 0xff = 44. Under Keep, wide starts as the current value so a missing key keeps it.
        int wide = value;
        field(name, wide, kind);
        value = static_cast<quint8>(wide & 0xff);
    }

    void field(const char* name, int& value, const Truncated& kind)
    {
        const QString key = QString::fromLatin1(name);
        // KeepIfZero tests the untruncated number: 0.5 is non-zero, so it is taken and then
        // truncates to 0, whereas a missing key or 0 keeps the field.
        const bool take = kind.missing == Missing::Zero || (kind.missing == Missing::Keep && has(key))
            || (kind.missing == Missing::KeepIfZero && numberValue(key) != 0.0);
        if (take)
            value = truncatedValue(key);
    }

    void field(const char* name, double& value, const Number& kind)
    {
        const QString key = QString::fromLatin1(name);
        switch (kind.missing) {
        case Missing::Zero: value = numberValue(key); break;
        case Missing::KeepIfZero: keepIfZero(value, numberValue(key)); break;
        case Missing::Keep:
            if (has(key))
                value = numberValue(key);
            break;
        }
    }

    // Narrowed to single precision (held inside float's range first).
    void field(const char* name, float& value, const Single&)
    {
        // Clamped first so the cast to float stays in range: 1e300 becomes FLT_MAX. A missing key
        // reads 0.
        const double limit = double(std::numeric_limits<float>::max());
        value = static_cast<float>(std::clamp(numberValue(QString::fromLatin1(name)), -limit, limit));
    }

    void field(const char* name, bool& value, const Boolean& kind)
    {
        const QString key = QString::fromLatin1(name);
        // Keep with the key missing leaves the field; otherwise a missing key reads false.
        if (kind.missing != Missing::Keep || has(key))
            value = booleanValue(key);
    }

    void field(const char* name, bool& value, const Flag& kind)
    {
        const int v = integerValue(QString::fromLatin1(name));
        // A stored 2 reads false under FlagTrue::One and true under FlagTrue::NonZero; a missing
        // key reads 0, hence false under both.
        value = kind.whenTrue == FlagTrue::One ? v == 1 : v != 0;
    }

    void field(const char* name, QString& value, const Text& kind)
    {
        const QString key = QString::fromLatin1(name);
        if (kind.missing != Missing::Keep || has(key))
            value = stringValue(key);
    }

    void field(const char* name, QString& value, const ImagePath&)
    {
        const QString path = stringValue(QString::fromLatin1(name));
        // Taken only for a file whose stored row is 0; rowOut becomes -1. fromJson sets rowOut
        // from the row before the fields are visited, so this later write is the one that stands.
        if (!path.isEmpty() && info_.storedRow == 0) {
            value = path;
            info_.rowOut = -1;
        }
    }

    // Each component by the integer rule; alpha kept.
    void field(const char* prefix, QColor& c, const ColourKeys& kind)
    {
        const auto keys = componentKeys(prefix);
        for (int i = 0; i < 3; ++i) {
            // Under Keep each missing component is skipped on its own, so a file with only "StarR"
            // changes red alone.
            if (kind.missing == Missing::Keep && !has(keys[i]))
                continue;
            const int v = component(integerValue(keys[i]));
            if (i == 0)
                c.setRed(v);
            else if (i == 1)
                c.setGreen(v);
            else
                c.setBlue(v);
        }
    }

    // Any number of parts other than three (also a missing key) keeps c.
    void field(const char* name, QColor& c, const ColourString&)
    {
        // A missing key reads an empty text, which splits into one part and so keeps the colour.
        const QStringList parts = stringValue(QString::fromLatin1(name)).split(QLatin1Char(','));
        if (parts.size() != 3)
            return;
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const int v = parts[i].toInt(&ok, 10);
            // A part that is not a base-10 integer reads 0: "10,abc,300" gives 10, 0 and 255.
            // Alpha is set to 255.
            rgb[i] = component(ok ? v : 0);
        }
        c = QColor(rgb[0], rgb[1], rgb[2], 255);
    }

    void field(const char* name, QVector<QColor>& colours, const ColourList& kind)
    {
        const QString key = QString::fromLatin1(name);
        // Cleared before the read, so under Zero a missing or wrong-typed key leaves an empty
        // list; under Keep the list stays.
        if (kind.missing == Missing::Zero)
            colours.clear();
        const QJsonValue v = typed(key, QJsonValue::Array);
        if (v.isUndefined())
            return;
        // Entries are gathered apart and assigned only after the whole array has read, so a
        // non-object entry returns with colours not yet replaced.
        QVector<QColor> read;
        const QJsonArray array = v.toArray();
        for (const QJsonValue& element : array) {
            if (!element.isObject()) {
                fail(key, QStringLiteral("colour entry is not an object"));
                return;
            }
            // Each entry has a reader of its own over the entry object; it shares the error text,
            // so a bad component type refuses the whole document.
            FieldReader entry(element.toObject(), error_, info_);
            int rgb[3];
            for (int i = 0; i < 3; ++i)
                rgb[i] = component(entry.integerValue(QString::fromLatin1(kEntryKeys[i])));
            read.append(QColor(rgb[0], rgb[1], rgb[2], 255));
        }
        colours = read;
    }

    // Component 3 kept.
    void field(const char* prefix, cv::Scalar& value, const ScalarKeys&)
    {
        const auto keys = componentKeys(prefix);
        // Each component by the integer rule, not clamped to 0..255.
        for (int i = 0; i < 3; ++i)
            value[i] = integerValue(keys[i]);
    }

    void field(const char* name, pelk::WaveAlignment& value, const Alignment&)
    {
        const QString text = stringValue(QString::fromLatin1(name));
        // Bottom unless the text exactly matches one of the names.
        value = pelk::Bottom;
        for (const AlignmentName& a : kAlignmentNames)
            if (text == QLatin1String(a.name))
                value = a.value;
    }

    // Integral number that fits 32 bits; a fraction reads 0.
    int integerValue(const QString& key)
    {
        double d = 0;
        // 3.0 reads 3, 3.5 reads 0, a missing key reads 0, and 3e10 refuses the document.
        return numberFittingInt(key, &d) && d == std::trunc(d) ? static_cast<int>(d) : 0;
    }

    // For the keys this program added: a missing key keeps the field, a
    // fraction refuses the document.
    void wholeNumber(const QString& key, int& value)
    {
        double d = 0;
        // A missing key leaves value as it was.
        if (!numberValue(key, &d))
            return;
        if (!fitsInt(d) || d != std::trunc(d)) {
            fail(key, QStringLiteral("not a whole number in range"));
            return;
        }
        value = static_cast<int>(d);
    }

private:
    // Any number, fraction dropped toward zero.
    int truncatedValue(const QString& key)
    {
        double d = 0;
        // Dropped toward zero: -2.7 reads -2 and 2.7 reads 2.
        return numberFittingInt(key, &d) ? static_cast<int>(std::trunc(d)) : 0;
    }

    double numberValue(const QString& key)
    {
        double d = 0;
        // A missing key reads 0.0; the flag is not needed by these callers.
        numberValue(key, &d);
        return d;
    }

    bool booleanValue(const QString& key) { return typed(key, QJsonValue::Bool).toBool(); }

    QString stringValue(const QString& key) { return typed(key, QJsonValue::String).toString(); }

    // The value under key; a value of another type refuses the document and
    // reads as missing.
    QJsonValue typed(const QString& key, QJsonValue::Type type)
    {
        return jsoncheck::member(object_, key, type, &error_);
    }

    static bool fitsInt(double d)
    {
        // Both limits are exact doubles, so the comparison takes every int and no more.
        return d >= double(std::numeric_limits<int>::min()) && d <= double(std::numeric_limits<int>::max());
    }

    // True with *out set when key holds a finite number; a missing key gives
    // false with *out 0; any other type refuses the document.
    bool numberValue(const QString& key, double* out)
    {
        *out = 0;
        const QJsonValue v = typed(key, QJsonValue::Double);
        if (v.isUndefined())
            return false;
        const double d = v.toDouble();
        // A non-finite value refuses the document instead of reaching a cast to int.
        if (!std::isfinite(d)) {
            fail(key, QStringLiteral("number out of range"));
            return false;
        }
        *out = d;
        return true;
    }

    // As numberValue(), and a number beyond 32 bits refuses the document.
    bool numberFittingInt(const QString& key, double* out)
    {
        if (!numberValue(key, out))
            return false;
        if (!fitsInt(*out)) {
            fail(key, QStringLiteral("number out of range"));
            return false;
        }
        return true;
    }

    template <class T>
    static void keepIfZero(T& value, T read)
    {
        // A zero read, which is also what a missing key gives, keeps the field.
        if (read != T(0))
            value = read;
    }

    // Held by value; error_ and info_ belong to the caller.
    QJsonObject object_;
    QString& error_;
    AnimationSettingsJson::FileInfo& info_;
};

// Log texts: a plain C string, so the debug stream does not quote it.
const char kCannotOpenFile[] = "Dosya açılamadı: ";
const char kJsonParseError[] = "JSON parse hatası: ";

} // namespace

// ==================================================================== writer

QJsonObject AnimationSettingsJson::toJson(const AnimationSettings& s, int row, int kind)
{
    FieldWriter writer;
    // The row key is always written; row is not checked here.
    writer.put(kRowKey, row);
    if (kind >= 0)
        writer.put(kKindKey, kind);
    visitFields(writer, s);
    return writer.object;
}

QByteArray AnimationSettingsJson::toText(const AnimationSettings& settings, int row, int kind)
{
    return QJsonDocument(toJson(settings, row, kind)).toJson(QJsonDocument::Indented);
}

bool AnimationSettingsJson::save(const AnimationSettings& settings, const QString& fileName, int row, int kind)
{
    QString error;
    // On a failed save the file name and the error text are logged and false is returned.
    if (!safefile::saveAtomically(fileName, toText(settings, row, kind), &error)) {
        qCritical() << kCannotOpenFile << fileName << error;
        return false;
    }
    return true;
}

// ==================================================================== reader

bool AnimationSettingsJson::fromJson(const QJsonObject& root, AnimationSettings& settings, FileInfo* info,
                                     QString* error)
{
    QString refusal;
    FileInfo fi;
    // Every field goes into a copy, so on refusal the caller's settings stay as they were.
    AnimationSettings s = settings;
    FieldReader rd(root, refusal, fi);
    const QString rowKey = QString::fromLatin1(kRowKey);
    const QString kindKey = QString::fromLatin1(kKindKey);

    // The row reads by the integer rule: missing or fractional reads 0. Only -1 up to one below
    // kVideoAnimationTypeCount passes.
    fi.storedRow = rd.integerValue(rowKey);
    if (!rd.failed() && (fi.storedRow < -1 || fi.storedRow >= pelk::kVideoAnimationTypeCount))
        rd.fail(rowKey, QStringLiteral("row %1 out of range").arg(fi.storedRow));
    fi.rowOut = fi.storedRow;

    if (rd.has(kindKey)) {
        int kind = -1;
        // kind starts at -1, so a missing key cannot reach here, but a fraction or a value out of
        // int range refuses and leaves kind at -1.
        rd.wholeNumber(kindKey, kind);
        if (!rd.failed() && (kind < 0 || kind >= pelk::kVideoAnimationTypeCount))
            rd.fail(kindKey, QStringLiteral("unknown kind %1").arg(kind));
        fi.kind = kind;
    }

    // Runs even after a refusal about the row or kind; fail keeps the first message, so the report
    // names the row or kind.
    visitFields(rd, s);

    if (rd.failed()) {
        if (error)
            *error = refusal;
        return false;
    }
    // Repair runs only on a fully read copy, bringing every field into its range before the copy
    // is assigned back.
    repair(s);
    settings = s;
    if (info)
        *info = fi;
    return true;
}

bool AnimationSettingsJson::fromText(const QByteArray& text, AnimationSettings& settings, FileInfo* info,
                                     QString* error)
{
    QJsonObject root;
    // The text is parsed under the kMaxFileSize limit; a text that does not parse gives false with
    // the error already set.
    if (!jsoncheck::parseObject(text, kMaxFileSize, root, error))
        return false;
    return fromJson(root, settings, info, error);
}

bool AnimationSettingsJson::read(const QString& fileName, AnimationSettings& settings, FileInfo* info)
{
    // Regular files only (a named pipe or device would block the open or never end);
    // one byte over the limit is enough to know the file is too large.
    if (!QFileInfo::exists(fileName)) {
        qCritical() << kCannotOpenFile << fileName;
        return false;
    }
    QByteArray text;
    QString unreadable;
    if (!safefile::readLimited(fileName, kMaxFileSize, &text, &unreadable)) {
        qCritical() << kCannotOpenFile << fileName << unreadable;
        return false;
    }
    QString error;
    // A copy again, so a file that reads but fails the image check below changes nothing.
    AnimationSettings read = settings;
    FileInfo readInfo;
    if (!fromText(text, read, &readInfo, &error)) {
        qCritical() << kJsonParseError << error;
        return false;
    }
    // An image clip naming a pipe or device would block its drawing: refused here.
    const QString& image = read.imageSetting.imgFilePath;
    // The check applies only to a path that exists; a path naming nothing is kept as it is.
    if (!image.isEmpty() && QFileInfo::exists(image) && !safefile::checkRegularFile(image, &unreadable)) {
        qCritical() << kCannotOpenFile << fileName << unreadable;
        return false;
    }
    settings = read;
    if (info)
        *info = readInfo;
    return true;
}

// ==================================================================== repair

int AnimationSettingsJson::normalizeAngle(int angle)
{
    // Delegates to the shared ranges code, so both callers fold angles the same way.
    return AnimationSettingsRanges::normalizeAngle(angle);
}

void AnimationSettingsJson::repair(AnimationSettings& s)
{
    // The same repair that fromJson applies to every read, open to callers holding settings from
    // elsewhere.
    AnimationSettingsRanges::repairAll(s);
}
