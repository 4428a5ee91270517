#pragma once
// Checks a new project's name and parent folder and lays the project out on disk:
// the folder D/N with an empty N.kproj and an Animations folder. A name is a single
// plain folder name, never a path; an existing project is never touched.

#include <QString>

class NewProjectLayout {
public:
    enum class Outcome {
        Created,
        EmptyName,         // "Empty Project Name!"
        InvalidName,       // "Invalid Project Name!"
        NameTooLong,       // more bytes than a project's files can be named with
        EmptyDirectory,    // "Empty Directory!"
        DirectoryNotFound, // "Directory is not found!"
        ProjectExists,     // D/N/N.kproj is there already
        CreateFailed       // a folder or the file could not be made; see error()
    };

    // The name check alone: Created when the name is acceptable.
    static Outcome checkName(const QString& name);

    // Checks name, then directory, then creates the layout. Changes nothing on disk
    // unless every check passed.
    Outcome create(const QString& name, const QString& directory);

    // After Created: the project folder (D/N) and the project file.
    QString projectFolder() const { return m_folder; }
    QString projectFile() const { return m_file; }
    // After CreateFailed: what could not be made, and why.
    QString error() const { return m_error; }

private:
    QString m_folder;
    QString m_file;
    QString m_error;
};
