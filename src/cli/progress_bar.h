#pragma once

#include <QString>
#include <QTextStream>

namespace vantrel::cli {

// Progress of a long transfer on the error stream, so the result on standard output stays
// clean: a bar redrawn in place on a terminal; otherwise a plain line whenever the step or the
// whole percentage changes (nothing with --json, whose readers want the document only).
class ProgressBar {
public:
    ProgressBar(QTextStream& err, bool json);
    ~ProgressBar();

    void update(const QString& step, int percentage);
    // Ends the bar's line on a terminal; later output starts on a fresh line.
    void finish();

private:
    QTextStream& m_err;
    bool m_terminal;
    bool m_quiet;
    bool m_open = false;
    QString m_lastStep;
    int m_lastPercentage = -1;
};

} // namespace vantrel::cli
