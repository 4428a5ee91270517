#pragma once
// Where the user's documents live, and the program's own folder in there.

#include <QString>

class DocumentsFolder {
public:
    virtual ~DocumentsFolder() = default;
    // The user's writable Documents folder (no trailing slash); empty when there is none.
    virtual QString documentsPath() const = 0;

    // Documents/TalumoxDoc; empty when there is no Documents folder.
    QString talumoxDocPath() const;
    // A file or folder inside TalumoxDoc; empty when there is no Documents folder.
    QString talumoxDocFile(const QString& name) const;
};
