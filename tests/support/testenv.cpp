#include "testenv.h"

#include <QFile>
#include <QUdpSocket>

namespace testenv {

quint16 freeUdpPort()
{
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0))
        return 0;
    return probe.localPort();
}

QString hex(const void* data, int size)
{
    return QString::fromLatin1(QByteArray(static_cast<const char*>(data), size).toHex(' ').toUpper());
}

QString hex(const QByteArray& bytes)
{
    return hex(bytes.constData(), static_cast<int>(bytes.size()));
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace testenv
