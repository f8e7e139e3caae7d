#pragma once

// Collects what the code under test logs with qWarning().

#include <QStringList>
#include <QtGlobal>

namespace vantrel::test {

// Collects qWarning() texts while alive.
class WarningCapture {
public:
    WarningCapture() : m_previous(qInstallMessageHandler(&WarningCapture::handle)) {
        s_warnings.clear();
    }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;
    static const QStringList& warnings() { return s_warnings; }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            s_warnings.append(text);
    }
    inline static QStringList s_warnings;
    QtMessageHandler m_previous;
};

} // namespace vantrel::test
