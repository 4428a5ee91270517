#pragma once
// The Documents folder as the desktop names it (xdg-user-dirs), else the home folder.

#include "Platform/documentsfolder.h"

class LinuxDocumentsFolder : public DocumentsFolder {
public:
    QString documentsPath() const override;
};
