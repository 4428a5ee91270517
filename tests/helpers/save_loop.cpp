// The crash test's child. For each line "go" on its standard input it forks a
// worker that saves one of two projects after the other, for ever, and waits for
// that worker to end (the test kills it). Workers start in turn with the one and
// the other project. It writes "pid <n>" when a worker starts,
// "saved" after each complete save and "ended" once the worker is gone. Forking
// spares the test a program start for every kill.
//   save_loop project|autosave <folder> <media folder>
#include "engine/files/autosavefolder.h"
#include "engine/files/outputpreset.h"
#include "engine/files/ownfolder.h"
#include "projectfixture.h"
#include "engine/files/projectfolder.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void say(const std::string& line)
{
    const std::string text = line + "\n";
    (void)!::write(STDOUT_FILENO, text.data(), text.size());
}

[[noreturn]] void saveForEver(const QString& mode, const QString& folder, const project::Snapshot (&projects)[2],
                              unsigned first)
{
    for (unsigned n = first;; ++n) {
        const project::Snapshot& s = projects[n % 2];
        bool ok;
        if (mode == QLatin1String("autosave")) {
            AutoSaveFolder autosave(folder);
            ok = autosave.replace(
                [&](const OwnFolder& fresh, QString* error) {
                    const ProjectFolder::Outcome out = ProjectFolder::save(fresh, AutoSaveFolder::projectName(), s);
                    if (!out.ok) {
                        *error = out.message;
                        return false;
                    }
                    return OutputPreset::write(fresh, QStringLiteral("presetParams.json"), n % 2, true,
                                               QStringLiteral("lo"), error);
                },
                nullptr);
        } else {
            ok = ProjectFolder::save(folder, QStringLiteral("p"), s).ok;
        }
        if (!ok)
            ::_exit(1);
        say("saved");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const project::Snapshot projects[2] = {projectfixture::sample(QString::fromLocal8Bit(argv[3]), 0),
                                           projectfixture::sample(QString::fromLocal8Bit(argv[3]), 1)};
    char line[64];
    unsigned workers = 0;
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strncmp(line, "go", 2) != 0)
            continue;
        const pid_t worker = ::fork();
        if (worker < 0)
            return 1;
        if (worker == 0)
            saveForEver(mode, folder, projects, workers);
        ++workers;
        say("pid " + std::to_string(worker));
        int status = 0;
        ::waitpid(worker, &status, 0);
        say("ended");
    }
    return 0;
}
