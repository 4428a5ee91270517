/*
 * Validates JSON text in two stages. parseObject bounds the size and requires a top-level object.
 * member and checked then read one field at a time, turning a wrong type into Undefined and
 * recording only the first refusal. kindOf supplies the wording for the expected type that
 * wrongType puts into that refusal.
 */
#include "engine/files/jsoncheck.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace jsoncheck {

namespace {
QString kindOf(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::Bool: return QStringLiteral("true or false");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    // Null and every type without a case here, Undefined included, are named null.
    default: return QStringLiteral("null");
    }
}
} // namespace

bool parseObject(const QByteArray& text, qint64 maxBytes, QJsonObject& out, QString* error)
{
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (maxBytes >= 0 && text.size() > maxBytes) {
        constexpr qint64 MB = 1024 * 1024;
        // A limit that is a whole number of mebibytes is shown in MB, else in bytes: 2097152 gives
        // "2 MB", 1500000 gives "1500000 bytes".
        return refuse(maxBytes % MB == 0 ? QStringLiteral("the file is larger than %1 MB").arg(maxBytes / MB)
                                         : QStringLiteral("the file is larger than %1 bytes").arg(maxBytes));
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("it is not JSON (%1)").arg(parseError.errorString()));
    if (!doc.isObject())
        return refuse(QStringLiteral("it is not a JSON object"));
    out = doc.object();
    return true;
}

QString wrongType(const QString& name, QJsonValue::Type type)
{
    return QStringLiteral("\"%1\" is not %2").arg(name, kindOf(type));
}

QJsonValue checked(const QJsonValue& value, const QString& name, QJsonValue::Type type, QString* error)
{
    // A missing member passes as Undefined with no error, so the caller sees absence and a wrong
    // type alike but only the wrong type is reported.
    if (value.isUndefined() || value.type() == type)
        return value;
    if (error && error->isEmpty())
        *error = wrongType(name, type);
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue member(const QJsonObject& object, const QString& key, QJsonValue::Type type, QString* error)
{
    return checked(object.value(key), key, type, error);
}

} // namespace jsoncheck
