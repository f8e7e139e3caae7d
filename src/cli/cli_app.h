#pragma once

#include <QStringList>
#include <QTextStream>
#include <QCoro/QCoroTask>

namespace vantrel::cli {

// Runs one vantrelctl invocation (arguments without the program name); yields the exit status.
QCoro::Task<int> runCli(QStringList arguments, QTextStream& out, QTextStream& err);

} // namespace vantrel::cli
