#pragma once
// The Art-Net port 6454 and the limited broadcast address.

#include "Platform/artnetendpoint.h"

class LinuxArtNetEndpoint : public ArtNetEndpoint {
public:
    quint16 port() const override { return 6454; }
    QHostAddress pollAddress() const override { return QHostAddress(QHostAddress::Broadcast); }
};
