#pragma once
// One datagram of a batch handed to a send path: the bytes and the node they go to.

#include <QHostAddress>
#include <QtGlobal>

struct OutgoingDatagram {
    const char* data = nullptr;
    qint64 size = 0;
    const QHostAddress* to = nullptr;
};
