/*
 * Converts a project snapshot to and from the indented JSON project text, and answers the budget
 * questions that the editor and the reader share. toText walks the snapshot into six top-level
 * members. fromText first counts containers in the raw bytes, then parses and checks the list
 * sizes against the budgets. It then reads every member through one Reader, whose first error
 * stops further work and refuses the whole file; the caller's snapshot is replaced only after
 * every check passed. clipIndexOf and withClipIndex read and rewrite the clip number inside a
 * path, and same compares two snapshots by their written text, their clip settings and their patch
 * contents.
 */
#include "engine/files/projectdocument.h"

#include "engine/model/stagegeometry.h"
#include "engine/drawing/animationsettingsjson.h"
#include "engine/files/jsoncheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Suffix that withClipIndex writes after the index; the pattern in clipIndexOf expects the same
// text at the end of a path.
const QLatin1String kClipMarker("TalumoxAnim");

// Reads members of one object with the file's rules (jsoncheck); the first wrong
// type is remembered and ends the read. Missing members read as their fallback.
class Reader {
public:
    // The messages this class sets itself are written only while this is still empty, so the
    // earliest fault found is the one reported.
    QString error;

    bool ok() const { return error.isEmpty(); }

    // Truncation goes toward zero and then saturates: 3.9 reads as 3, -2.7 as -2, and 1e12 as
    // INT_MAX. A missing or non-finite member returns fallback.
    int integer(const QJsonObject& o, const char* key, int fallback = 0)
    {
        const QJsonValue v = finite(o, key);
        if (v.isUndefined())
            return fallback;
        // Stored numbers are truncated, and held to the range of an int.
        const double d = std::trunc(v.toDouble());
        if (d >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (d <= double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(d);
    }
    // An integer that must lie in [lo, hi]; anything else is refused.
    int integerIn(const QJsonObject& o, const char* key, int lo, int hi)
    {
        // A missing key reads as 0 here, so for ranges that contain 0 (as every panel range does)
        // an absent member is accepted.
        const int v = integer(o, key);
        if (ok() && (v < lo || v > hi))
            error = QStringLiteral("\"%1\" is not from %2 to %3").arg(QLatin1String(key)).arg(lo).arg(hi);
        // The bounded value is still returned after an error, so the caller holds something in
        // range; with lo 0 and hi 10, a stored 12 sets the error and returns 10.
        return qBound(lo, v, hi);
    }
    // A stage panel's place: positions and sizes the stage can show and scale.
    QRect panel(const QJsonObject& o, const char* x, const char* y, const char* width, const char* height)
    {
        using patchfile::MaxCoordinate;
        return QRect(integerIn(o, x, -MaxCoordinate, MaxCoordinate), integerIn(o, y, -MaxCoordinate, MaxCoordinate),
                     integerIn(o, width, 0, MaxCoordinate), integerIn(o, height, 0, MaxCoordinate));
    }
    // Unlike integer, this applies no range; a value that is missing or not finite gives fallback.
    double number(const QJsonObject& o, const char* key, double fallback = 0)
    {
        const QJsonValue v = finite(o, key);
        return v.isUndefined() ? fallback : v.toDouble();
    }
    // A missing member reads as false.
    bool boolean(const QJsonObject& o, const char* key) { return take(o, key, QJsonValue::Bool).toBool(); }
    // A text no longer than ProjectDocument::kMaxTextLength.
    QString string(const QJsonObject& o, const char* key, const QString& fallback = QString())
    {
        const QJsonValue v = take(o, key, QJsonValue::String);
        if (v.isUndefined())
            return fallback;
        QString text = v.toString();
        // The size is counted in UTF-16 units, so a text of 4097 units is refused and the fallback
        // is returned in its place.
        if (text.size() > ProjectDocument::kMaxTextLength) {
            if (ok())
                error = QStringLiteral("its \"%1\" holds %2 characters; a name or path can have at most %3")
                            .arg(QLatin1String(key))
                            .arg(text.size())
                            .arg(ProjectDocument::kMaxTextLength);
            return fallback;
        }
        return text;
    }
    QJsonArray array(const QJsonObject& o, const char* key) { return take(o, key, QJsonValue::Array).toArray(); }
    QJsonObject object(const QJsonObject& o, const char* key) { return take(o, key, QJsonValue::Object).toObject(); }
    // A non-object entry yields an empty object, so the reads that follow fall back to their
    // defaults while the error already set ends the caller's loop.
    QJsonObject element(const QJsonValue& v, const char* list)
    {
        if (!v.isObject()) {
            if (ok())
                error = QStringLiteral("an entry of \"%1\" is not an object").arg(QLatin1String(list));
            return {};
        }
        return v.toObject();
    }

private:
    QJsonValue take(const QJsonObject& o, const char* key, QJsonValue::Type type)
    {
        return jsoncheck::member(o, QLatin1String(key), type, &error);
    }
    // A number that is not infinite or NaN.
    QJsonValue finite(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = take(o, key, QJsonValue::Double);
        if (v.isUndefined() || std::isfinite(v.toDouble()))
            return v;
        if (ok())
            error = jsoncheck::wrongType(QLatin1String(key), QJsonValue::Double);
        return QJsonValue(QJsonValue::Undefined);
    }
};

// The key names, with their mixed casing, form the stored format and must match the ones
// blockFromJson reads.
QJsonObject blockToJson(const project::Block& b)
{
    QJsonObject o;
    o.insert("duration", b.duration);
    o.insert("appR", b.AppendedR);
    o.insert("appG", b.AppendedG);
    o.insert("appB", b.AppendedB);
    o.insert("appW", b.AppendedW);
    o.insert("wcs", b.whiteChannelState);
    o.insert("Contrast", b.Contrast);
    o.insert("Path", b.path);
    o.insert("Title", b.title);
    o.insert("beginTime", b.beginTime);
    o.insert("endTime", b.endTime);
    o.insert("speed", b.speed);
    o.insert("mposX", b.mpos.x());
    o.insert("mposY", b.mpos.y());
    return o;
}

// Defaults for missing members: Path "-1", endTime -1, speed 1, and 0, false or empty for the
// rest. Numbers are not range-checked here.
project::Block blockFromJson(Reader& r, const QJsonObject& o)
{
    project::Block b;
    b.path = r.string(o, "Path", QStringLiteral("-1"));
    b.title = r.string(o, "Title");
    b.duration = r.number(o, "duration");
    b.AppendedR = r.integer(o, "appR");
    b.AppendedG = r.integer(o, "appG");
    b.AppendedB = r.integer(o, "appB");
    b.AppendedW = r.integer(o, "appW");
    b.whiteChannelState = r.boolean(o, "wcs");
    b.Contrast = r.integer(o, "Contrast");
    b.beginTime = r.number(o, "beginTime");
    b.endTime = r.number(o, "endTime", -1);
    b.speed = r.number(o, "speed", 1);
    b.mpos = QPoint(r.integer(o, "mposX"), r.integer(o, "mposY"));
    return b;
}

// Clamps a stored channel into the range QColor takes: 300 becomes 255 and -4 becomes 0.
int channel(int v) { return qBound(0, v, 255); }

// The JSON objects and lists in text, strings skipped; stops counting past limit.
int containersIn(const QByteArray& text, int limit)
{
    int count = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if ((c == '{' || c == '[') && ++count > limit) {
            break;
        }
    }
    return count;
}

// The JSON objects and lists toText writes for s (its own members and lists included,
// which a file may leave out), as containersIn would count them in that text.
qsizetype containersWritten(const project::Snapshot& s)
{
    // The document, patchVar, VideoVar, BlockVar, sceneVar, sceneArr,
    // dispInterFaceVar, dispInterFaceParams, colorBlocksVar, colorBlocksParams.
    qsizetype count = 10 + s.library.size() + s.scenes.size() + s.stageItems.size() + s.swatches.size();
    // Each layer: itself, windowArr and selectedWindowIndex, and their entries.
    for (const project::Layer& layer : s.layers)
        count += 3 + layer.blocks.size() + layer.selectedWindowIndex.size();
    return count;
}

// The switch has no default; Swatches falls through to the return after it, which also answers any
// value outside the enum.
QLatin1String nameOf(ProjectDocument::Budget budget)
{
    switch (budget) {
    case ProjectDocument::Budget::LibraryItems:
        return QLatin1String("library items");
    case ProjectDocument::Budget::Layers:
        return QLatin1String("layers");
    case ProjectDocument::Budget::Blocks:
        return QLatin1String("blocks");
    case ProjectDocument::Budget::Scenes:
        return QLatin1String("scenes");
    case ProjectDocument::Budget::Swatches:
        break;
    }
    return QLatin1String("swatches");
}

// For example: "it holds 2001 blocks; a project can have at most 2000".
QString tooMany(qsizetype count, ProjectDocument::Budget budget)
{
    return QStringLiteral("it holds %1 %2; a project can have at most %3")
        .arg(count)
        .arg(nameOf(budget))
        .arg(ProjectDocument::limitOf(budget));
}

} // namespace

// Same fall-through shape as nameOf, so any value not listed reads as the swatch limit.
int ProjectDocument::limitOf(Budget budget)
{
    switch (budget) {
    case Budget::LibraryItems:
        return kMaxLibraryItems;
    case Budget::Layers:
        return kMaxLayers;
    case Budget::Blocks:
        return kMaxBlocks;
    case Budget::Scenes:
        return kMaxScenes;
    case Budget::Swatches:
        break;
    }
    return kMaxSwatches;
}

QString ProjectDocument::budgetMessage(Budget budget)
{
    return QStringLiteral("A project can have at most %1 %2.").arg(limitOf(budget)).arg(nameOf(budget));
}

// With kMaxBlocks at 2000, a count of 1999 gives an empty string (one more fits) and a count of
// 2000 gives the message.
QString ProjectDocument::refusalOfOneMore(Budget budget, qsizetype count)
{
    return count < limitOf(budget) ? QString() : budgetMessage(budget);
}

// Each list is built in the snapshot's order, and "videoNumb" is written as the item's position n,
// not as a stored value.
QByteArray ProjectDocument::toText(const project::Snapshot& s)
{
    QJsonObject patchVar;
    if (s.patchPanel) {
        patchVar.insert("patchGeometryX", s.patchPanel->x());
        patchVar.insert("patchGeometryY", s.patchPanel->y());
        patchVar.insert("patchGeometryW", s.patchPanel->width());
        patchVar.insert("patchGeometryH", s.patchPanel->height());
        // The reference is written only for a kept patch, one that has a panel but no loaded
        // content.
        if (!s.patch && !s.patchFile.isEmpty())
            patchVar.insert("patchFile", s.patchFile);
    }

    QJsonArray videoVar;
    for (int n = 0; n < s.library.size(); ++n) {
        const project::LibraryItem& item = s.library[n];
        QJsonObject o;
        o.insert("fileName", item.fileName);
        o.insert("filePath", item.filePath);
        o.insert("videoNumb", n);
        o.insert("vectorIndex", item.vectorIndex);
        o.insert("listIndex", item.listIndex);
        // The key is spelled exactly as fromText reads it.
        o.insert("animTytpe", item.animType);
        videoVar.append(o);
    }

    QJsonArray blockVar;
    for (const project::Layer& layer : s.layers) {
        QJsonArray windows;
        for (const project::Block& b : layer.blocks)
            windows.append(blockToJson(b));
        QJsonArray selected;
        // Each selected index is wrapped in its own object, which containersWritten counts as one
        // container.
        for (int index : layer.selectedWindowIndex)
            selected.append(QJsonObject{{"index", index}});
        QJsonObject o;
        o.insert("windowArr", windows);
        o.insert("currDisplayIndex", layer.currDisplayIndex);
        o.insert("selectedWindowIndex", selected);
        blockVar.append(o);
    }

    QJsonArray scenes;
    for (const project::Scene& sc : s.scenes) {
        QJsonObject o;
        o.insert("objName", sc.objName);
        o.insert("lblText", sc.lblText);
        o.insert("lblObjName", sc.lblObjName);
        o.insert("btnObjectName", sc.btnObjectName);
        o.insert("posX", sc.geometry.x());
        o.insert("posY", sc.geometry.y());
        o.insert("width", sc.geometry.width());
        o.insert("height", sc.geometry.height());
        scenes.append(o);
    }
    QJsonObject sceneVar;
    // Fit to window may pass the zoom ceiling for a tiny stage. The panels are stored
    // as shown, so a zoom held to the range the reader takes only re-bases their
    // zoom-1 sizes.
    sceneVar.insert("Scale", std::clamp(s.scale, stagegeometry::MinScale, stagegeometry::MaxRectScale));
    sceneVar.insert("sceneArr", scenes);

    QJsonArray items;
    for (const project::StageItem& item : s.stageItems) {
        QJsonObject o;
        o.insert("objectName", item.objectName);
        o.insert("defX", item.defX);
        o.insert("defY", item.defY);
        o.insert("defWidth", item.defWidth);
        o.insert("defHeight", item.defHeight);
        items.append(o);
    }

    QJsonArray swatches;
    for (const QColor& c : s.swatches)
        swatches.append(QJsonObject{{"BlockR", c.red()}, {"BlockG", c.green()}, {"BlockB", c.blue()}});

    QJsonObject root;
    root.insert("patchVar", patchVar);
    root.insert("VideoVar", videoVar);
    root.insert("BlockVar", blockVar);
    root.insert("sceneVar", sceneVar);
    root.insert("dispInterFaceVar", QJsonObject{{"dispInterFaceParams", items}});
    root.insert("colorBlocksVar", QJsonObject{{"colorBlocksParams", swatches}});
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ProjectDocument::fromText(const QByteArray& text, project::Snapshot& snapshot, QString* error)
{
    // error may be null; the message is then dropped and only false is returned.
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QJsonObject root;
    // Counted before parsing: the parse itself would hold every entry.
    if (text.size() <= kMaxFileSize && containersIn(text, kMaxEntries) > kMaxEntries)
        return refuse(QStringLiteral("it holds more than %1 entries").arg(kMaxEntries));
    // The size and JSON-object checks use the same error pointer.
    if (!jsoncheck::parseObject(text, kMaxFileSize, root, error))
        return false;

    Reader r;
    project::Snapshot s;

    // The counts first: nothing is built from a project too large to open.
    const QJsonArray libraryArray = r.array(root, "VideoVar");
    const QJsonArray layerArray = r.array(root, "BlockVar");
    const QJsonObject sceneVar = r.object(root, "sceneVar");
    const QJsonArray sceneArray = r.array(sceneVar, "sceneArr");
    const QJsonObject colours = r.object(root, "colorBlocksVar");
    const QJsonArray swatchArray = r.array(colours, "colorBlocksParams");
    // Counted with plain toObject and toArray, not the Reader, so a malformed layer counts 0 here
    // and is reported later by element().
    qsizetype blocks = 0;
    for (const QJsonValue& v : layerArray)
        blocks += v.toObject().value(QLatin1String("windowArr")).toArray().size();
    const std::pair<Budget, qsizetype> counts[] = {{Budget::LibraryItems, libraryArray.size()},
                                                   {Budget::Layers, layerArray.size()},
                                                   {Budget::Blocks, blocks},
                                                   {Budget::Scenes, sceneArray.size()},
                                                   {Budget::Swatches, swatchArray.size()}};
    // The first budget exceeded, in the order listed, is the one reported.
    for (const auto& [budget, count] : counts)
        if (count > limitOf(budget))
            return refuse(tooMany(count, budget));

    const QJsonObject patchVar = r.object(root, "patchVar");
    // The panel and reference are read only when patchVar has members.
    if (!patchVar.isEmpty()) {
        s.patchPanel = r.panel(patchVar, "patchGeometryX", "patchGeometryY", "patchGeometryW", "patchGeometryH");
        s.patchFile = r.string(patchVar, "patchFile");
    }

    // An item is appended even when its read failed, but any error refuses the whole result at the
    // end; the break only stops further work.
    for (const QJsonValue& v : libraryArray) {
        const QJsonObject o = r.element(v, "VideoVar");
        project::LibraryItem item;
        item.fileName = r.string(o, "fileName");
        item.filePath = r.string(o, "filePath");
        item.vectorIndex = r.integer(o, "vectorIndex");
        item.listIndex = r.integer(o, "listIndex");
        item.animType = r.integer(o, "animTytpe");
        // "videoNumb" is the item's position; the writer numbers items afresh.
        r.integer(o, "videoNumb");
        s.library.append(item);
        if (!r.ok())
            break;
    }

    for (const QJsonValue& v : layerArray) {
        const QJsonObject o = r.element(v, "BlockVar");
        project::Layer layer;
        for (const QJsonValue& w : r.array(o, "windowArr")) {
            layer.blocks.append(blockFromJson(r, r.element(w, "windowArr")));
            if (!r.ok())
                break;
        }
        for (const QJsonValue& w : r.array(o, "selectedWindowIndex"))
            layer.selectedWindowIndex.append(r.integer(r.element(w, "selectedWindowIndex"), "index", -1));
        layer.currDisplayIndex = r.integer(o, "currDisplayIndex", -1);
        s.layers.append(layer);
        if (!r.ok())
            break;
    }

    // Missing reads as 1.0. A non-positive value is taken as 1.0 without an error, while a
    // positive value outside MinScale..MaxRectScale is refused.
    const double scale = r.number(sceneVar, "Scale", 1.0);
    if (r.ok() && scale > 0 && (scale < stagegeometry::MinScale || scale > stagegeometry::MaxRectScale))
        r.error = QStringLiteral("\"Scale\" is not from %1 to %2")
                      .arg(stagegeometry::MinScale)
                      .arg(stagegeometry::MaxRectScale);
    s.scale = scale > 0 ? scale : 1.0;
    for (const QJsonValue& v : sceneArray) {
        const QJsonObject o = r.element(v, "sceneArr");
        project::Scene sc;
        sc.objName = r.string(o, "objName");
        sc.lblText = r.string(o, "lblText");
        sc.lblObjName = r.string(o, "lblObjName");
        sc.btnObjectName = r.string(o, "btnObjectName");
        sc.geometry = r.panel(o, "posX", "posY", "width", "height");
        s.scenes.append(sc);
        if (!r.ok())
            break;
    }

    const QJsonObject stage = r.object(root, "dispInterFaceVar");
    for (const QJsonValue& v : r.array(stage, "dispInterFaceParams")) {
        const QJsonObject o = r.element(v, "dispInterFaceParams");
        project::StageItem item;
        item.objectName = r.string(o, "objectName");
        item.defX = r.integer(o, "defX");
        item.defY = r.integer(o, "defY");
        item.defWidth = r.integer(o, "defWidth");
        item.defHeight = r.integer(o, "defHeight");
        s.stageItems.append(item);
        if (!r.ok())
            break;
    }

    // Channels of the wrong type still set the Reader's error here; only non-object entries are
    // passed over.
    for (const QJsonValue& v : swatchArray) {
        // Entries that are not objects are skipped, as the picker always did.
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        s.swatches.append(QColor(channel(r.integer(o, "BlockR")), channel(r.integer(o, "BlockG")),
                                 channel(r.integer(o, "BlockB"))));
    }

    // Reader errors are reported only now, after every section had its chance to set the first
    // one.
    if (!r.ok())
        return refuse(r.error);
    // What opens can be saved: the text a save writes for it is held to the same count.
    if (containersWritten(s) > kMaxEntries)
        return refuse(QStringLiteral("it holds more than %1 entries").arg(kMaxEntries));
    // The caller's snapshot is replaced only here, after every check passed.
    snapshot = s;
    return true;
}

// The pattern is: text without a colon, a colon, an optional minus and 1 to 9 digits, then the
// marker at the end. "Anim:12TalumoxAnim" gives 12, while "Anim:12" or a 10-digit index gives -1,
// so toInt stays within an int.
int ProjectDocument::clipIndexOf(const QString& path)
{
    static const QRegularExpression clipPath(QStringLiteral("^[^:]*:(-?\\d{1,9})TalumoxAnim$"));
    const QRegularExpressionMatch m = clipPath.match(path);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Everything after the first colon is replaced: ("Anim:3TalumoxAnim", 7) gives
// "Anim:7TalumoxAnim". With no colon, indexOf returns -1, left(0) is empty, and the result is just
// the number and the marker.
QString ProjectDocument::withClipIndex(const QString& path, int index)
{
    const int colon = path.indexOf(QLatin1Char(':'));
    return path.left(colon + 1) + QString::number(index) + kClipMarker;
}

// The document text is compared first, then the clips pairwise by kind and by settings text
// written with list index 0, then the patch by presence, by its JSON form and by its three images.
bool ProjectDocument::same(const project::Snapshot& a, const project::Snapshot& b)
{
    if (toText(a) != toText(b) || a.clips.size() != b.clips.size())
        return false;
    for (int i = 0; i < a.clips.size(); ++i)
        if (a.clips[i].kind != b.clips[i].kind ||
            AnimationSettingsJson::toText(a.clips[i].settings, 0) != AnimationSettingsJson::toText(b.clips[i].settings, 0))
            return false;
    if (a.patch.has_value() != b.patch.has_value())
        return false;
    if (a.patch) {
        auto sameMat = [](const cv::Mat& x, const cv::Mat& y) {
            // Images match when size and type agree and the largest absolute difference is zero;
            // empty images are decided by size and type alone.
            return x.size() == y.size() && x.type() == y.type() && (x.empty() || cv::norm(x, y, cv::NORM_INF) == 0);
        };
        if (patchfile::toJson(*a.patch) != patchfile::toJson(*b.patch) || !sameMat(a.patch->base, b.patch->base) ||
            !sameMat(a.patch->line, b.patch->line) || !sameMat(a.patch->background, b.patch->background))
            return false;
    }
    return true;
}
