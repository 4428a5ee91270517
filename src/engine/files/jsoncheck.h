#pragma once
// Checked reading of the program's JSON files (project, patch, animation settings):
// the document must be one object of bounded size, and a member that is read must
// have the expected type. A refusal is a short English text that names the member;
// only the first refusal of a read is kept. Any thread; no state.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace jsoncheck {

// Parses `text` into `out`. False, with *error set, for a text longer than maxBytes
// (no limit when negative), one that is not JSON, or one whose top level is not an object.
bool parseObject(const QByteArray& text, qint64 maxBytes, QJsonObject& out, QString* error);

// `value`, named `name`, when it has `type` or is missing (Undefined). Any other type
// gives Undefined and, while *error is empty, sets it to "\"name\" is not a number"
// (a text, a list, an object, true or false).
QJsonValue checked(const QJsonValue& value, const QString& name, QJsonValue::Type type, QString* error);

// The refusal for `name` not being of `type`: "\"name\" is not a number".
QString wrongType(const QString& name, QJsonValue::Type type);

// The member `key` of `object`, checked as above.
QJsonValue member(const QJsonObject& object, const QString& key, QJsonValue::Type type, QString* error);

} // namespace jsoncheck
