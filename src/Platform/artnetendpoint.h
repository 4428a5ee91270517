#pragma once
// The port the program sends and receives Art-Net on, and where the poll goes.

#include <QHostAddress>

class ArtNetEndpoint {
public:
    virtual ~ArtNetEndpoint() = default;
    // The UDP port bound for replies and used for every datagram.
    virtual quint16 port() const = 0;
    // The destination of the ArtPoll broadcast.
    virtual QHostAddress pollAddress() const = 0;
};
