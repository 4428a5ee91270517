#pragma once
// Makes every hard link OwnFolder::carryFile asks for fail with one errno (0: made as
// usual) while it lives, as a disk without hard links, another file system or the
// kernel's link protection would; counts the links asked for and the names.

#include "engine/files/ownfolder.h"

#include <QString>
#include <QStringList>

class LinkFailure {
public:
    explicit LinkFailure(int error)
    {
        OwnFolder::setLinkHook([this, error](const QString& name) {
            asked << name;
            return error;
        });
    }
    ~LinkFailure() { OwnFolder::setLinkHook({}); }
    LinkFailure(const LinkFailure&) = delete;
    LinkFailure& operator=(const LinkFailure&) = delete;

    QStringList asked;
};
