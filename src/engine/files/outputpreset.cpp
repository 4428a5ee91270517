/*
 * Serialises the three optional output settings to an indented JSON object and reads them back.
 * Writing goes through presetOf and toText, then either safefile::saveAtomically on a path or
 * OwnFolder::writeFile in an open folder. Reading goes through read or load, then
 * safefile::readLimited, then fromText. fromText keeps only members of the right type, so one bad
 * member leaves that setting empty instead of failing the file. load differs from read only in
 * mapping each failure to a Load value and a log line.
 */
#include "engine/files/outputpreset.h"

#include "engine/files/ownfolder.h"
#include "engine/files/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray OutputPreset::toText(const OutputPreset& preset)
{
    QJsonObject o;
    if (preset.artnet)
        o.insert("artnet_state", *preset.artnet);
    if (preset.loop)
        o.insert("loop_state", *preset.loop);
    // An absent adapter is written as the number -1, which fromText, accepting only a string,
    // reads back as empty.
    if (preset.adapterName)
        o.insert("networkAdapterName", *preset.adapterName);
    else
        o.insert("networkAdapterName", -1);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

namespace {

OutputPreset presetOf(bool artnet, bool loop, const QString& adapterName)
{
    OutputPreset p;
    p.artnet = artnet;
    p.loop = loop;
    // An empty adapter name counts as none, so toText writes -1 for it.
    if (!adapterName.isEmpty())
        p.adapterName = adapterName;
    return p;
}

} // namespace

bool OutputPreset::write(const QString& path, bool artnet, bool loop, const QString& adapterName, QString* error)
{
    // The parent folder is made first; a failure here is not checked and surfaces as the save's
    // error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return safefile::saveAtomically(path, toText(presetOf(artnet, loop, adapterName)), error);
}

bool OutputPreset::write(const OwnFolder& folder, const QString& name, bool artnet, bool loop,
                         const QString& adapterName, QString* error)
{
    return folder.writeFile(name, toText(presetOf(artnet, loop, adapterName)), error);
}

bool OutputPreset::fromText(const QByteArray& text, OutputPreset* preset, QString* error)
{
    // fromText is public, so it applies the same kMaxFileSize limit itself for bytes that did not
    // come through readLimited.
    if (text.size() > kMaxFileSize) {
        if (error)
            *error = QStringLiteral("The preset file is too large.");
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("Invalid JSON format.");
        return false;
    }
    const QJsonObject o = doc.object();
    OutputPreset p;
    if (o.value(QLatin1String("artnet_state")).isBool())
        p.artnet = o.value(QLatin1String("artnet_state")).toBool();
    if (o.value(QLatin1String("loop_state")).isBool())
        p.loop = o.value(QLatin1String("loop_state")).toBool();
    if (o.value(QLatin1String("networkAdapterName")).isString())
        p.adapterName = o.value(QLatin1String("networkAdapterName")).toString();
    *preset = p;
    return true;
}

bool OutputPreset::read(const QString& path, OutputPreset* preset, QString* error)
{
    // Checked first so that a missing file gets its own message rather than readLimited's error.
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("The preset file %1 was not found.").arg(path);
        return false;
    }
    QByteArray bytes;
    if (!safefile::readLimited(path, kMaxFileSize, &bytes, error))
        return false;
    return fromText(bytes, preset, error);
}

OutputPreset::Load OutputPreset::load(const QString& path, OutputPreset* preset, QString* warning)
{
    auto fail = [warning](Load load, const QString& text) {
        if (warning)
            *warning = text;
        return load;
    };
    if (!QFileInfo::exists(path))
        return fail(Load::Missing, QStringLiteral("Ayar dosyası bulunamadı: %1").arg(path));
    QByteArray bytes;
    QString error;
    if (!safefile::readLimited(path, kMaxFileSize, &bytes, &error))
        return fail(Load::Unreadable, QStringLiteral("Ayar dosyası açılamadı: %1").arg(error));
    if (!fromText(bytes, preset, &error))
        return fail(Load::Invalid, QStringLiteral("Geçersiz JSON formatı: %1 %2").arg(path, error));
    return Load::Ok;
}
