/*
 * Turns progress reports into text and remembers the last one, so repeats print nothing. The
 * constructor decides once how to print. An open bar is ended by finish, or by the destructor if
 * an error cuts the transfer short.
 */
#include "cli/progress_bar.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vantrel::cli {

namespace {

constexpr int kBarWidth = 30;

bool errorStreamIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

} // namespace

// m_quiet reads m_terminal, so m_terminal must stay declared before it.
ProgressBar::ProgressBar(QTextStream& err, bool json)
    : m_err(err), m_terminal(errorStreamIsTerminal()), m_quiet(json && !m_terminal) {}

ProgressBar::~ProgressBar() {
    finish();
}

void ProgressBar::update(const QString& step, int percentage) {
    if (m_quiet || (step == m_lastStep && percentage == m_lastPercentage))
        return;
    m_lastStep = step;
    m_lastPercentage = percentage;
    if (!m_terminal) {
        m_err << step << ' ' << percentage << "%\n";
        m_err.flush();
        return;
    }
    // Rounds down: 50 fills 15 of 30 cells and 99 fills 29, so only 100 shows a full bar.
    const int filled = percentage * kBarWidth / 100;
    // The carriage return redraws over the old bar, and the closing escape sequence erases what a
    // longer step name left behind.
    m_err << '\r' << '[' << QString(filled, QLatin1Char('#'))
          << QString(kBarWidth - filled, QLatin1Char('-')) << "] "
          << QStringLiteral("%1%").arg(percentage, 3) << ' ' << step << "\x1b[K";
    m_err.flush();
    m_open = true;
}

void ProgressBar::finish() {
    if (m_open) {
        m_err << '\n';
        m_err.flush();
        m_open = false;
    }
}

} // namespace vantrel::cli
