#pragma once

#include "telephony/LineProvider.h"

#include <QStringList>

#include <chrono>

#include <sys/types.h>

class QProcess;

namespace telephony {

// A line that places the call by running a program of the user's, started
// with an argument vector (never through a shell, inheriting no descriptor
// beyond its standard three) as the leader of a process group of its own.
// "%N" inside an argument is replaced by the number. The program's start
// answers the request, its running is the connected call and its end the far
// end's hang-up; hanging up asks the program and everything it started to
// end (SIGTERM to the group) and kills what is left of the group after a
// grace period.
class ProgramLine : public LineProvider {
    Q_OBJECT
public:
    ProgramLine(QString program, QStringList arguments, std::chrono::milliseconds grace);
    ProgramLine(QString program, QStringList arguments)
        : ProgramLine(std::move(program), std::move(arguments), std::chrono::seconds(3))
    {
    }
    ~ProgramLine() override;

    // Splits a configured argument line into arguments: blanks separate them,
    // double quotes group words ("" inside quotes is one quote).
    static QStringList splitArguments(const QString& line);

    // The line opens when the program can be found and run.
    bool open() override;
    void close() override;
    void dial(const std::string& number) override;
    void hangUp() override;
    QString appName() const override;

private:
    void started();
    void finished();
    void failedToStart();
    void letGo();
    // Ends the latest program's group, if it has not been ended yet.
    void endGroup();

    QString m_program;
    QStringList m_arguments;
    std::chrono::milliseconds m_grace;
    QProcess* m_process = nullptr;
    // The latest program's process group, until it is ended; it may outlive the program.
    pid_t m_group = 0;
    bool m_hangingUp = false;
    bool m_running = false;
};

} // namespace telephony
